#pragma once
// Whether a lock that the calling thread may hold is free for another thread now.

#include <windows.h>

#include <thread>

inline bool FreeForOthers(SRWLOCK& lock) {
    bool free = false;
    std::thread([&] {
        if (TryAcquireSRWLockExclusive(&lock)) {
            free = true;
            ReleaseSRWLockExclusive(&lock);
        }
    }).join();
    return free;
}
