/*
 * Packs a store failure into a single string and reads it back, so that an error handed on as
 * plain text can still be recognised by its leading mark. RepeatWhileChangedElsewhere relies on
 * this to tell a failure worth another attempt from a final one.
 */
#include "config/store_error.h"

#include <windows.h>

#include <cwchar>

namespace {

// The token: the mark, the failure's number, the code, the path and the other path, each after a mark.
constexpr wchar_t kMark = L'\x1F';

// Moves `at` past the mark only on success; an empty field, a sign or a blank is refused.
bool ReadNumber(const std::wstring& text, size_t& at, unsigned long& number) {
    const size_t end = text.find(kMark, at);
    if (end == std::wstring::npos || end == at) return false;
    number = 0;
    for (size_t i = at; i < end; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        number = number * 10 + static_cast<unsigned long>(text[i] - L'0');
    }
    at = end + 1;
    return true;
}

}  // namespace

std::wstring StoreErrorToken(const StoreError& error) {
    std::wstring token(1, kMark);
    token += std::to_wstring(static_cast<int>(error.failure));
    token += kMark;
    token += std::to_wstring(error.code);
    token += kMark;
    token += error.path;
    token += kMark;
    token += error.other;
    return token;
}

// Fills `error` only once the whole token has parsed. Failure numbers above ChangeRunning are
// refused, so an enumerator placed after it would not be read back. The other path takes all the
// remaining text.
bool ParseStoreError(const std::wstring& text, StoreError& error) {
    if (text.empty() || text[0] != kMark) return false;
    size_t at = 1;
    unsigned long failure = 0, code = 0;
    if (!ReadNumber(text, at, failure) || failure > static_cast<unsigned long>(StoreFailure::ChangeRunning) ||
        !ReadNumber(text, at, code))
        return false;
    const size_t pathEnd = text.find(kMark, at);
    if (pathEnd == std::wstring::npos) return false;
    error.failure = static_cast<StoreFailure>(failure);
    error.code = code;
    error.path = text.substr(at, pathEnd - at);
    error.other = text.substr(pathEnd + 1);
    return true;
}

bool IsStoreFailure(const std::wstring& text, StoreFailure failure) {
    StoreError error;
    return ParseStoreError(text, error) && error.failure == failure;
}

// `once` has to put its failure into `error`, which decides whether to go on. The wait grows from
// 20 ms to 40 ms and so on, with none after the last attempt.
bool RepeatWhileChangedElsewhere(std::wstring& error, const std::function<bool()>& once) {
    for (int attempt = 1;; ++attempt) {
        if (once()) return true;
        if (attempt == kChangeAttempts || !IsStoreFailure(error, StoreFailure::ChangedElsewhere)) return false;
        Sleep(static_cast<DWORD>(attempt * 20));
    }
}
