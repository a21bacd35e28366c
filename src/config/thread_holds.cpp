#include "config/thread_holds.h"

#include <windows.h>

#include <new>
#include <vector>

namespace {

// One hold in a thread's list.
struct HoldRecord {
    const ThreadHold* hold = nullptr;
    void* owner = nullptr;
    void (*giveBack)(void* owner) = nullptr;
    HoldRelease release;
    uintptr_t joinedAt = 0;  // the stack pointer of the code that joined it
    bool callMark = false;   // the start of an export (ThreadCallMark)
};

struct HoldList {
    std::vector<HoldRecord> records;  // oldest first
};

// The thread slot that holds each thread's list.
DWORD HoldSlot = TLS_OUT_OF_INDEXES;
INIT_ONCE HoldSlotOnce = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK AllocateHoldSlot(PINIT_ONCE, PVOID, PVOID*) {
    HoldSlot = TlsAlloc();
    return HoldSlot != TLS_OUT_OF_INDEXES;
}

// TlsGetValue clears the thread's last-error code; the owners are made and destroyed between a
// failing call and the reading of its code.
class KeepLastError {
public:
    KeepLastError() : code_(GetLastError()) {}
    ~KeepLastError() { SetLastError(code_); }
    KeepLastError(const KeepLastError&) = delete;
    KeepLastError& operator=(const KeepLastError&) = delete;

private:
    DWORD code_;
};

HoldList* ThreadList() {
    if (HoldSlot == TLS_OUT_OF_INDEXES) return nullptr;
    return static_cast<HoldList*>(TlsGetValue(HoldSlot));
}

HoldList* MakeThreadList() {
    if (!InitOnceExecuteOnce(&HoldSlotOnce, AllocateHoldSlot, nullptr, nullptr)) return nullptr;
    if (HoldList* list = ThreadList()) return list;
    auto* list = new (std::nothrow) HoldList;
    if (!list) return nullptr;
    try {
        list->records.reserve(16);
    } catch (...) {
    }
    TlsSetValue(HoldSlot, list);
    return list;
}

// The thread's information block (its stack's bounds), where the system keeps it for each thread.
const NT_TIB* ThreadInformation() {
    const NT_TIB* tib;
#ifdef _WIN64
    __asm__("movq %%gs:0x30, %0" : "=r"(tib));
#else
    __asm__("movl %%fs:0x18, %0" : "=r"(tib));
#endif
    return tib;
}

// Whether the address lies on the calling thread's stack (an owner there dies with its frame; one on
// the heap outlives it).
bool OnThisStack(const void* address) {
    const NT_TIB* tib = ThreadInformation();
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    return at >= reinterpret_cast<uintptr_t>(tib->StackLimit) && at < reinterpret_cast<uintptr_t>(tib->StackBase);
}

// Takes the record at `index` out of the list and gives back what it holds: through its owner when
// the owner is there, else from what the list kept.
void TakeOutAndGiveBack(HoldList& list, size_t index, bool ownerThere) {
    const HoldRecord record = list.records[index];
    list.records.erase(list.records.begin() + static_cast<std::ptrdiff_t>(index));
    if (ownerThere) {
        if (record.giveBack) record.giveBack(record.owner);
    } else if (record.release.release) {
        record.release.release(record.release.first, record.release.second);
    }
}

// The newest call mark, or -1.
std::ptrdiff_t NewestCallMark(const HoldList& list) {
    for (size_t i = list.records.size(); i-- > 0;)
        if (list.records[i].callMark) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// Gives back what calls that have ended still hold, seen from code whose caller's stack pointer is
// `here` (everything below it is gone):
// - the newest call mark belongs to a call that has ended when it was joined above `here`, or at
//   `here` when a call starts there now (a join from the frame that started a call meets its mark's
//   stack pointer). It goes, with every hold joined after it from below `here`; holds joined after it
//   from further up belong to code that still runs.
// - a hold that lies on the stack below `here` is in a frame that is gone.
// Owners on the heap outlive their frames and give back through their own functions.
void GiveBackHoldsOfEndedCalls(HoldList& list, uintptr_t here, bool callStart) {
    auto ended = [&](uintptr_t joinedAt) { return callStart ? joinedAt <= here : joinedAt < here; };
    for (;;) {
        const std::ptrdiff_t mark = NewestCallMark(list);
        if (mark < 0 || !ended(list.records[static_cast<size_t>(mark)].joinedAt)) break;
        const ThreadHold* markHold = list.records[static_cast<size_t>(mark)].hold;
        for (size_t i = list.records.size(); i-- > static_cast<size_t>(mark) + 1;) {
            if (i >= list.records.size() || !ended(list.records[i].joinedAt)) continue;
            TakeOutAndGiveBack(list, i, !OnThisStack(list.records[i].hold));
        }
        for (size_t i = list.records.size(); i-- > 0;) {
            if (list.records[i].hold != markHold) continue;
            list.records.erase(list.records.begin() + static_cast<std::ptrdiff_t>(i));  // a mark holds nothing
            break;
        }
    }
    for (size_t i = list.records.size(); i-- > 0;) {
        if (i >= list.records.size()) continue;  // a give-back took more than one
        const HoldRecord& record = list.records[i];
        if (record.callMark || !OnThisStack(record.hold)) continue;
        if (reinterpret_cast<uintptr_t>(record.hold) < here) TakeOutAndGiveBack(list, i, false);
    }
}

}  // namespace

__attribute__((noinline)) void JoinThreadHolds(ThreadHold& hold, void* owner, void (*giveBack)(void* owner),
                                               HoldRelease release) {
    KeepLastError keep;
    HoldList* list = MakeThreadList();
    if (!list) return;
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_dwarf_cfa());  // the caller's stack pointer
    GiveBackHoldsOfEndedCalls(*list, here, false);
    try {
        list->records.push_back({&hold, owner, giveBack, release, here, false});
    } catch (...) {
        return;  // not in the list: given back by its destructor only
    }
    hold.joined = true;
}

