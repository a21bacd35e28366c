#include "config/ini_file.h"

#include "config/file_io.h"
#include "config/file_save.h"
#include "config/save_text.h"
#include "config/store_error.h"
#include "config/string_helpers.h"
#include "config/text_codec.h"
#include "config/win_handles.h"

#include <algorithm>
#include <cstring>

namespace {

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
    if (!ReadSteadyFileBytes(path, opened, bytes, loadedStamp)) return false;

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

FileToSave SaveStepOf(const IniFile& file) {
    FileToSave step;
    step.path = file.path;
    step.read = file.loadedStamp;
    step.onDisk = file.onDisk ? file.onDisk : ReadBytesAsText(file.content);
    step.backup = file.backupOnSave;
    step.text = std::make_shared<const SaveText>(BuildSaveText(file));
    return step;
}

namespace {

// The file holds the step's text now: that is what a later save of it writes over.
void MarkSaved(IniFile& file, const FileToSave& step) {
    file.dirty = false;
    file.loadedStamp = step.saved;
    file.onDisk = step.text;
}

}  // namespace

bool IniFile::Save(std::wstring& error) {
    if (!dirty) return true;
    std::vector<FileToSave> steps{SaveStepOf(*this)};
    if (!SaveFiles(steps, error)) return false;
    MarkSaved(*this, steps.front());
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
    for (const std::wstring& copied : readSaveCopiesOf) {
        if (!SameFilePath(FullFilePath(copied), full)) continue;
        // The copy of the text from before the save under way, when it is still there. It was whole
        // when it took its name and is never written again: it may be read beside its writer's handle.
        const FileHandle copy(CreateFileW(NewBackupPath(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (copy && file->Load(path, copy.Get())) {
            file->readFromSaveCopy = true;
            files.push_back(std::move(file));
            return files.back().get();
        }
    }
    if (!file->Load(path, opened)) {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) unreadable.push_back(path);
        SetLastError(code);
        return nullptr;
    }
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
    error = StoreErrorToken({StoreFailure::CannotRead, path, code});
    return true;
}

}  // namespace

std::wstring RedirectTargetPath(const std::wstring& mainPath, std::wstring_view value) {
    std::wstring target = ExpandEnvironment(TrimWhitespace(value));
    if (target.size() < 2 || (target[1] != L':' && target[0] != L'\\'))
        target = DirectoryPart(mainPath) + L"\\" + target;
    return target;
}

std::vector<std::wstring> RedirectTargets(const IniFile& main, const std::wstring& mainPath,
                                          const std::wstring& section) {
    std::vector<std::wstring> targets;
    const int header = main.FindSection(section);
    const int end = header < 0 ? header : main.SectionEnd(header);
    std::wstring_view key, value;
    for (int i = header + 1; i < end; ++i)
        if (SplitKeyLine(main.lines[i].text(), key, value) && EqualsIgnoreCase(key, L"RedirectSection"))
            targets.push_back(RedirectTargetPath(mainPath, value));
    return targets;
}

IniFile* ConfigFiles::OpenSectionFile(const std::wstring& section, std::wstring* error) {
    for (const auto& found : sectionFiles)
        if (EqualsIgnoreCase(found.first, section)) return found.second;
    IniFile* main = Open(mainPath);
    if (!main) {
        if (error) *error = StoreErrorToken({StoreFailure::CannotRead, mainPath, GetLastError()});
        return nullptr;
    }
    IniFile* holder = main;
    bool passedOverUnreadable = false;  // then a later call that wants the error must look again
    for (const std::wstring& target : RedirectTargets(*main, mainPath, section)) {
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
                error = StoreErrorToken({StoreFailure::SameFile, changed[later].first->path, 0,
                                         changed[earlier].first->path});
                return false;
            }
    return true;
}

ConfigFiles::~ConfigFiles() {
    for (const std::unique_ptr<IniFile>& file : files)
        if (file) KeepLineRoom(std::move(file->lines));
}

bool ConfigFiles::SaveAll(std::wstring& error, IniFile* first, const IniFile* stage) {
    if (!CheckOneCopyPerFile(error)) return false;
    std::vector<IniFile*> order;  // the changed files in the order they are written
    if (first && first->dirty) order.push_back(first);
    for (const auto& file : files)
        if (file->dirty && file.get() != first) order.push_back(file.get());
    if (order.empty()) return true;
    std::vector<FileToSave> steps;
    steps.reserve(order.size() + 1);
    if (stage) steps.push_back(SaveStepOf(*stage));
    for (const IniFile* file : order) steps.push_back(SaveStepOf(*file));
    if (!SaveFiles(steps, error)) return false;
    for (size_t i = 0; i < order.size(); ++i) MarkSaved(*order[i], steps[i + (stage ? 1 : 0)]);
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

namespace {

// One reading of the file, the pairs written into it, and its save.
bool WriteIniValuesOnce(const std::wstring& path, const std::wstring& section, const std::vector<KeyValue>& pairs,
                        std::wstring& error) {
    IniFile file;
    if (!file.Load(path)) {
        DWORD code = GetLastError();
        // Only a file that is not there starts empty: one that exists but cannot be read is left
        // alone, or its other sections would be lost.
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            error = StoreErrorToken({StoreFailure::CannotRead, path, code});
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

}  // namespace

bool WriteIniValues(const std::wstring& path, const std::wstring& section, const std::vector<KeyValue>& pairs,
                    std::wstring& error) {
    // Total Commander and its other plugins write the file too: a save that meets one of their writes
    // is made again on a fresh reading.
    return RepeatWhileChangedElsewhere(error, [&] { return WriteIniValuesOnce(path, section, pairs, error); });
}
