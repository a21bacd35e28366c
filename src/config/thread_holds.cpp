#include "config/thread_holds.h"

#include <windows.h>

namespace {

// The thread slot that holds the newest hold of each thread.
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

ThreadHold* NewestHold() { return static_cast<ThreadHold*>(TlsGetValue(HoldSlot)); }

}  // namespace

void JoinThreadHolds(ThreadHold& hold, void* owner, void (*giveBack)(void* owner)) {
    KeepLastError keep;
    if (!InitOnceExecuteOnce(&HoldSlotOnce, AllocateHoldSlot, nullptr, nullptr)) return;
    hold.owner = owner;
    hold.giveBack = giveBack;
    hold.older = NewestHold();
    hold.newer = nullptr;
    if (hold.older) hold.older->newer = &hold;
    TlsSetValue(HoldSlot, &hold);
    hold.joined = true;
}

void LeaveThreadHolds(ThreadHold& hold) {
    if (!hold.joined) return;
    KeepLastError keep;
    if (hold.newer) hold.newer->older = hold.older;
    else TlsSetValue(HoldSlot, hold.older);
    if (hold.older) hold.older->newer = hold.newer;
    hold.older = hold.newer = nullptr;
    hold.joined = false;
}

void GiveBackThreadHoldsNewerThan(ThreadHold& mark) {
    if (!mark.joined) return;
    while (ThreadHold* newest = NewestHold()) {
        if (newest == &mark) return;
        LeaveThreadHolds(*newest);
        newest->giveBack(newest->owner);
    }
}

void ReleaseThreadHolds() {
    if (HoldSlot != TLS_OUT_OF_INDEXES) TlsFree(HoldSlot);
    HoldSlot = TLS_OUT_OF_INDEXES;
    InitOnceInitialize(&HoldSlotOnce);  // a later owner takes a slot again
}
