#pragma once
// Copies into buffers that Total Commander hands in: never past the given size, always terminated,
// and nothing at all when the buffer is null or its size is 0 or less.

// Copies at most size - 1 characters of text and a NUL. Sizes count characters.
void CopyToHostBuffer(char* buffer, int size, const char* text);
void CopyToHostBuffer(wchar_t* buffer, int size, const wchar_t* text);
