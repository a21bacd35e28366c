#pragma once
// Byte <-> UTF-16 conversions for ini files that give back the exact bytes they were read from.

#include <string>

// UTF-8 that survives invalid input: every byte that is not part of a valid sequence becomes the
// lone surrogate U+DC00 + byte, and the encoder turns such a surrogate back into that byte.
std::wstring DecodeUtf8Lossless(const char* bytes, size_t size);
std::string EncodeUtf8Lossless(const std::wstring& text);

// Text in the active code page for writing a code-page file: a character the code page lacks becomes
// the code page's default character (never a look-alike, which could name another file).
std::string EncodeAnsiText(const std::wstring& text);

// True when every byte is below 0x80 (then every encoding reads it as the same characters).
bool IsAsciiBytes(const char* bytes, size_t size);
