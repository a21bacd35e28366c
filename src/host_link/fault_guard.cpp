#include "host_link/fault_guard.h"

#include "config/thread_holds.h"

#include <windows.h>

#include <cstdint>

namespace {

// One guarded call in progress on a thread; the innermost is in the thread's slot.
struct GuardFrame {
    void* jump[5] = {};  // the __builtin_setjmp buffer: frame, resume address, stack
    GuardFrame* outer = nullptr;
    void* handler = nullptr;
    ThreadHold holdsMark;  // the thread's holds newer than this were taken inside the guarded call
#ifndef _WIN64
    void* exceptionList = nullptr;  // the thread's frame-based handler chain at the start
#endif
};

DWORD GuardSlot = TLS_OUT_OF_INDEXES;
INIT_ONCE SlotOnce = INIT_ONCE_STATIC_INIT;

// The image of the module that holds this code, from its headers: faults inside it are its own.
struct ImageRange {
    uintptr_t begin = 0;
    uintptr_t end = 0;
};
ImageRange OwnImage;

#ifndef _WIN64
// The head of the thread's chain of frame-based exception handlers (the first word of its TEB).
void* ReadExceptionList() {
    void* head;
    __asm__ volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

void WriteExceptionList(void* head) { __asm__ volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }
#endif

ImageRange ImageOfThisModule() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ImageOfThisModule), &module))
        return {};
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(module) + dos->e_lfanew);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(module);
    return {begin, begin + nt->OptionalHeader.SizeOfImage};
}

// Runs once: the guard's thread slot and the module's image, read before any fault needs them (the
// exception handler reads no headers and takes no loader lock).
BOOL CALLBACK SetUpGuard(PINIT_ONCE, PVOID, PVOID*) {
    OwnImage = ImageOfThisModule();
    if (OwnImage.begin == 0) return FALSE;
    GuardSlot = TlsAlloc();
    return GuardSlot != TLS_OUT_OF_INDEXES;
}

bool InOwnImage(const void* address) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    return at >= OwnImage.begin && at < OwnImage.end;
}

bool GuardReady() { return InitOnceExecuteOnce(&SlotOnce, SetUpGuard, nullptr, nullptr) != FALSE; }

// Faults of the processor that code can cause. Not a stack overflow, a guard page (the stack grows
// through those) or a breakpoint.
bool IsProcessorFault(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_DATATYPE_MISALIGNMENT:
        case EXCEPTION_FLT_DENORMAL_OPERAND:
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        case EXCEPTION_FLT_INEXACT_RESULT:
        case EXCEPTION_FLT_INVALID_OPERATION:
        case EXCEPTION_FLT_OVERFLOW:
        case EXCEPTION_FLT_STACK_CHECK:
        case EXCEPTION_FLT_UNDERFLOW:
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_PRIV_INSTRUCTION:
            return true;
        default:
            return false;
    }
}

// Where a faulting thread resumes, on the stack just below the fault: first what the owners in the
// frames between the fault and the guard hold is given back (those frames are still intact above
// this one), then back to the guard's start. A fault while giving back comes here again and goes on
// with the holds that are left.
[[noreturn]] void ReturnToGuard() {
    GuardFrame* frame = static_cast<GuardFrame*>(TlsGetValue(GuardSlot));
    GiveBackThreadHoldsNewerThan(frame->holdsMark);
#ifndef _WIN64
    WriteExceptionList(frame->exceptionList);
#endif
    __builtin_longjmp(frame->jump, 1);
}

// The return address on top of the stack of a context, where a call has just pushed it.
const void* ReturnAddressOf(const CONTEXT* context) {
#ifdef _WIN64
    return *reinterpret_cast<void* const*>(context->Rsp);
#else
    return *reinterpret_cast<void* const*>(context->Esp);
#endif
}

