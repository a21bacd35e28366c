#pragma once
// One change of the configuration at a time for each wincmd.ini. Total Commander installs from
// background threads, and a 32-bit and a 64-bit Total Commander may share one wincmd.ini: two changes
// that read wincmd.ini, change it and save it side by side would save over each other. Every
// read-change-save of the plugin configuration holds this lock from before its first read to after
// its last save; nothing that asks the user a question runs while it is held.
//
// Installing and uninstalling hold it around the plugin's files too, so that what they decided on
// the registrations still holds when they act: from the choice of the install folder through the
// copy to the registration, and from the removal of the lines to the last file moved to the recycle
// bin. No change holds it while it waits for the user: an install asks whether to install before it
// takes the lock, and lets go of it while it asks for a packer's extensions (the folder is then
// chosen afresh); an uninstall moves under the lock only what a recycle bin takes, and asks whether
// to destroy the rest with the lock let go, taking it again to check that no registration uses those
// files by then (uninstall.h). Only where a recycle bin refuses a file that it was expected to take
// does the system's own question (whether to destroy it instead) come up under the lock.
//
// How long a change waits for the lock, its caller chooses (change_wait.h, through the TcContext):
// on Total Commander's own thread briefly, so that the panel does not freeze behind an install
// copying large files; it then fails with StoreFailure::ChangeRunning and loses nothing. On a
// background thread it waits up to kChangeWaitMs, and fails with StoreFailure::LockTimeout after it.
//
// The lock is a named mutex, so that two processes take turns too. It belongs to the file, not to a
// name of it: its name is made of what identifies the file on disk, its volume serial number and file
// index, so that every name of one file (another spelling, a short name, a second drive letter, a
// subst or mapped drive beside its own path, a hard link) meets at one lock. A file that is not there
// (no change can then read it) is named by its normalised path instead. It is the lock of the file
// the name leads to once it is had: when an editor moved another file over the name meanwhile, the
// lock is let go and that file's taken. A Windows mutex may be taken again by the thread that holds
// it, so a change that calls another change does not wait for itself.
//
// Each file a change reads and writes has its lock: a change holds wincmd.ini's and then those of the
// files its sections are redirected to (registration_frame.h), as two configurations may redirect a
// section to one shared file. Total Commander takes none of them when it saves its own settings: a
// save checks that each file is still the one it read (file_save.h).
//
// A listing takes the lock too, for the short time it reads the files, so that it never reads one
// that a change is half-way through writing (listing_read.h); it waits for it much less long.

#include "config/change_wait.h"
#include "config/thread_holds.h"
#include "config/win_handles.h"

#include <windows.h>

#include <string>

// "Local\Tovrel-wincmd-" followed by the file's volume serial number and index, or by a hash of its
// normalised path (long form, folded case) when it has none.
std::wstring ConfigLockName(const std::wstring& wincmdIni);

class ConfigLock {
public:
    // With `keepFile`, the lock keeps the handle it opened wincmd.ini with to learn its identity, for
    // the change to read the file through (TakeFile) instead of opening it once more; not when it had
    // to wait for another holder.
    explicit ConfigLock(const std::wstring& wincmdIni, DWORD waitMs = kChangeWaitMs, bool keepFile = false);
    ~ConfigLock();
    ConfigLock(const ConfigLock&) = delete;
    ConfigLock& operator=(const ConfigLock&) = delete;

    // True when the lock is held. False when another holder kept it past the waiting time, with the
    // error StoreFailure::LockTimeout after the full wait (kChangeWaitMs) and StoreFailure::ChangeRunning
    // after a shorter one (on Total Commander's thread); the change must then not go on.
    bool Held(std::wstring& error) const;
    // True only when this holder owns the mutex: not when the system made none.
    bool Owned() const { return held_; }
    // The handle of wincmd.ini kept with `keepFile`, open for reading and sharing everything, once the
    // lock is held; no handle otherwise (the file could not be opened for reading, or was not there).
    FileHandle TakeFile();

private:
    void LetGo();

    HANDLE mutex_ = nullptr;
    bool ownsMutex_ = false;  // else it is one of the process's kept mutexes
    bool held_ = false;
    DWORD waitMs_ = kChangeWaitMs;
    FileHandle file_;
    std::wstring path_;
    ThreadHold hold_;  // the mutex and its ownership, given back by a guard that skips the destructor
};
