#include "config/ini_file.h"

#include "config/file_io.h"
#include "config/file_rewrite.h"
#include "config/string_helpers.h"
#include "config/text_codec.h"
#include "config/win_handles.h"

#include <algorithm>
#include <cstring>

namespace {

// Appends the line narrowed to bytes when it is all ASCII; false, with `out` unchanged, otherwise.
bool AppendAscii(std::string& out, std::wstring_view line) {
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

void AppendUtf16(std::string& out, std::wstring_view text) {
    size_t at = out.size();
    out.resize(at + text.size() * 2);
    for (wchar_t c : text) {
        out[at++] = static_cast<char>(c & 0xFF);
        out[at++] = static_cast<char>((c >> 8) & 0xFF);
    }
}

// A text in the file's encoding (a line changed or made by the program, or the line end).
void AppendEncoded(std::string& out, std::wstring_view text, IniEncoding encoding) {
    if (encoding == Utf16LeBom) return AppendUtf16(out, text);
    if (AppendAscii(out, text)) return;
    const std::wstring wide(text);
    out.append(encoding == Utf8Bom ? EncodeUtf8Lossless(wide) : EncodeAnsiText(wide));
}

// What a save writes, in order: pieces of the bytes that were read, and of the bytes made for the
// lines that the program changed or added. Neighbouring pieces of one source are joined, so that a
// long run of unchanged lines is one piece.
struct SavePiece {
    bool made;  // from the made bytes, else from the bytes that were read
    size_t start;
    size_t length;
};

void AddPiece(std::vector<SavePiece>& pieces, bool made, size_t start, size_t length) {
    if (!pieces.empty() && pieces.back().made == made && pieces.back().start + pieces.back().length == start)
        pieces.back().length += length;
    else
        pieces.push_back({made, start, length});
}

// Writes pieces of a file's new text in order. Small pieces are gathered up to a fixed size first; a
// large one is written as it stands. No buffer the size of a large file is ever needed: fresh memory
// would cost more than everything else a change does. Allocates nothing once constructed.
struct PieceWriter {
    static const size_t kPiece = 64 * 1024;
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string buffer;
    bool ok = true;

    PieceWriter() { buffer.reserve(2 * kPiece); }
    void Append(std::string_view bytes) {
        if (bytes.size() >= kPiece) {
            Write(buffer);
            buffer.clear();
            Write(bytes);
            return;
        }
        buffer.append(bytes.data(), bytes.size());  // stays below twice a piece: no reallocation
        if (buffer.size() >= kPiece) {
            Write(buffer);
            buffer.clear();
        }
    }
    void Write(std::string_view bytes) {
        DWORD written = 0;
        if (ok && !bytes.empty())
            ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                 written == bytes.size();
    }
    bool Finish() {
        Write(buffer);
        buffer.clear();
        return ok;
    }
};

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

// The next line feed unit (0A 00 at an even distance from `from`) at or after `from`, or `size`.
size_t FindUnitLineFeed(const char* data, size_t from, size_t size) {
    for (size_t i = from; i + 1 < size; i += 2)
        if (data[i] == '\n' && data[i + 1] == 0) return i;
    return size;
}

}  // namespace

bool IsSectionHeader(std::wstring_view line, std::wstring* name) {
    size_t begin = 0, end = line.size();
    while (begin < end && IsWhitespaceChar(line[begin])) ++begin;
    while (end > begin && IsWhitespaceChar(line[end - 1])) --end;
    if (end - begin < 2 || line[begin] != L'[') return false;
    size_t close = line.find(L']', begin + 1);
    if (close == std::wstring_view::npos || close >= end) return false;
    if (name) name->assign(line.substr(begin + 1, close - begin - 1));
    return true;
}

bool IniFile::Load(const std::wstring& filePath) { return Load(filePath, INVALID_HANDLE_VALUE); }

bool IniFile::Load(const std::wstring& filePath, HANDLE opened) {
    path = filePath;
    fullPath = FullFilePath(filePath);
    std::string bytes = TakeByteRoom();
    const bool read = opened != INVALID_HANDLE_VALUE ? ReadOpenFileBytes(opened, bytes, 0xFFFFFFFFul, &loadedStamp)
                                                     : ReadFileBytes(path, bytes, 0xFFFFFFFFul, &loadedStamp);
    if (!read) return false;

    size_t offset = 0;
    if (bytes.size() >= 3 && memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0) {
        encoding = Utf8Bom;
        offset = 3;
    } else if (bytes.size() >= 2 && memcmp(bytes.data(), "\xFF\xFE", 2) == 0) {
        encoding = Utf16LeBom;
        offset = 2;
    } else {
        encoding = Ansi;
    }
    lines.clear();
    trailingOddByte.clear();
    if (encoding == Utf16LeBom && (bytes.size() - offset) % 2 != 0) trailingOddByte.assign(1, bytes.back());
    content = std::make_shared<const IniFileContent>(std::move(bytes), encoding);

    // Lines are cut at every line feed, one carriage return at the end of each dropped; a last piece
    // is kept only when it is not empty. Nothing is decoded here: each line keeps its slice.
    const char* data = content->bytes().data();
    const size_t unit = encoding == Utf16LeBom ? 2 : 1;
    const size_t size = content->bytes().size() - trailingOddByte.size();
    auto isUnit = [&](size_t at, char c) { return data[at] == c && (unit == 1 || data[at + 1] == 0); };
    auto nextFeed = [&](size_t from) {
        return unit == 1 ? FindLineFeed(data, from, size) : FindUnitLineFeed(data, from, size);
    };
    const size_t firstFeed = nextFeed(offset);
    newline = (firstFeed == size || (firstFeed > offset && isUnit(firstFeed - unit, '\r'))) ? L"\r\n" : L"\n";
    // Counted first, so that the lines of a long file take the room they need and no more: a
    // guess from the size asks the system for fresh memory on every read.
    size_t count = 0;
    for (size_t start = offset; start < size; ++count) {
        const size_t end = nextFeed(start);
        start = end < size ? end + unit : size;
    }
    if (lines.capacity() < count) lines = TakeLineRoom(count);
    for (size_t start = offset; start < size;) {
        size_t end = start == offset ? firstFeed : nextFeed(start);
        const size_t next = end < size ? end + unit : size;
        if (end > start && isUnit(end - unit, '\r')) end -= unit;
        lines.emplace_back(*content, static_cast<uint32_t>(start), static_cast<uint32_t>(end - start));
        start = next;
    }
    return true;
}

bool IniFile::Save(std::wstring& error, PriorBytes* saved) {
    if (!dirty) return true;

    // The whole text is worked out before the file is opened, so that running out of memory can
    // never leave it half written. A line that still has the text it was read with is written from
    // the bytes it was read from, its line end too where the file had the save's line end after it.
    const bool readBytesFit = content && content->encoding() == encoding;
    const std::string_view read = content ? std::string_view(content->bytes()) : std::string_view();
    std::string lineEnd;
    AppendEncoded(lineEnd, newline, encoding);
    std::string made;
    std::string codePageBytes;  // one buffer for every line that brings its bytes along
    std::vector<SavePiece> pieces;
    auto addMadeBytes = [&](std::string_view bytes) {
        AddPiece(pieces, true, made.size(), bytes.size());
        made.append(bytes.data(), bytes.size());
    };
    if (encoding == Utf8Bom) addMadeBytes("\xEF\xBB\xBF");
    else if (encoding == Utf16LeBom) addMadeBytes("\xFF\xFE");
    for (const IniLine& line : lines) {
        if (readBytesFit && line.IsAsReadFrom(content.get()) && !line.NewNumber().empty()) {
            // Renumbered: the new digits, then the bytes after the old number as they were read.
            const size_t start = made.size();
            AppendEncoded(made, line.NewNumber(), encoding);
            AddPiece(pieces, true, start, made.size() - start);
        } else if (!readBytesFit || !line.IsAsReadFrom(content.get())) {
            const size_t start = made.size();
            // A line put together from pieces of read lines, or read from another code-page file,
            // keeps the bytes it was read with.
            if (encoding == Ansi && line.CodePageBytes(codePageBytes)) made.append(codePageBytes);
            else AppendEncoded(made, line.text(), encoding);
            AddPiece(pieces, true, start, made.size() - start);
            addMadeBytes(lineEnd);
            continue;
        }
        const std::string_view bytes = line.ReadBytes();
        const size_t end = static_cast<size_t>(bytes.data() - read.data()) + bytes.size();
        AddPiece(pieces, false, end - bytes.size(), bytes.size());
        if (read.size() - end >= lineEnd.size() && std::equal(lineEnd.begin(), lineEnd.end(), read.begin() + end))
            AddPiece(pieces, false, end, lineEnd.size());
        else
            addMadeBytes(lineEnd);
    }
    if (encoding == Utf16LeBom) addMadeBytes(trailingOddByte);
    uint64_t size = 0;
    for (const SavePiece& piece : pieces) size += piece.length;
    PieceWriter out;  // its buffer too is there before the file is opened

    // The backup holds what the disk held, and gives it back should the write fail part-way; the
    // bytes loaded do that for a file saved without one (or whose backup could not be made). It is
    // written beside the older backup, which it replaces only once the change has been saved.
    PriorBytes prior;
    prior.path = path;
    prior.loaded = content;
    if (backupOnSave) {
        prior.backupName = path + kBackupSuffix;
        prior.backup = WriteNewBackup(path, prior.backupName, loadedStamp, content ? &content->bytes() : nullptr);
        if (prior.backup.empty()) prior.backupName.clear();
    }

    auto write = [&](HANDLE file) {
        out.file = file;
        for (const SavePiece& piece : pieces)
            out.Append((piece.made ? std::string_view(made) : read).substr(piece.start, piece.length));
        return out.Finish();
    };
    if (!RewriteFile(prior, size, write, error)) {
        DropNewBackup(prior);
        return false;
    }
    if (saved) *saved = std::move(prior);  // the caller gives the new backup its name
    else KeepNewBackup(prior);
    dirty = false;
    return true;
}

int IniFile::FindSection(const std::wstring& name) const {
    std::wstring headerName;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A header's first non-blank character is '['; looking at that alone (in the bytes, mostly)
        // keeps the scan of a long file cheap, since every change looks up several sections.
        if (lines[i].FirstNonBlank() != L'[') continue;
        if (IsSectionHeader(lines[i].text(), &headerName) && EqualsIgnoreCase(headerName, name))
            return static_cast<int>(i);
    }
    return -1;
}

int IniFile::SectionEnd(int headerIndex) const {
    int end = headerIndex + 1;
    for (size_t i = static_cast<size_t>(headerIndex) + 1; i < lines.size(); ++i) {
        const wchar_t first = lines[i].FirstNonBlank();
        if (first == L'[' && IsSectionHeader(lines[i].text())) break;
        if (first != 0) end = static_cast<int>(i) + 1;
    }
    return end;
}

int IniFile::FindOrAddSection(const std::wstring& name) {
    int header = FindSection(name);
    if (header >= 0) return header;
    if (!lines.empty() && lines.back().FirstNonBlank() != 0) lines.emplace_back();
    lines.push_back(L"[" + name + L"]");
    dirty = true;
    return static_cast<int>(lines.size()) - 1;
}

int IniFile::FindKey(const std::wstring& section, const std::wstring& key, std::wstring* value) const {
    int header = FindSection(section);
    if (header < 0) return -1;
    int end = SectionEnd(header);
    std::wstring_view lineKey, lineValue;
    for (int i = header + 1; i < end; ++i) {
        if (!SplitKeyLine(lines[i].text(), lineKey, lineValue)) continue;
        if (EqualsIgnoreCase(lineKey, key)) {
            if (value) value->assign(lineValue);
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
    const bool distinct = std::adjacent_find(indices.begin(), indices.end()) == indices.end();
    if (distinct && indices.front() >= 0 && static_cast<size_t>(indices.back()) < lines.size()) {
        // The kept lines close up in one pass: a packer's thousands of lines cost one move each.
        size_t kept = static_cast<size_t>(indices.front()), next = 0;
        for (size_t i = kept; i < lines.size(); ++i) {
            if (next < indices.size() && static_cast<size_t>(indices[next]) == i) {
                ++next;
                continue;
            }
            lines[kept++] = std::move(lines[i]);
        }
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(kept), lines.end());
    } else {
        for (auto it = indices.rbegin(); it != indices.rend(); ++it) lines.erase(lines.begin() + *it);
    }
    dirty = true;
    indices.clear();
}

IniFile* ConfigFiles::Open(const std::wstring& path) { return Open(path, INVALID_HANDLE_VALUE); }

IniFile* ConfigFiles::Open(const std::wstring& path, HANDLE opened) {
    for (const auto& file : files)
        if (EqualsIgnoreCase(file->path, path)) return file.get();
    const std::wstring full = FullFilePath(path);
    for (const auto& file : files)
        if (SameFilePath(file->fullPath, full)) return file.get();
    auto file = std::make_unique<IniFile>();
    if (!file->Load(path, opened)) return nullptr;
    files.push_back(std::move(file));
    return files.back().get();
}

namespace {

// After a failed load: false when the file is simply not there, or its name can be no file at all
// (nothing is registered in it), else true with the error naming the file and the system's code.
bool UnreadableFile(const std::wstring& path, DWORD code, std::wstring& error) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_DRIVE:
            return false;
        default:
            break;
    }
    error = path + L": cannot read (" + std::to_wstring(code) + L")";
    return true;
}

}  // namespace

