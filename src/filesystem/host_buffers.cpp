/*
 * Copies text into a fixed buffer, cut so that the terminator fits: size 4 keeps three characters.
 */
#include "filesystem/host_buffers.h"

#include <cstring>

void CopyToHostBuffer(char* buffer, int size, const char* text) {
    if (!buffer || size <= 0) return;
    size_t length = text ? std::strlen(text) : 0;
    size_t room = static_cast<size_t>(size) - 1;
    if (length > room) length = room;
    if (length) std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}