void LeaveThreadHolds(ThreadHold& hold) {
    if (!hold.joined) return;
    hold.joined = false;
    KeepLastError keep;
    HoldList* list = ThreadList();
    if (!list) return;
    for (size_t i = list->records.size(); i-- > 0;) {
        if (list->records[i].hold != &hold) continue;
        list->records.erase(list->records.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void GiveBackThreadHoldsNewerThan(ThreadHold& mark) {
    if (!mark.joined) return;
    HoldList* list = ThreadList();
    if (!list) return;
    size_t at = list->records.size();
    while (at-- > 0 && list->records[at].hold != &mark) {
    }
    if (at >= list->records.size()) return;
    while (list->records.size() > at + 1) TakeOutAndGiveBack(*list, list->records.size() - 1, true);
}

__attribute__((noinline)) ThreadCallMark::ThreadCallMark() {
    KeepLastError keep;
    HoldList* list = MakeThreadList();
    if (!list) return;
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_dwarf_cfa());  // the caller's stack pointer
    GiveBackHoldsOfEndedCalls(*list, here, true);
    try {
        list->records.push_back({&hold_, nullptr, nullptr, {}, here, true});
    } catch (...) {
        return;
    }
    hold_.joined = true;
}

ThreadCallMark::~ThreadCallMark() { LeaveThreadHolds(hold_); }

void EndThreadHolds() {
    HoldList* list = ThreadList();
    if (!list) return;
    // The thread's frames are all gone by now.
    while (!list->records.empty()) {
        const size_t newest = list->records.size() - 1;
        TakeOutAndGiveBack(*list, newest, !OnThisStack(list->records[newest].hold));
    }
    TlsSetValue(HoldSlot, nullptr);
    delete list;
}

void ReleaseThreadHolds() {
    EndThreadHolds();  // the unloading thread's; other threads' lists go with the process
    if (HoldSlot != TLS_OUT_OF_INDEXES) TlsFree(HoldSlot);
    HoldSlot = TLS_OUT_OF_INDEXES;
    InitOnceInitialize(&HoldSlotOnce);  // a later owner takes a slot again
}