std::wstring RedirectTargetPath(const std::wstring& mainPath, std::wstring_view value) {
    std::wstring target = ExpandEnvironment(TrimWhitespace(value));
    if (target.size() < 2 || (target[1] != L':' && target[0] != L'\\'))
        target = DirectoryPart(mainPath) + L"\\" + target;
    return target;
}

IniFile* ConfigFiles::OpenSectionFile(const std::wstring& section, std::wstring* error) {
    for (const auto& found : sectionFiles)
        if (EqualsIgnoreCase(found.first, section)) return found.second;
    IniFile* main = Open(mainPath);
    if (!main) {
        if (error) *error = mainPath + L": cannot read (" + std::to_wstring(GetLastError()) + L")";
        return nullptr;
    }
    IniFile* holder = main;
    bool passedOverUnreadable = false;  // then a later call that wants the error must look again
    const int header = main->FindSection(section);
    const int end = header < 0 ? header : main->SectionEnd(header);
    std::wstring_view key, value;
    for (int i = header + 1; i < end; ++i) {
        if (!SplitKeyLine(main->lines[i].text(), key, value) || !EqualsIgnoreCase(key, L"RedirectSection")) continue;
        const std::wstring target = RedirectTargetPath(mainPath, value);
        if (IniFile* file = Open(target)) {
            holder = file;
            break;
        }
        std::wstring why;
        if (UnreadableFile(target, GetLastError(), why)) {
            if (error) {
                *error = why;
                return nullptr;
            }
            passedOverUnreadable = true;
        }
    }
    if (!passedOverUnreadable) sectionFiles.emplace_back(section, holder);
    return holder;
}

