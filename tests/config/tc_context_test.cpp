/*
 * Exercises how TcContext finds Total Commander's folder and wincmd.ini, and how it turns stored
 * plugin paths into full ones and back. Locate prefers COMMANDER_INI, then the user's registry
 * value, then the machine's, and last wincmd.ini in the COMMANDER_PATH folder. It fills
 * commanderPath and wincmdIni; the tests of the path conversions set commanderPath by hand and
 * skip Locate.
 */
#include "config/store_error.h"
#include "config/tc_context.h"
#include "support/scoped_registry.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

TEST(TcContext, EnvironmentWinsOverTheRegistry) {
    TempDir dir;
    WriteBytes(dir.Path(L"my.ini"), "");
    ScopedRegistry registry;
    registry.SetIniFileName(true, L"C:\\elsewhere\\wincmd.ini");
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
    // COMMANDER_INI has to be out of the way, or it would win over the registry values in the
    // blocks below.
    ScopedEnv ini(L"COMMANDER_INI", nullptr);
    ScopedEnv var(L"TOVREL_TEST_SUB", L"sub");
    std::wstring error;
    {
        ScopedRegistry registry;  // empty HKCU value: the local machine value is used, relative to TC
        registry.SetIniFileName(true, L"");
        registry.SetIniFileName(false, L"rel.ini");
        TcContext context;
        EXPECT_TRUE(context.Locate(error));
        EXPECT_EQ(context.wincmdIni, dir.Path(L"rel.ini"));
    }
    {
        ScopedRegistry registry;
        // Both kinds of variable are expanded, the Total Commander one in any case. The machine
        // value names an existing file too, so the result shows that the user's value goes first.
        registry.SetIniFileName(true, L"%commander_path%\\%TOVREL_TEST_SUB%\\wincmd.ini");
        registry.SetIniFileName(false, L"rel.ini");
        TcContext context;
        EXPECT_TRUE(context.Locate(error));
        EXPECT_EQ(context.wincmdIni, dir.Path(L"sub\\wincmd.ini"));
    }
    {
        ScopedRegistry registry;  // a named file that is missing: no fallback to the default
        registry.SetIniFileName(true, dir.Path(L"missing.ini"));
        // The default file exists, so a wrong fallback would succeed and be noticed. The last
        // block finds this same file, so the order of the blocks matters.
        WriteBytes(dir.Path(L"wincmd.ini"), "");
        TcContext context;
        EXPECT_FALSE(context.Locate(error));
        EXPECT_EQ(error, StoreErrorToken({StoreFailure::NotLocated, dir.Path(L"missing.ini")}));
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
    // The outer blanks have to go before the quotes, since UnquoteText leaves a quoted text with a
    // leading blank as it is.
    EXPECT_EQ(context.ResolvePluginPath(L" \"%commander_path%\\plugins\\a.wlx\" "), L"C:\\TC\\plugins\\a.wlx");
    EXPECT_EQ(context.ResolvePluginPath(L"%TOVREL_TEST_DIR%\\x.wcx"), L"D:\\data\\x.wcx");
    EXPECT_EQ(context.ResolvePluginPath(L"\\\\server\\share\\x.wfx"), L"\\\\server\\share\\x.wfx");
    // A leading backslash is enough to keep a path from being joined to the Total Commander
    // folder.
    EXPECT_EQ(context.ResolvePluginPath(L"\\x.wfx"), L"\\x.wfx");
    EXPECT_EQ(context.ResolvePluginPath(L"a.wdx"), L"C:\\TC\\a.wdx");
    EXPECT_EQ(context.ResolvePluginPath(L"plugins\\..\\a.wdx"), L"C:\\TC\\plugins\\..\\a.wdx");
    // A blank value stays empty; joined to the folder it would name the folder itself.
    EXPECT_EQ(context.ResolvePluginPath(L"   "), L"");
}

TEST(TcContext, CommanderPathForm) {
    for (const wchar_t* folder : {L"C:\\TC", L"C:\\TC\\"}) {
        TcContext context;
        context.commanderPath = folder;
        EXPECT_EQ(context.ToCommanderPathForm(L"C:\\tc\\plugins\\a.wlx"), L"%COMMANDER_PATH%\\plugins\\a.wlx");
        // The folder's characters match the start of C:\TC2 as well, so a separator must follow
        // them before the path may be shortened.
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
    // Locate is not called again after the file changes: PluginBaseDir reads the value afresh at
    // each call. A blank value counts as none and gives the plugins folder.
    tc.WriteIni("[Configuration]\r\npluginbasedir=  \r\n");
    EXPECT_EQ(context.PluginBaseDir(), tc.Path(L"plugins"));
    tc.WriteIni("[Configuration]\r\npluginbasedir=addons\r\n");
    EXPECT_EQ(context.PluginBaseDir(), tc.Path(L"addons"));
    // The section now lives in conf.ini, whose relative name is looked up in the Total Commander
    // folder.
    tc.WriteIni("[Configuration]\r\nRedirectSection=conf.ini\r\n");
    WriteBytes(tc.Path(L"conf.ini"), "[Configuration]\r\npluginbasedir=%COMMANDER_PATH%\\p\r\n");
    EXPECT_EQ(context.PluginBaseDir(), tc.Path(L"p"));
}
