#pragma once
// Byte <-> UTF-16 conversions for ini files that give back the exact bytes they were read from.

#include <string>

// UTF-8 that survives invalid input: every byte that is not part of a valid sequence becomes the
// lone surrogate U+DC00 + byte, and the encoder turns such a surrogate back into that byte.
std::wstring DecodeUtf8Lossless(const char* bytes, size_t size);
std::string EncodeUtf8Lossless(const std::wstring& text);

// Text in a code page (CP_ACP: the system's), for a file, a name or a field in it. A character the
// code page lacks becomes the code page's default character, never a look-alike, which could name
// another file. `complete` is false when some character did not come through (also a lone
// surrogate, or a text the code page cannot take at all: then `bytes` is empty).
//
// Every conversion into a code page goes through here. Some code pages take neither the flag that
// forbids look-alikes nor the report of the default character, and Windows refuses the conversion
// when they are given; UTF-8 is one of them, and Windows can run with it as its system code page.
// Those are converted without, and what did not come through is found by converting back.
struct CodePageText {
    std::string bytes;
    bool complete = true;
};
CodePageText EncodeInCodePage(const std::wstring& text, unsigned codePage);

// The bytes of EncodeInCodePage(text, CP_ACP): text in the system's code page for a code-page file.
std::string EncodeAnsiText(const std::wstring& text);

// True when every byte is below 0x80 (then every encoding reads it as the same characters).
bool IsAsciiBytes(const char* bytes, size_t size);