bool ConfigFiles::CheckOneCopyPerFile(std::wstring& error) const {
    // Asked of the system only when two files have changed, which is rare.
    std::vector<std::pair<const IniFile*, FileIdentity>> changed;
    for (const auto& file : files)
        if (file->dirty) changed.push_back({file.get(), FileIdentity()});
    if (changed.size() < 2) return true;
    for (auto& entry : changed) entry.second = QueryFileIdentity(entry.first->path);
    for (size_t later = 1; later < changed.size(); ++later)
        for (size_t earlier = 0; earlier < later; ++earlier)
            if (SameFile(changed[earlier].second, changed[later].second)) {
                error = changed[later].first->path + L": the same file as " + changed[earlier].first->path;
                return false;
            }
    return true;
}

bool ConfigFiles::Save(IniFile& file, std::wstring& error) {
    if (!file.dirty) return true;
    const std::wstring full = FullFilePath(file.path);
    auto earlier = std::find_if(saved.begin(), saved.end(),
                                [&](const PriorBytes& prior) { return SameFilePath(FullFilePath(prior.path), full); });
    if (earlier != saved.end()) {
        const bool backup = file.backupOnSave;
        file.backupOnSave = false;
        const bool ok = file.Save(error);
        file.backupOnSave = backup;
        return ok;
    }
    PriorBytes prior;
    if (!file.Save(error, &prior)) return false;
    saved.push_back(std::move(prior));
    return true;
}

ConfigFiles::~ConfigFiles() {
    for (PriorBytes& prior : saved) DropNewBackup(prior);
    for (const std::unique_ptr<IniFile>& file : files)
        if (file) KeepLineRoom(std::move(file->lines));
}

bool ConfigFiles::PutBackSaved(std::wstring& error) {
    bool ok = true;
    for (auto prior = saved.rbegin(); prior != saved.rend(); ++prior) {
        ok = PutBackPriorBytes(*prior, error) && ok;
        DropNewBackup(*prior);
        const std::wstring full = FullFilePath(prior->path);
        for (const auto& file : files)
            if (SameFilePath(file->fullPath, full)) file->dirty = true;
    }
    saved.clear();
    return ok;
}

bool ConfigFiles::SaveAll(std::wstring& error, IniFile* first) {
    if (!CheckOneCopyPerFile(error)) return false;
    bool ok = !first || Save(*first, error);
    for (size_t i = 0; ok && i < files.size(); ++i) ok = Save(*files[i], error);
    if (!ok) {
        PutBackSaved(error);
        return false;
    }
    for (PriorBytes& prior : saved) KeepNewBackup(prior);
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