// A fault on fetching the instruction itself: the processor's execute fault, or a read fault at the
// very address it was to run (where no execute fault is reported).
bool IsExecuteFault(const EXCEPTION_RECORD* record) {
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2) return false;
    return record->ExceptionInformation[0] == EXCEPTION_EXECUTE_FAULT ||
           record->ExceptionInformation[1] == reinterpret_cast<ULONG_PTR>(record->ExceptionAddress);
}

// A processor fault of this module's own code: raised by the processor (RaiseException leaves no
// faulting instruction of ours: its address is inside the system's code) at an instruction of this
// module's image, or, for a call of this module through a bad function pointer (null, freed, data),
// on fetching the first instruction at the target, with the call's return address in the image.
bool IsOwnFault(const EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (!IsProcessorFault(record->ExceptionCode) || (record->ExceptionFlags & EXCEPTION_NONCONTINUABLE) != 0)
        return false;
    if (InOwnImage(record->ExceptionAddress)) return true;
    return IsExecuteFault(record) && InOwnImage(ReturnAddressOf(info->ContextRecord));
}

LONG CALLBACK TakeFault(EXCEPTION_POINTERS* info) {
    if (!IsOwnFault(info)) return EXCEPTION_CONTINUE_SEARCH;
    if (!TlsGetValue(GuardSlot)) return EXCEPTION_CONTINUE_SEARCH;  // not guarded, or paused
    // Resume in ReturnToGuard as if it had been called: the stack aligned below the fault, with
    // room for the return address.
    CONTEXT* context = info->ContextRecord;
#ifdef _WIN64
    context->Rsp = ((context->Rsp - 64) & ~static_cast<DWORD64>(15)) - 8;
    context->Rip = reinterpret_cast<DWORD64>(&ReturnToGuard);
#else
    context->Esp = ((context->Esp - 64) & ~static_cast<DWORD>(15)) - 4;
    context->Eip = reinterpret_cast<DWORD>(&ReturnToGuard);
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

__attribute__((noinline)) GuardOutcome CallCatching(void (*body)(void*), void* context) noexcept {
    try {
        body(context);
        return GuardOutcome::Completed;
    } catch (...) {
        return GuardOutcome::Threw;
    }
}

}  // namespace

GuardOutcome RunGuardedCall(void (*body)(void*), void* context) noexcept {
    if (!GuardReady()) return CallCatching(body, context);

    GuardFrame frame;
    frame.outer = static_cast<GuardFrame*>(TlsGetValue(GuardSlot));
#ifndef _WIN64
    frame.exceptionList = ReadExceptionList();
#endif
    frame.handler = AddVectoredExceptionHandler(1, TakeFault);
    JoinThreadHolds(frame.holdsMark, nullptr, [](void*) {}, {});
    TlsSetValue(GuardSlot, &frame);

    volatile GuardOutcome outcome = GuardOutcome::Faulted;
    if (__builtin_setjmp(frame.jump) == 0) outcome = CallCatching(body, context);

    TlsSetValue(GuardSlot, frame.outer);
    LeaveThreadHolds(frame.holdsMark);
    if (frame.handler) RemoveVectoredExceptionHandler(frame.handler);
    return outcome;
}

GuardPause::GuardPause() noexcept : paused_(nullptr) {
    if (GuardSlot == TLS_OUT_OF_INDEXES) return;  // no guard has run yet
    paused_ = TlsGetValue(GuardSlot);
    if (paused_) TlsSetValue(GuardSlot, nullptr);
}

GuardPause::~GuardPause() {
    if (paused_) TlsSetValue(GuardSlot, paused_);
}

bool IsGuardActive() noexcept { return GuardSlot != TLS_OUT_OF_INDEXES && TlsGetValue(GuardSlot) != nullptr; }

void ReleaseFaultGuard() noexcept {
    if (GuardSlot != TLS_OUT_OF_INDEXES) TlsFree(GuardSlot);
    GuardSlot = TLS_OUT_OF_INDEXES;
    InitOnceInitialize(&SlotOnce);  // a later guard sets up again
}
