/*
 * Converts ini text between bytes and UTF-16 in two ways. The UTF-8 pair is written by hand so
 * that invalid bytes survive a round trip: the decoder hides each in a lone low surrogate, and the
 * encoder looks for exactly that range. The code-page way leaves the work to Windows and then
 * decodes its own result to learn whether anything was lost. No state is kept between calls.
 */
#include "config/text_codec.h"

#include <windows.h>

// The cast matters where char is signed: bytes from 0x80 up would be negative there and pass the
// test. No bytes at all count as ASCII.
bool IsAsciiBytes(const char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

// Expects a value up to 0x10FFFF. Above 0xFFFF it is split into a surrogate pair: 0x1F600 less
// 0x10000 is 0xF600, whose upper bits (0x3D) give 0xD83D and whose lower ten (0x200) give 0xDE00.
static void AppendCodePoint(std::wstring& out, unsigned long cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(cp));
    }
}

std::wstring DecodeUtf8Lossless(const char* bytes, size_t size) {
    std::wstring out;
    out.reserve(size);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < size) {
        unsigned char b = p[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned long cp = 0, minimum = 0;
        // Lead bytes outside these ranges leave the length at 0 and are invalid: continuation
        // bytes, 0xC0 and 0xC1, which could only begin overlong forms, and those above 0xF4.
        if (b >= 0xC2 && b <= 0xDF) { length = 2; cp = b & 0x1F; minimum = 0x80; }
        else if (b >= 0xE0 && b <= 0xEF) { length = 3; cp = b & 0x0F; minimum = 0x800; }
        else if (b >= 0xF0 && b <= 0xF4) { length = 4; cp = b & 0x07; minimum = 0x10000; }
        // A sequence cut off by the end of the input is invalid as well, and the test keeps the
        // loop from reading past it.
        bool valid = length != 0 && i + length <= size;
        for (size_t k = 1; valid && k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms and encoded surrogates must be refused, or different bytes would decode
        // to the same text and could not be given back. It also means a lone surrogate in the
        // result stands for an invalid byte and nothing else.
        if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
        if (!valid) {
            out.push_back(static_cast<wchar_t>(0xDC00 + b));
            // Only one byte is consumed, so decoding picks up again at the next: E2 82 41 gives
            // 0xDCE2, 0xDC82 and 'A'.
            ++i;
            continue;
        }
        AppendCodePoint(out, cp);
        i += length;
    }
    return out;
}

std::string EncodeUtf8Lossless(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned long c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // Pairs are tested before lone surrogates; otherwise the low half of a real character,
        // such as 0xDC80 after 0xD83D, would be taken for a kept byte.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out.push_back(static_cast<char>(c - 0xDC00));  // a byte that was not valid UTF-8
            continue;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Any other lone surrogate has no UTF-8 form and becomes the replacement character;
            // this one case is not reversible.
            c = 0xFFFD;
        }
        // Each branch writes all bytes but the last, which has the same form in each and follows
        // below. U+20AC gives E2 and 82 here, then AC.
        if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

namespace {

// The code pages for which WideCharToMultiByte takes no flags (but WC_ERR_INVALID_CHARS) and no report
// of the default character.
bool TakesNoConversionFlags(unsigned codePage) {
    return codePage == CP_UTF8 || codePage == CP_UTF7 || codePage == 42 || codePage == 54936 ||
           (codePage >= 50220 && codePage <= 50229) || (codePage >= 57002 && codePage <= 57011);
}

// A failure gives an empty text, which never equals the non-empty text it is compared with, so it
// counts as a loss.
std::wstring Decode(const std::string& bytes, unsigned codePage) {
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, &text[0], length);
    return text;
}

}  // namespace

CodePageText EncodeInCodePage(const std::wstring& text, unsigned codePage) {
    CodePageText result;
    if (text.empty()) return result;
    // CP_ACP is only a placeholder; the real number is needed to see whether the system's code
    // page is one that takes no flags.
    if (codePage == CP_ACP) codePage = GetACP();
    const bool plain = TakesNoConversionFlags(codePage);
    const DWORD flags = plain ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* reportDefault = plain ? nullptr : &usedDefault;
    const int units = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(codePage, flags, text.data(), units, nullptr, 0, nullptr, reportDefault);
    if (length <= 0) {
        result.complete = false;
        return result;
    }
    result.bytes.assign(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), units, &result.bytes[0], length, nullptr, reportDefault);
    // A default character is reported only where the code page allows the report; for the others
    // the comparison alone decides. In UTF-8 a lone surrogate comes back as U+FFFD and so differs
    // from the text.
    result.complete = !usedDefault && Decode(result.bytes, codePage) == text;
    return result;
}

// Drops the `complete` mark, so a caller that must know about lost characters needs
// EncodeInCodePage itself.
std::string EncodeAnsiText(const std::wstring& text) { return EncodeInCodePage(text, CP_ACP).bytes; }
