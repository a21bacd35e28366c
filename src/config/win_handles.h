#pragma once
// Owners for Windows handles and locks, so that no early return leaks one. Each owner also stands in
// its thread's list of holds (thread_holds.h): a guard that recovers from a processor fault jumps
// over the owners' destructors and gives back what they hold through that list. So an owner lives on
// the thread that took what it holds, as a local (or a member of one).

#include "config/thread_holds.h"

#include <windows.h>

#include <cstdint>
#include <utility>

// One owned handle: Traits says what "no handle" is and how to close one.
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) { JoinWhenValid(); }
    ~UniqueHandle() { Reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) { JoinWhenValid(); }
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Handle Get() const { return handle_; }
    bool Valid() const { return handle_ != Traits::Invalid(); }
    explicit operator bool() const { return Valid(); }
    Handle Release() {
        LeaveThreadHolds(hold_);
        return std::exchange(handle_, Traits::Invalid());
    }
    void Reset(Handle handle = Traits::Invalid()) {
        if (Valid()) {
            LeaveThreadHolds(hold_);
            Traits::Close(handle_);
        }
        handle_ = handle;
        JoinWhenValid();
    }

private:
    void JoinWhenValid() {
        if (!Valid()) return;
        JoinThreadHolds(
            hold_, this, [](void* owner) { static_cast<UniqueHandle*>(owner)->Reset(); },
            {[](uintptr_t handle, uintptr_t) { Traits::Close(reinterpret_cast<Handle>(handle)); },
             reinterpret_cast<uintptr_t>(handle_), 0});
    }

    Handle handle_ = Traits::Invalid();
    ThreadHold hold_;
};

struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { CloseHandle(h); }
};
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { FindClose(h); }
};
struct ModuleHandleTraits {
    using Handle = HMODULE;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { FreeLibrary(h); }
};
struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { RegCloseKey(h); }
};
struct IconHandleTraits {
    using Handle = HICON;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { DestroyIcon(h); }
};
struct GdiObjectTraits {
    using Handle = HGDIOBJ;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { DeleteObject(h); }
};
struct MemoryDcTraits {  // a DC from CreateCompatibleDC
    using Handle = HDC;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { DeleteDC(h); }
};
struct KernelHandleTraits {  // process, thread, event: handles whose "none" is null
    using Handle = HANDLE;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { CloseHandle(h); }
};

using FileHandle = UniqueHandle<FileHandleTraits>;
using FindHandle = UniqueHandle<FindHandleTraits>;
using ModuleHandle = UniqueHandle<ModuleHandleTraits>;
using RegistryKey = UniqueHandle<RegistryKeyTraits>;
using IconHandle = UniqueHandle<IconHandleTraits>;
using GdiObject = UniqueHandle<GdiObjectTraits>;
using KernelHandle = UniqueHandle<KernelHandleTraits>;
using MemoryDc = UniqueHandle<MemoryDcTraits>;

// Selects an object into a DC for the scope and selects the previous one back at its end.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {
        if (!old_) return;
        JoinThreadHolds(
            hold_, this, [](void* owner) { static_cast<SelectGuard*>(owner)->SelectBack(); },
            {[](uintptr_t dc, uintptr_t old) { SelectObject(reinterpret_cast<HDC>(dc), reinterpret_cast<HGDIOBJ>(old)); },
             reinterpret_cast<uintptr_t>(dc_), reinterpret_cast<uintptr_t>(old_)});
    }
    ~SelectGuard() { SelectBack(); }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    void SelectBack() {
        if (!old_) return;
        LeaveThreadHolds(hold_);
        SelectObject(dc_, std::exchange(old_, nullptr));
    }

    HDC dc_;
    HGDIOBJ old_;
    ThreadHold hold_;
};

