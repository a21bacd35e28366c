#include "config/tc_context.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// Redirects HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE of this process to fresh keys, so registry
// cases neither see nor disturb the prefix that parallel tests share.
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
    void SetIniFileName(HKEY root, const std::wstring& value) {
        HKEY key = root == HKEY_CURRENT_USER ? cu_ : lm_;
        RegSetKeyValueW(key, L"Software\\Ghisler\\Total Commander", L"IniFileName", REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

private:
    std::wstring base_;
    HKEY cu_ = nullptr;
    HKEY lm_ = nullptr;
};

}  // namespace

TEST(TcContext, EnvironmentWinsOverTheRegistry) {
    TempDir dir;
    WriteBytes(dir.Path(L"my.ini"), "");
    ScopedRegistry registry;
    registry.SetIniFileName(HKEY_CURRENT_USER, L"C:\\elsewhere\\wincmd.ini");
    ScopedEnv path(L"COMMANDER_PATH", dir.path().c_str());
    ScopedEnv ini(L"COMMANDER_INI", dir.Path(L"my.ini").c_str());
    TcContext context;
    std::wstring error;
    EXPECT_TRUE(context.Locate(error));
    EXPECT_EQ(context.commanderPath, dir.path());
    EXPECT_EQ(context.wincmdIni, dir.Path(L"my.ini"));
}

TEST(TcContext, RegistryValueForms) {
    TempDir dir;
    WriteBytes(dir.Path(L"rel.ini"), "");
    WriteBytes(dir.Path(L"sub\\wincmd.ini"), "");
    ScopedEnv path(L"COMMANDER_PATH", dir.path().c_str());
    ScopedEnv ini(L"COMMANDER_INI", nullptr);
    ScopedEnv var(L"TOVREL_TEST_SUB", L"sub");
    std::wstring error;
    {
        ScopedRegistry registry;  // empty HKCU value: the local machine value is used, relative to TC
        registry.SetIniFileName(HKEY_CURRENT_USER, L"");
        registry.SetIniFileName(HKEY_LOCAL_MACHINE, L"rel.ini");
        TcContext context;
        EXPECT_TRUE(context.Locate(error));
        EXPECT_EQ(context.wincmdIni, dir.Path(L"rel.ini"));
    }
    {
        ScopedRegistry registry;
        registry.SetIniFileName(HKEY_CURRENT_USER, L"%commander_path%\\%TOVREL_TEST_SUB%\\wincmd.ini");
        registry.SetIniFileName(HKEY_LOCAL_MACHINE, L"rel.ini");
        TcContext context;
        EXPECT_TRUE(context.Locate(error));
        EXPECT_EQ(context.wincmdIni, dir.Path(L"sub\\wincmd.ini"));
    }
    {
        ScopedRegistry registry;  // a named file that is missing: no fallback to the default
        registry.SetIniFileName(HKEY_CURRENT_USER, dir.Path(L"missing.ini"));
        WriteBytes(dir.Path(L"wincmd.ini"), "");
        TcContext context;
        EXPECT_FALSE(context.Locate(error));
        EXPECT_EQ(error, L"wincmd.ini: " + dir.Path(L"missing.ini"));
    }
    {
        ScopedRegistry registry;  // nothing anywhere: wincmd.ini in Total Commander's folder
        TcContext context;
        EXPECT_TRUE(context.Locate(error));
        EXPECT_EQ(context.wincmdIni, dir.Path(L"wincmd.ini"));
    }
}

TEST(TcContext, ResolvesStoredPaths) {
    TcContext context;
    context.commanderPath = L"C:\\TC";
    ScopedEnv var(L"TOVREL_TEST_DIR", L"D:\\data");
    EXPECT_EQ(context.ResolvePluginPath(L" \"%commander_path%\\plugins\\a.wlx\" "), L"C:\\TC\\plugins\\a.wlx");
    EXPECT_EQ(context.ResolvePluginPath(L"%TOVREL_TEST_DIR%\\x.wcx"), L"D:\\data\\x.wcx");
    EXPECT_EQ(context.ResolvePluginPath(L"\\\\server\\share\\x.wfx"), L"\\\\server\\share\\x.wfx");
    EXPECT_EQ(context.ResolvePluginPath(L"\\x.wfx"), L"\\x.wfx");
    EXPECT_EQ(context.ResolvePluginPath(L"a.wdx"), L"C:\\TC\\a.wdx");
    EXPECT_EQ(context.ResolvePluginPath(L"plugins\\..\\a.wdx"), L"C:\\TC\\plugins\\..\\a.wdx");
    EXPECT_EQ(context.ResolvePluginPath(L"   "), L"");
}

TEST(TcContext, CommanderPathForm) {
    for (const wchar_t* folder : {L"C:\\TC", L"C:\\TC\\"}) {
        TcContext context;
        context.commanderPath = folder;
        EXPECT_EQ(context.ToCommanderPathForm(L"C:\\tc\\plugins\\a.wlx"), L"%COMMANDER_PATH%\\plugins\\a.wlx");
        EXPECT_EQ(context.ToCommanderPathForm(L"C:\\TC2\\a.wlx"), L"C:\\TC2\\a.wlx");
        EXPECT_EQ(context.ToCommanderPathForm(L"C:\\TC\\"), L"C:\\TC\\");
        EXPECT_EQ(context.ToCommanderPathForm(L"C:\\TC"), L"C:\\TC");
    }
}

TEST(TcContext, PluginBaseDir) {
    TcFolder tc;
    std::wstring error;
    TcContext context;
    tc.WriteIni("[Configuration]\r\nx=1\r\n");
    ASSERT_TRUE(context.Locate(error));
    EXPECT_EQ(context.PluginBaseDir(), tc.Path(L"plugins"));
    tc.WriteIni("[Configuration]\r\npluginbasedir=  \r\n");
    EXPECT_EQ(context.PluginBaseDir(), tc.Path(L"plugins"));
    tc.WriteIni("[Configuration]\r\npluginbasedir=addons\r\n");
    EXPECT_EQ(context.PluginBaseDir(), tc.Path(L"addons"));
    tc.WriteIni("[Configuration]\r\nRedirectSection=conf.ini\r\n");
    WriteBytes(tc.Path(L"conf.ini"), "[Configuration]\r\npluginbasedir=%COMMANDER_PATH%\\p\r\n");
    EXPECT_EQ(context.PluginBaseDir(), tc.Path(L"p"));
}
