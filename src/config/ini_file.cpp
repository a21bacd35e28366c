#include "config/ini_file.h"

#include "config/file_io.h"
#include "config/string_helpers.h"
#include "config/text_codec.h"
#include "config/win_handles.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsBlankLine(const std::wstring& line) {
    for (wchar_t c : line)
        if (!IsWhitespaceChar(c)) return false;
    return true;
}

// Appends the line narrowed to bytes when it is all ASCII; false, with `out` unchanged, otherwise.
bool AppendAscii(std::string& out, const std::wstring& line) {
    const size_t at = out.size();
    const size_t size = line.size();
    out.resize(at + size);
    const wchar_t* __restrict from = line.data();
    char* __restrict to = &out[at];
    wchar_t high = 0;
    for (size_t i = 0; i < size; ++i) {
        high |= from[i];
        to[i] = static_cast<char>(from[i]);
    }
    if (high < 0x80) return true;
    out.resize(at);
    return false;
}

// Decodes one line of a code-page file; remembers its bytes when the text would not give them back.
std::wstring DecodeAnsiLine(const char* bytes, size_t size, IniFile& file) {
    std::string raw(bytes, size);
    std::wstring text = WidenText(raw, CP_ACP);
    if (EncodeAnsiText(text) != raw) file.rawAnsiLines[text].push_back(raw);
    return text;
}

// The next line feed at or after `from`, or `size` when there is none. Eight bytes at a time: a
// long file is scanned on every change, and the C library's search is slow on some systems.
size_t FindLineFeed(const char* data, size_t from, size_t size) {
    const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull, feeds = ones * '\n';
    size_t i = from;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        memcpy(&word, data + i, 8);
        word ^= feeds;
        if ((word - ones) & ~word & highs) break;
    }
    for (; i < size; ++i)
        if (data[i] == '\n') return i;
    return size;
}

// The line as UTF-16 when all its bytes are ASCII (each byte is then its own character); false
// otherwise, with `line` undefined.
bool WidenAscii(const char* bytes, size_t size, std::wstring& line) {
    line.resize(size);
    const unsigned char* __restrict from = reinterpret_cast<const unsigned char*>(bytes);
    wchar_t* __restrict to = &line[0];
    unsigned char high = 0;
    for (size_t i = 0; i < size; ++i) {
        high |= from[i];
        to[i] = from[i];
    }
    return high < 0x80;
}

// Splits byte text at every line feed; drops one carriage return per line; a last piece is kept only
// when it is not empty. ASCII lines are widened here; `decode` turns every other line into text.
template <typename Decode>
void SplitByteLines(const char* data, size_t size, std::vector<std::wstring>& lines, Decode decode) {
    size_t count = 1;
    for (size_t i = 0; i < size; ++i) count += data[i] == '\n';
    lines.reserve(count);
    size_t start = 0;
    while (start < size) {
        size_t end = FindLineFeed(data, start, size);
        size_t next = end < size ? end + 1 : size;
        if (end > start && data[end - 1] == '\r') --end;
        lines.emplace_back();
        if (!WidenAscii(data + start, end - start, lines.back())) lines.back() = decode(data + start, end - start);
        start = next;
    }
}

void SplitUnitLines(const wchar_t* data, size_t size, std::vector<std::wstring>& lines) {
    size_t start = 0;
    while (start < size) {
        const wchar_t* found = wmemchr(data + start, L'\n', size - start);
        size_t end = found ? static_cast<size_t>(found - data) : size;
        size_t next = found ? end + 1 : size;
        if (end > start && data[end - 1] == L'\r') --end;
        lines.emplace_back(data + start, end - start);
        start = next;
    }
}

void AppendUtf16(std::string& out, const std::wstring& text) {
    size_t at = out.size();
    out.resize(at + text.size() * 2);
    for (wchar_t c : text) {
        out[at++] = static_cast<char>(c & 0xFF);
        out[at++] = static_cast<char>((c >> 8) & 0xFF);
    }
}

}  // namespace

bool IsSectionHeader(const std::wstring& line, std::wstring* name) {
    size_t begin = 0, end = line.size();
    while (begin < end && IsWhitespaceChar(line[begin])) ++begin;
    while (end > begin && IsWhitespaceChar(line[end - 1])) --end;
    if (end - begin < 2 || line[begin] != L'[') return false;
    size_t close = line.find(L']', begin + 1);
    if (close == std::wstring::npos || close >= end) return false;
    if (name) *name = line.substr(begin + 1, close - begin - 1);
    return true;
}

