#pragma once
// What went wrong with a file of the configuration, as a value: what failed, the file, the system's
// code and, for some failures, a second path. Inside the store it travels in the error text of the
// operation as a token (StoreErrorToken), which callers compare with the value they expect rather than
// with a message; where a person reads it, ConfigErrorText (host link) makes a sentence of it in the
// user's language, with the system's own text for the code.

#include <functional>
#include <string>

enum class StoreFailure {
    NotLocated,        // wincmd.ini is not at `path`, where Total Commander's settings lead
    CannotRead,        // `path` is there but cannot be read (`code`)
    CannotWrite,       // `path` cannot be opened for writing (`code`); nothing was written
    WriteFailed,       // writing `path` failed (`code`); it was put back as it was
    Damaged,           // writing `path` failed (`code`) and its old text could not be put back: it is in `other`
    ChangedElsewhere,  // another program kept changing `path` while the change was made; nothing was written
    LockTimeout,       // another change of `path` did not end in time; nothing was written
    SameFile,          // `path` and `other` are one file on disk, reached by two names; nothing was written
    CannotHold,        // `path` is stored in a code page that cannot hold the path `other`
    Interrupted,       // an earlier change of `path` was cut off before it ended; the copy of the file from
                       // before it, which it left, is kept as `other`; nothing was written
    ChangeRunning,     // another change of `path` was still running after the brief wait of a change on
                       // Total Commander's own thread; nothing was written
};

struct StoreError {
    StoreFailure failure = StoreFailure::CannotRead;
    std::wstring path;
    unsigned long code = 0;  // the system's error code, 0 when there is none
    std::wstring other = {};
};

// How often a change that met another program's write of its files is made on a fresh reading before
// it gives up with StoreFailure::ChangedElsewhere.
constexpr int kChangeAttempts = 5;

// Makes a change (`once`: one reading, the edit and the save, false with its error) until it is saved,
// fails for another reason, or has met another program's write (StoreFailure::ChangedElsewhere)
// kChangeAttempts times; between two tries the other program is given a moment to end its write.
bool RepeatWhileChangedElsewhere(std::wstring& error, const std::function<bool()>& once);

// The error text that carries the value. It begins with a character that no path and no other error
// text of the store holds.
std::wstring StoreErrorToken(const StoreError& error);

// The value an error text carries; false for any other text ("not found", "order", ...).
bool ParseStoreError(const std::wstring& text, StoreError& error);

// True when the error text carries a failure of that kind.
bool IsStoreFailure(const std::wstring& text, StoreFailure failure);
