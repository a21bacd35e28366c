/*
 * Turns the bytes of a language file into a LanguageFile. ReadLanguageFile loads the whole file
 * into memory and hands it to ParseLanguageBytes, which walks it line by line, decodes each line
 * on its own and remembers the section it is in. A [strings] line is split into key and value
 * while its escapes are still in place, and only then is each half unescaped. Results go straight
 * into the caller's record, so what it already holds stays unless a line replaces it.
 */
#include "settings/language_files.h"

#include "config/string_helpers.h"
#include "config/win_handles.h"

#include <windows.h>

namespace {

enum class LanguageSection { None, Info, Strings, Other };

// One line from UTF-8; invalid byte sequences become U+FFFD.
std::wstring DecodeLine(const char* bytes, size_t size) {
    if (size == 0) return std::wstring();
    // The size limit in ReadLanguageFile, 64 MiB, keeps this cast lossless for lines that come
    // from a file.
    const int length = static_cast<int>(size);
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes, length, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring line(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes, length, &line[0], n);
    return line;
}

// Position of the first '=' that no backslash escapes, or npos.
size_t FindKeyEnd(const std::wstring& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == L'\\') {
            // Steps over the escaped character: in a\=b=c the result is 4, not 2.
            ++i;
        } else if (line[i] == L'=') {
            return i;
        }
    }
    return std::wstring::npos;
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.compare(0, wcslen(prefix), prefix) == 0;
}

}  // namespace

std::wstring UnescapeLanguageText(const std::wstring& text) {
    std::wstring result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c != L'\\' || i + 1 == text.size()) {
            result += c;
            continue;
        }
        // Takes the backslash and its follower as one pair, so an escaped backslash before an n
        // gives a backslash and the letter n, not a line break.
        wchar_t next = text[++i];
        switch (next) {
            case L'n': result += L'\n'; break;
            case L'r': result += L'\r'; break;
            case L't': result += L'\t'; break;
            case L's': result += L' '; break;
            default: result += next; break;
        }
    }
    return result;
}

void ParseLanguageBytes(const std::string& bytes, LanguageFile& file, bool headerOnly) {
    size_t pos = 0;
    // A byte order mark left in place would become the first character of the first line and hide
    // an [info] header there.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;

    LanguageSection section = LanguageSection::None;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        size_t length = end - pos;
        if (length > 0 && bytes[pos + length - 1] == '\r') --length;
        std::wstring line = DecodeLine(bytes.data() + pos, length);
        // For a last line without a line feed this lands one past the size, which ends the loop.
        pos = end + 1;

        if (line.empty() || line[0] == L';') continue;
        if (line[0] == L'[') {
            std::wstring header = ToLowerCase(line);
            if (StartsWith(header, L"[info]")) {
                section = LanguageSection::Info;
            } else if (StartsWith(header, L"[strings]")) {
                // Info keys placed below this header are therefore seen by a full read only.
                if (headerOnly) return;
                section = LanguageSection::Strings;
            } else {
                section = LanguageSection::Other;
            }
            continue;
        }
        if (section != LanguageSection::Info && section != LanguageSection::Strings) continue;

        size_t equals = FindKeyEnd(line);
        if (equals == std::wstring::npos) continue;
        std::wstring key = line.substr(0, equals);
        std::wstring value = line.substr(equals + 1);

        if (section == LanguageSection::Info) {
            std::wstring name = ToLowerCase(key);
            // Nothing is trimmed: a blank before the '=' belongs to the key, so "code =de" matches
            // neither name.
            if (name == L"code") {
                file.code = ToLowerCase(value);
            } else if (name == L"language") {
                file.displayName = value;
            }
        } else if (!value.empty()) {
            // A repeated key takes the last value. Unescaping a non-empty value yields at least
            // one character, so the table never gets an empty one.
            file.strings[UnescapeLanguageText(key)] = UnescapeLanguageText(value);
        }
    }
}

bool ReadLanguageFile(const std::wstring& path, LanguageFile& file, bool headerOnly) {
    FileHandle handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) return false;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(handle.Get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) >= kMaxLanguageFileBytes)
        return false;

    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips the read and counts as success. A short read is a failure, so a partly
    // filled buffer is never parsed.
    if (!bytes.empty() && (!ReadFile(handle.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size()))
        return false;

    ParseLanguageBytes(bytes, file, headerOnly);
    return true;
}
