// Randomized input for the file readers, with fixed seeds and a bounded number of rounds: garbage
// ini files must load, keep every byte through a save, and give the section readers nothing they
// trip over; hostile and truncated PE files must give the machine type exactly when its bytes are
// there.

#include "config/ini_file.h"
#include "config/plugin_file.h"
#include "config/plugin_records.h"
#include "support/test_support.h"
#include "support/tiny_plugins.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

// Pieces that make random text look enough like wincmd.ini to reach the section readers. No
// backslashes: a random redirect must not turn into a network path.
const char* const kIniTokens[] = {
    "[ListerPlugins]", "[PackerPlugins]", "[ContentPlugins]", "[FileSystemPlugins]", "[InactivePlugins]",
    "[DisabledPlugins]", "[", "]", "=", ";", ";=", ",", "RedirectSection=", "0=", "1_detect=", "01=",
    "99999999999=", "2000000000_DETECT=", "$", "192,", "%COMMANDER_PATH%", "%", "\"", "x.wlx", "ListerPlugins;",
    "PackerPlugins;", " ", "\t", "\r", "\n", "\r\n", "\n\n", std::string("\0", 1).c_str(), "\xC3\xA4", "\xE4",
    "\xFF", "\x80", "\xED\xA0\x80", "\xF0\x9F\x98\x80", "\xF4\x90\x80\x80", "\xC0\xAF", "\x85", "\xA0",
};

std::string RandomIni(std::mt19937& rng) {
    std::string bytes;
    switch (rng() % 6) {
        case 0: bytes = "\xEF\xBB\xBF"; break;
        case 1: bytes = "\xFF\xFE"; break;
        case 2: bytes = "\xEF\xBB"; break;  // a mark cut short is code-page text
        case 3: bytes = "\xFF"; break;
        default: break;
    }
    const size_t pieces = rng() % 200;
    for (size_t i = 0; i < pieces; ++i) {
        if (rng() % 3 == 0) {
            bytes.push_back(static_cast<char>(rng() & 0xFF));
        } else {
            const char* token = kIniTokens[rng() % (sizeof(kIniTokens) / sizeof(kIniTokens[0]))];
            if (*token == 0) bytes.push_back('\0');
            else bytes += token;
        }
    }
    return bytes;
}

// What a save of the unchanged lines must write, worked out on the bytes alone: the same mark, every
// line's bytes as read, each followed by the line end of the first line feed (CR LF when there is
// none), a UTF-16 file's odd last byte kept at the end.
std::string ExpectedSave(const std::string& bytes) {
    std::string mark;
    size_t unit = 1;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) mark = bytes.substr(0, 3);
    else if (bytes.compare(0, 2, "\xFF\xFE") == 0) mark = bytes.substr(0, 2), unit = 2;
    std::string body = bytes.substr(mark.size());
    std::string odd;
    if (unit == 2 && body.size() % 2) odd = body.substr(body.size() - 1), body.pop_back();
    auto is = [&](size_t at, char c) { return body[at] == c && (unit == 1 || body[at + 1] == '\0'); };
    auto unitOf = [&](char c) { return unit == 1 ? std::string(1, c) : std::string{c, '\0'}; };

    size_t firstLf = 0;
    while (firstLf < body.size() && !is(firstLf, '\n')) firstLf += unit;
    const bool crlf = firstLf == body.size() || (firstLf > 0 && is(firstLf - unit, '\r'));
    const std::string newline = crlf ? unitOf('\r') + unitOf('\n') : unitOf('\n');

    std::string out = mark;
    size_t start = 0;
    while (start < body.size()) {
        size_t at = start;
        while (at < body.size() && !is(at, '\n')) at += unit;
        size_t end = at;
        if (end - start >= unit && is(end - unit, '\r')) end -= unit;
        out += body.substr(start, end - start) + newline;
        start = at < body.size() ? at + unit : body.size();
    }
    return out + odd;
}

// The section readers on a loaded file: whatever they return must point at real lines.
void ReadEverySection(IniFile& file) {
    for (const wchar_t* section : PluginSectionNames) {
        int header = file.FindSection(section);
        if (header >= 0) {
            int end = file.SectionEnd(header);
            ASSERT_GT(end, header);
            ASSERT_LE(end, static_cast<int>(file.lines.size()));
        }
        ReadNumberedEntries(file, section);
    }
    for (const PackerLine& line : ReadPackerLines(file)) ASSERT_LT(line.line, static_cast<int>(file.lines.size()));
    std::vector<InactiveEntry> inactive;
    ReadInactiveSection(&file, L"InactivePlugins", inactive);
    ReadInactiveSection(&file, L"DisabledPlugins", inactive);
    for (const InactiveEntry& entry : inactive) ASSERT_LT(entry.line, static_cast<int>(file.lines.size()));
}

// The machine type that ReadPeMachine must find in these bytes, worked out independently.
bool ExpectedMachine(const std::string& bytes, unsigned short& machine) {
    const size_t read = bytes.size() < 1024 ? bytes.size() : 1024;
    if (read <= 64 || bytes[0] != 'M' || bytes[1] != 'Z') return false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const uint64_t offset = b[60] | (b[61] << 8) | (b[62] << 16) | (static_cast<uint64_t>(b[63]) << 24);
    if (offset + 6 >= read || b[offset] != 'P' || b[offset + 1] != 'E') return false;
    machine = static_cast<unsigned short>(b[offset + 4] | (b[offset + 5] << 8));
    return true;
}

}  // namespace