bool IniFile::Load(const std::wstring& filePath) {
    path = filePath;
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return false;

    lines.clear();
    rawAnsiLines.clear();
    trailingOddByte.clear();
    const char* data = bytes.data();
    size_t size = bytes.size();

    if (size >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        encoding = Utf8Bom;
        data += 3;
        size -= 3;
    } else if (size >= 2 && memcmp(data, "\xFF\xFE", 2) == 0) {
        encoding = Utf16LeBom;
        data += 2;
        size -= 2;
    } else {
        encoding = Ansi;
    }

    if (encoding == Utf16LeBom) {
        if (size % 2 != 0) trailingOddByte.assign(1, data[size - 1]);
        std::wstring units(size / 2, L'\0');
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<wchar_t>(static_cast<unsigned char>(data[2 * i]) |
                                            (static_cast<unsigned char>(data[2 * i + 1]) << 8));
        size_t lf = units.find(L'\n');
        newline = (lf == std::wstring::npos || (lf > 0 && units[lf - 1] == L'\r')) ? L"\r\n" : L"\n";
        SplitUnitLines(units.data(), units.size(), lines);
        return true;
    }

    const void* lfPointer = memchr(data, '\n', size);
    size_t lf = lfPointer ? static_cast<size_t>(static_cast<const char*>(lfPointer) - data) : size;
    newline = (lf == size || (lf > 0 && data[lf - 1] == '\r')) ? L"\r\n" : L"\n";
    if (encoding == Utf8Bom) {
        SplitByteLines(data, size, lines, [](const char* p, size_t n) { return DecodeUtf8Lossless(p, n); });
    } else {
        SplitByteLines(data, size, lines, [this](const char* p, size_t n) { return DecodeAnsiLine(p, n, *this); });
    }
    return true;
}

bool IniFile::Save(std::wstring& error) {
    if (!dirty) return true;

    std::string bytes;
    size_t estimate = 16;
    for (const std::wstring& line : lines) estimate += line.size() + 2;
    bytes.reserve(encoding == Utf16LeBom ? estimate * 2 : estimate);

    if (encoding == Utf8Bom) {
        bytes.append("\xEF\xBB\xBF");
        const std::string lineEnd = EncodeUtf8Lossless(newline);
        for (const std::wstring& line : lines) {
            if (!AppendAscii(bytes, line)) bytes.append(EncodeUtf8Lossless(line));
            bytes.append(lineEnd);
        }
    } else if (encoding == Utf16LeBom) {
        bytes.append("\xFF\xFE");
        for (const std::wstring& line : lines) {
            AppendUtf16(bytes, line);
            AppendUtf16(bytes, newline);
        }
        bytes.append(trailingOddByte);
    } else {
        const std::string lineEnd = EncodeAnsiText(newline);
        std::unordered_map<std::wstring, size_t> rawUsed;
        for (const std::wstring& line : lines) {
            if (!AppendAscii(bytes, line)) {
                auto raw = rawAnsiLines.find(line);
                size_t& used = rawUsed[line];
                if (raw != rawAnsiLines.end() && used < raw->second.size()) bytes.append(raw->second[used++]);
                else bytes.append(EncodeAnsiText(line));
            }
            bytes.append(lineEnd);
        }
    }

    if (backupOnSave) CopyFileW(path.c_str(), (path + L".tovrel-bak").c_str(), FALSE);

    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD code = GetLastError();
        error = path + L": cannot write (" + std::to_wstring(code) + L")";
        return false;
    }
    DWORD written = 0;
    bool ok = bytes.empty() ||
              (WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size());
    if (!ok || !SetEndOfFile(file.Get())) {
        error = path + L": write failed";
        return false;
    }
    dirty = false;
    return true;
}

int IniFile::FindSection(const std::wstring& name) const {
    std::wstring headerName;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A header's first non-blank character is '['; looking at that alone keeps the scan of a
        // long file cheap, since every change looks up several sections.
        const std::wstring& line = lines[i];
        size_t first = 0;
        while (first < line.size() && IsWhitespaceChar(line[first])) ++first;
        if (first == line.size() || line[first] != L'[') continue;
        if (IsSectionHeader(line, &headerName) && EqualsIgnoreCase(headerName, name)) return static_cast<int>(i);
    }
    return -1;
}

