/*
 * Works out which language Total Commander itself is set to. TotalCommanderLanguageCode locates
 * wincmd.ini, reads the LanguageIni entry of its [Configuration] section and lets
 * LanguageCodeForLanguageIni map that file name to a two-letter code through the table. An empty
 * result means the language is unknown, and PickLanguage then uses the Windows language.
 */
#include "settings/tc_language.h"

#include "settings/language.h"

#include "config/file_io.h"
#include "config/string_helpers.h"

#include <windows.h>

// Several suffixes may share a code, as "chn" and "cht" do. Suffixes have to be lower-case,
// because they are compared exactly with a lower-cased name.
const TcLanguageRow TcLanguageTable[45] = {
    {L"deu", L"de"}, {L"fra", L"fr"}, {L"esp", L"es"}, {L"rus", L"ru"}, {L"ukr", L"uk"}, {L"chn", L"zh"},
    {L"cht", L"zh"}, {L"por", L"pt"}, {L"bra", L"pt"}, {L"ita", L"it"}, {L"nld", L"nl"}, {L"hol", L"nl"},
    {L"pol", L"pl"}, {L"cze", L"cs"}, {L"hun", L"hu"}, {L"jpn", L"ja"}, {L"kor", L"ko"}, {L"tur", L"tr"},
    {L"swe", L"sv"}, {L"dan", L"da"}, {L"nor", L"no"}, {L"fin", L"fi"}, {L"rom", L"ro"}, {L"gre", L"el"},
    {L"heb", L"he"}, {L"ara", L"ar"}, {L"per", L"fa"}, {L"far", L"fa"}, {L"hin", L"hi"}, {L"bul", L"bg"},
    {L"slk", L"sk"}, {L"svk", L"sk"}, {L"slv", L"sl"}, {L"hrv", L"hr"}, {L"srb", L"sr"}, {L"cat", L"ca"},
    {L"est", L"et"}, {L"lat", L"lv"}, {L"lit", L"lt"}, {L"vie", L"vi"}, {L"ind", L"id"}, {L"tha", L"th"},
    {L"eng", L"en"}, {L"usa", L"en"}, {L"enu", L"en"},
};

namespace {

constexpr DWORD kBufferChars = 520;

// An environment variable read into a 520-character buffer; a longer value counts as unset.
std::wstring ReadVariable(const wchar_t* name) {
    wchar_t buffer[kBufferChars] = {};
    DWORD length = GetEnvironmentVariableW(name, buffer, kBufferChars);
    if (length == 0 || length >= kBufferChars) return std::wstring();
    return std::wstring(buffer, length);
}

std::wstring ReadIniFileName(HKEY root) {
    wchar_t buffer[kBufferChars] = {};
    // Counts bytes, not characters: 1040 for the 520 wide characters. A value that does not fit
    // makes the call fail and counts as missing.
    DWORD size = sizeof(buffer);
    if (RegGetValueW(root, L"Software\\Ghisler\\Total Commander", L"IniFileName", RRF_RT_REG_SZ, nullptr, buffer,
                     &size) != ERROR_SUCCESS)
        return std::wstring();
    return std::wstring(buffer, wcsnlen(buffer, kBufferChars));
}

std::wstring ReplaceFirstIgnoreCase(const std::wstring& text, const std::wstring& pattern,
                                    const std::wstring& replacement) {
    // The lower-cased copies serve only the search; the position found is then used on the
    // original text, which keeps its case.
    size_t at = ToLowerCase(text).find(ToLowerCase(pattern));
    if (at == std::wstring::npos) return text;
    return text.substr(0, at) + replacement + text.substr(at + pattern.size());
}

}  // namespace

std::wstring LocateWincmdIniForLanguage() {
    std::wstring commanderPath = ReadVariable(L"COMMANDER_PATH");
    // Without the variable, the folder of the running program, the host, stands in. The path is
    // needed below for the placeholder, for relative values and for the default.
    if (commanderPath.empty()) {
        wchar_t exe[kBufferChars] = {};
        DWORD length = GetModuleFileNameW(nullptr, exe, kBufferChars);
        commanderPath = DirectoryPart(std::wstring(exe, length < kBufferChars ? length : 0));
    }

    std::wstring ini = ReadVariable(L"COMMANDER_INI");
    // COMMANDER_INI wins over the registry and is returned as it stands, with no expansion.
    if (!ini.empty()) return ini;

    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        std::wstring value = ReadIniFileName(root);
        // The user's key is asked before the machine's, and the first value that is not empty
        // decides.
        if (value.empty()) continue;
        // Replaced by hand before the general expansion, because the variable may be unset while
        // commanderPath came from the program's folder.
        value = ReplaceFirstIgnoreCase(value, L"%COMMANDER_PATH%", commanderPath);
        value = ExpandEnvironment(value);
        // A value with neither a drive colon nor a leading backslash is relative: "my.ini" is
        // placed in the commander folder, while "C:\my.ini" is kept.
        if (value.size() >= 2 && value[1] != L':' && value[0] != L'\\') value = commanderPath + L"\\" + value;
        return value;
    }
    return commanderPath + L"\\wincmd.ini";
}

std::wstring LanguageCodeForLanguageIni(const std::wstring& languageIni) {
    std::wstring name = ToLowerCase(languageIni);
    size_t separator = name.find_last_of(L"\\/");
    if (separator != std::wstring::npos) name = name.substr(separator + 1);
    // An empty entry means English, unlike a name without the "wcmd_" prefix, which is reported as
    // unknown.
    if (name.empty()) return L"en";
    if (name.size() < 5 || name.compare(0, 5, L"wcmd_") != 0) return std::wstring();

    std::wstring suffix = name.substr(5);
    // "C:\TC\WCMD_DEU.LNG" has become "wcmd_deu.lng" above; the suffix is "deu" and the result
    // "de". Without a dot, the whole rest is the suffix.
    suffix = suffix.substr(0, suffix.find(L'.'));
    for (const TcLanguageRow& row : TcLanguageTable) {
        if (suffix == row.suffix) return row.code;
    }
    return std::wstring();
}

std::wstring TotalCommanderLanguageCode() {
    std::wstring ini = LocateWincmdIniForLanguage();
    // Needed because reading from a missing file would give the empty default, which the mapping
    // takes for English.
    if (!PathExists(ini)) return std::wstring();
    wchar_t value[260] = {};
    GetPrivateProfileStringW(L"Configuration", L"LanguageIni", L"", value, 260, ini.c_str());
    return LanguageCodeForLanguageIni(value);
}
