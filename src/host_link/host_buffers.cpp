/*
 * Both overloads measure the text and leave cutting and terminating to one template.
 */
#include "host_link/host_buffers.h"

#include <cstring>
#include <cwchar>

namespace {

template <typename Char>
void CopyBounded(Char* buffer, int size, const Char* text, size_t length) {
    if (!buffer || size <= 0) return;
    size_t room = static_cast<size_t>(size) - 1;
    // With size 4, "abcdef" has room for 3 characters: "abc" and the NUL.
    if (length > room) length = room;
    if (length) std::memcpy(buffer, text, length * sizeof(Char));
    buffer[length] = Char(0);
}

}  // namespace

void CopyToHostBuffer(char* buffer, int size, const char* text) {
    // A null text counts as length 0 and empties the buffer.
    CopyBounded(buffer, size, text, text ? std::strlen(text) : 0);
}

void CopyToHostBuffer(wchar_t* buffer, int size, const wchar_t* text) {
    CopyBounded(buffer, size, text, text ? std::wcslen(text) : 0);
}