int IniFile::SectionEnd(int headerIndex) const {
    int end = headerIndex + 1;
    for (size_t i = static_cast<size_t>(headerIndex) + 1; i < lines.size(); ++i) {
        if (IsSectionHeader(lines[i])) break;
        if (!IsBlankLine(lines[i])) end = static_cast<int>(i) + 1;
    }
    return end;
}

int IniFile::FindOrAddSection(const std::wstring& name) {
    int header = FindSection(name);
    if (header >= 0) return header;
    if (!lines.empty() && !IsBlankLine(lines.back())) lines.emplace_back();
    lines.push_back(L"[" + name + L"]");
    dirty = true;
    return static_cast<int>(lines.size()) - 1;
}

int IniFile::FindKey(const std::wstring& section, const std::wstring& key, std::wstring* value) const {
    int header = FindSection(section);
    if (header < 0) return -1;
    int end = SectionEnd(header);
    std::wstring lineKey, lineValue;
    for (int i = header + 1; i < end; ++i) {
        if (!SplitKeyLine(lines[i], lineKey, lineValue)) continue;
        if (EqualsIgnoreCase(lineKey, key)) {
            if (value) *value = lineValue;
            return i;
        }
    }
    return -1;
}

void IniFile::AppendToSection(const std::wstring& section, const std::wstring& line) {
    int header = FindOrAddSection(section);
    lines.insert(lines.begin() + SectionEnd(header), line);
    dirty = true;
}

void IniFile::RemoveLines(std::vector<int>& indices) {
    if (indices.empty()) return;
    std::sort(indices.begin(), indices.end());
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) lines.erase(lines.begin() + *it);
    dirty = true;
    indices.clear();
}

IniFile* ConfigFiles::Open(const std::wstring& path) {
    for (const auto& file : files)
        if (EqualsIgnoreCase(file->path, path)) return file.get();
    auto file = std::make_unique<IniFile>();
    if (!file->Load(path)) return nullptr;
    files.push_back(std::move(file));
    return files.back().get();
}

IniFile* ConfigFiles::OpenSectionFile(const std::wstring& section) {
    IniFile* main = Open(mainPath);
    if (!main) return nullptr;
    int header = main->FindSection(section);
    if (header < 0) return main;
    int end = main->SectionEnd(header);
    std::wstring key, value;
    for (int i = header + 1; i < end; ++i) {
        if (!SplitKeyLine(main->lines[i], key, value) || !EqualsIgnoreCase(key, L"RedirectSection")) continue;
        std::wstring target = ExpandEnvironment(TrimWhitespace(value));
        if (target.size() < 2 || (target[1] != L':' && target[0] != L'\\'))
            target = DirectoryPart(mainPath) + L"\\" + target;
        if (IniFile* file = Open(target)) return file;
    }
    return main;
}

bool ConfigFiles::SaveAll(std::wstring& error) {
    for (const auto& file : files)
        if (!file->Save(error)) return false;
    return true;
}

bool ReadIniValue(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                  std::wstring& value) {
    IniFile file;
    if (!file.Load(path)) return false;
    std::wstring raw;
    if (file.FindKey(section, key, &raw) < 0) return false;
    value = TrimWhitespace(raw);
    return true;
}

bool WriteIniValues(const std::wstring& path, const std::wstring& section, const std::vector<KeyValue>& pairs,
                    std::wstring& error) {
    IniFile file;
    if (!file.Load(path)) {
        DWORD code = GetLastError();
        // Only a file that is not there starts empty: one that exists but cannot be read is left
        // alone, or its other sections would be lost.
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            error = path + L": cannot read (" + std::to_wstring(code) + L")";
            return false;
        }
    }
    file.backupOnSave = false;
    for (const KeyValue& pair : pairs) {
        int header = file.FindOrAddSection(section);
        int index = file.FindKey(section, pair.key);
        std::wstring line = pair.key + L"=" + pair.value;
        if (index >= 0) {
            if (file.lines[index] != line) {
                file.lines[index] = line;
                file.dirty = true;
            }
        } else {
            file.lines.insert(file.lines.begin() + file.SectionEnd(header), line);
            file.dirty = true;
        }
    }
    return file.Save(error);
}
