#include "settings/language.h"
#include "settings/tc_language.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// Points HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE of this process at fresh keys, so the shared
// wine prefix's registry is neither read nor written.
class ScopedRegistry {
public:
    ScopedRegistry() {
        base_ = L"Software\\TovrelTest\\" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
        RegCreateKeyExW(HKEY_CURRENT_USER, (base_ + L"\\cu").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &cu_, nullptr);
        RegCreateKeyExW(HKEY_CURRENT_USER, (base_ + L"\\lm").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &lm_, nullptr);
        EXPECT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, cu_), ERROR_SUCCESS);
        EXPECT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, lm_), ERROR_SUCCESS);
    }
    ~ScopedRegistry() {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegCloseKey(cu_);
        RegCloseKey(lm_);
        RegDeleteTreeW(HKEY_CURRENT_USER, base_.c_str());
    }
    void SetIniFileName(bool currentUser, const std::wstring& value) {
        RegSetKeyValueW(currentUser ? cu_ : lm_, L"Software\\Ghisler\\Total Commander", L"IniFileName", REG_SZ,
                        value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

private:
    std::wstring base_;
    HKEY cu_ = nullptr;
    HKEY lm_ = nullptr;
};

}  // namespace

TEST(TcLanguage, CodeForLanguageIniValue) {
    struct Case {
        const wchar_t* languageIni;
        const wchar_t* code;
    } cases[] = {
        {L"", L"en"},                          // Total Commander's built-in English
        {L"C:\\TC\\Language\\", L"en"},        // nothing after the last separator
        {L"WCMD_DEU.LNG", L"de"},
        {L"%COMMANDER_PATH%\\Language\\wcmd_deu.lng", L"de"},
        {L"lang/wcmd_bra.lng", L"pt"},
        {L"wcmd_enu.lng", L"en"},              // the last row of the table
        {L"wcmd_fra", L"fr"},                  // no extension
        {L"wcmd_deu.x.lng", L"de"},            // cut before the first dot
        {L"wcmd_", L""},
        {L"wcmd_xyz.lng", L""},
        {L"wcmd_ext_eng.lng", L""},
        {L"mylang.lng", L""},
        {L"wcm", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageCodeForLanguageIni(c.languageIni), c.code) << U8(c.languageIni);
}

TEST(TcLanguage, ReadsLanguageIniOfTheLocatedWincmdIni) {
    TcFolder tc;
    tc.WriteIni("[Configuration]\r\nLanguageIni=Language\\WCMD_DEU.LNG\r\n");
    EXPECT_EQ(TotalCommanderLanguageCode(), L"de");
    tc.WriteIni("[Configuration]\r\nLanguageIni=\r\n");
    EXPECT_EQ(TotalCommanderLanguageCode(), L"en");
    tc.WriteIni("[Other]\r\nx=1\r\n");
    EXPECT_EQ(TotalCommanderLanguageCode(), L"en");
    DeleteFileW(tc.Ini().c_str());
    EXPECT_EQ(TotalCommanderLanguageCode(), L"");  // no wincmd.ini: cannot be told

    // Without COMMANDER_INI the registry value names it; only its first %COMMANDER_PATH% is replaced.
    ScopedEnv noIni(L"COMMANDER_INI", nullptr);
    ScopedRegistry registry;
    WriteBytes(tc.Path(L"conf\\wincmd.ini"), "[Configuration]\r\nLanguageIni=wcmd_rus.lng\r\n");
    registry.SetIniFileName(true, L"%commander_path%\\conf\\wincmd.ini");
    EXPECT_EQ(TotalCommanderLanguageCode(), L"ru");
    registry.SetIniFileName(true, L"");
    registry.SetIniFileName(false, L"conf\\wincmd.ini");  // relative to Total Commander's folder
    EXPECT_EQ(TotalCommanderLanguageCode(), L"ru");
}

TEST(TcLanguage, RealConfigurations) {
    // The LanguageIni values of the real set-ups, read through the system's profile reader
    // whatever their encoding (UTF-16, UTF-8 with byte-order mark, code page).
    const std::pair<const wchar_t*, const wchar_t*> expected[] = {
        {L"01-binesiyu-totalcmd", L"zh"},    {L"02-dmitriyK1-configs", L""},  // wcmd_ext_eng.lng
        {L"03-taurit-config", L"en"},        {L"06-zelor-my_grok", L""},      // Wcmd_Chs.lng
        {L"09-bvcft6-totalcmd", L"de"},      {L"11-turboBasic-develop", L""},
        {L"13-hhktony-dottotalcmd", L"zh"}, {L"14-YuGuangtai-conf", L""},
        {L"15-pozitronik-tcconfig", L"ru"},
    };
    for (const auto& row : expected) {
        std::wstring folder = TestDataFolder() + L"\\wincmd\\" + row.first;
        ScopedEnv path(L"COMMANDER_PATH", folder.c_str());
        ScopedEnv ini(L"COMMANDER_INI", (folder + L"\\wincmd.ini").c_str());
        EXPECT_EQ(TotalCommanderLanguageCode(), row.second) << U8(row.first);
    }
}