TEST(FileFuzz, GarbageIniFilesLoadAndKeepEveryByte) {
    std::mt19937 rng(20240611);
    TempDir dir;
    const std::wstring path = dir.Path(L"x.ini");
    std::vector<std::string> inputs;
    for (int round = 0; round < 400; ++round) inputs.push_back(RandomIni(rng));
    inputs.push_back("[ListerPlugins]\r\n0=" + std::string(1 << 20, 'w') + "\r\n");  // a 1 MB line
    inputs.push_back(std::string(1 << 20, '\0'));
    inputs.push_back("\xFF\xFE" + std::string(1 << 20, '\xD8') + "x");

    for (size_t round = 0; round < inputs.size(); ++round) {
        const std::string& bytes = inputs[round];
        SCOPED_TRACE("round " + std::to_string(round));
        WriteBytes(path, bytes);
        IniFile file;
        ASSERT_TRUE(file.Load(path));
        for (const IniLine& line : file.lines) ASSERT_EQ(line.text().find(L'\n'), std::wstring_view::npos);
        ASSERT_NO_FATAL_FAILURE(ReadEverySection(file));

        file.backupOnSave = false;
        file.dirty = true;
        std::wstring error;
        ASSERT_TRUE(file.Save(error)) << U8(error);
        const std::string saved = ReadBytes(path);
        ASSERT_TRUE(saved == ExpectedSave(bytes)) << testing::PrintToString(bytes);
    }
}

TEST(FileFuzz, GarbageConfigurationsGiveRecords) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TcFolder tc;
        tc.WriteIni(RandomIni(rng));
        WriteBytes(tc.Path(L"x.wlx"), RandomIni(rng));
        TcContext context;
        std::wstring error;
        ASSERT_TRUE(context.Locate(error));
        for (int kind = Lister; kind <= FileSystem; ++kind)
            ASSERT_NO_THROW(LoadPluginEntries(context, static_cast<PluginType>(kind)));
    }
}

// A stored path that repeats the variable for a whole megabyte, in every kind of line: reading the
// records must take one pass over it, not one per occurrence.
namespace {

// Milliseconds of processor time (user and kernel) the calling thread has used.
ULONGLONG ThreadProcessorMs() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    auto ms = [](const FILETIME& t) { return ((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000; };
    return ms(kernel) + ms(user);
}

}  // namespace

TEST(FileFuzz, PatternFilledLongLinesAreReadQuickly) {
    std::string pattern;
    while (pattern.size() < (1u << 20)) pattern += pattern.size() % 32 ? "%commander_path%" : "%COMMANDER_PATH%";
    const char* const lines[] = {"[ListerPlugins]\r\n0=", "[PackerPlugins]\r\nzip=192,", "[FileSystemPlugins]\r\nfs=",
                                 "[InactivePlugins]\r\nContentPlugins;"};
    std::string ini;
    for (const char* line : lines) ini += line + pattern + (line[1] == 'I' ? ";0;=\r\n" : "\r\n");
    TcFolder tc;
    tc.WriteIni(ini);
    TcContext context;
    std::wstring error;
    ASSERT_TRUE(context.Locate(error));
    // The processor time of this thread, not the clock: on a busy machine the clock also counts the
    // time the thread waited for a processor.
    const ULONGLONG start = ThreadProcessorMs();
    for (int kind = Lister; kind <= FileSystem; ++kind) {
        std::vector<PluginEntry> entries = LoadPluginEntries(context, static_cast<PluginType>(kind));
        ASSERT_EQ(entries.size(), 1u) << kind;
        EXPECT_EQ(entries[0].path.size(), (pattern.size() / 16) * context.commanderPath.size()) << kind;
    }
    EXPECT_LT(ThreadProcessorMs() - start, 20000u);
}

TEST(FileFuzz, HostileAndTruncatedPeFiles) {
    std::mt19937 rng(1105);
    TempDir dir;
    const std::wstring path = dir.Path(L"p.wlx");
    const std::string real = ReadBytes(TinyPluginPath(kTinyLister));
    ASSERT_GT(real.size(), 1024u);
    int found = 0;
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string bytes;
        if (round % 4 == 0) {
            bytes = real.substr(0, rng() % 1100);  // the real DLL, cut short
        } else {
            bytes.resize(rng() % 1500);
            for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
            if (bytes.size() >= 2 && rng() % 8) bytes[0] = 'M', bytes[1] = 'Z';
            if (bytes.size() >= 64) {
                uint32_t offset = 0;
                switch (rng() % 5) {
                    case 0: offset = static_cast<uint32_t>(rng()); break;
                    case 1: offset = 0xFFFFFFFFu - rng() % 16; break;
                    case 2: offset = static_cast<uint32_t>(bytes.size()) - rng() % 10; break;
                    case 3: offset = 1024 - rng() % 10; break;
                    default: offset = 64 + rng() % 200; break;
                }
                for (int i = 0; i < 4; ++i) bytes[60 + i] = static_cast<char>(offset >> (8 * i));
                if (offset + 2ull <= bytes.size() && rng() % 4) bytes[offset] = 'P', bytes[offset + 1] = 'E';
            }
        }
        WriteBytes(path, bytes);
        unsigned short expected = 0, machine = 0;
        const bool ok = ExpectedMachine(bytes, expected);
        ASSERT_EQ(ReadPeMachine(path, machine), ok);
        if (ok) {
            ASSERT_EQ(machine, expected);
            ++found;
        }
    }
    EXPECT_GT(found, 20);  // the rounds do reach the header, not only the early refusals
}