// The DC of a window (or of the screen, for a null window) from GetDC, released at the end of the scope.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {
        if (!dc_) return;
        JoinThreadHolds(
            hold_, this, [](void* owner) { static_cast<WindowDc*>(owner)->ReleaseDc(); },
            {[](uintptr_t window, uintptr_t dc) { ReleaseDC(reinterpret_cast<HWND>(window), reinterpret_cast<HDC>(dc)); },
             reinterpret_cast<uintptr_t>(window_), reinterpret_cast<uintptr_t>(dc_)});
    }
    ~WindowDc() { ReleaseDc(); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const { return dc_; }

private:
    void ReleaseDc() {
        if (!dc_) return;
        LeaveThreadHolds(hold_);
        ReleaseDC(window_, std::exchange(dc_, nullptr));
    }

    HWND window_;
    HDC dc_;
    ThreadHold hold_;
};

// A slim reader/writer lock held, shared or exclusive, from the owner's making to the end of its
// scope. Every such lock of the module is taken through one of these.
enum class LockMode { Shared, Exclusive };

class SrwLockHold {
public:
    SrwLockHold(SRWLOCK& lock, LockMode mode) : lock_(&lock), mode_(mode) {
        if (mode_ == LockMode::Exclusive) AcquireSRWLockExclusive(lock_);
        else AcquireSRWLockShared(lock_);
        held_ = true;
        JoinThreadHolds(hold_, this, [](void* owner) { static_cast<SrwLockHold*>(owner)->Unlock(); },
                        {[](uintptr_t lock, uintptr_t exclusive) { Release(reinterpret_cast<SRWLOCK*>(lock), exclusive != 0); },
                         reinterpret_cast<uintptr_t>(lock_), mode_ == LockMode::Exclusive ? 1u : 0u});
    }
    ~SrwLockHold() { Unlock(); }
    SrwLockHold(const SrwLockHold&) = delete;
    SrwLockHold& operator=(const SrwLockHold&) = delete;

private:
    void Unlock() {
        if (!held_) return;
        LeaveThreadHolds(hold_);
        held_ = false;
        Release(lock_, mode_ == LockMode::Exclusive);
    }
    static void Release(SRWLOCK* lock, bool exclusive) {
        if (exclusive) ReleaseSRWLockExclusive(lock);
        else ReleaseSRWLockShared(lock);
    }

    SRWLOCK* lock_;
    LockMode mode_;
    bool held_ = false;
    ThreadHold hold_;
};

// The one-time set-up of an INIT_ONCE begun on this thread, for the owner's scope. Another thread that
// begins it meanwhile waits until it ends; so it ends as failed unless Complete is called (a throw,
// or a fault that a guard jumps over), and the next caller runs the set-up again instead of waiting
// for good.
class OneTimeSetUp {
public:
    explicit OneTimeSetUp(INIT_ONCE& once) : once_(&once) {
        BOOL pending = FALSE;
        begun_ = InitOnceBeginInitialize(once_, 0, &pending, nullptr) != FALSE;
        pending_ = begun_ && pending;
        if (!pending_) return;
        JoinThreadHolds(hold_, this, [](void* owner) { static_cast<OneTimeSetUp*>(owner)->Complete(false); },
                        {[](uintptr_t once, uintptr_t) { Fail(reinterpret_cast<INIT_ONCE*>(once)); },
                         reinterpret_cast<uintptr_t>(once_), 0});
    }
    ~OneTimeSetUp() { Complete(false); }
    OneTimeSetUp(const OneTimeSetUp&) = delete;
    OneTimeSetUp& operator=(const OneTimeSetUp&) = delete;

    // False when the system refused to begin it (no set-up can run).
    bool Begun() const { return begun_; }
    // True when the calling thread is the one to run the set-up; false when it has run already.
    bool Pending() const { return pending_; }
    // Ends the set-up: done, or failed so that the next caller runs it again.
    void Complete(bool done) {
        if (!pending_) return;
        LeaveThreadHolds(hold_);
        pending_ = false;
        if (done) InitOnceComplete(once_, 0, nullptr);
        else Fail(once_);
    }

private:
    static void Fail(INIT_ONCE* once) { InitOnceComplete(once, INIT_ONCE_INIT_FAILED, nullptr); }

    INIT_ONCE* once_;
    bool begun_ = false;
    bool pending_ = false;
    ThreadHold hold_;
};
