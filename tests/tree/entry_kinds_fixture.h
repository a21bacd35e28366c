#pragma once
// A Total Commander folder with one plugin of every kind and state that icons and content columns
// tell apart, started in the test host:
//   \Lister\00 Foo      enabled, only Foo.wlx64 on disk (a real plugin with version strings)
//   \Lister\01 Bar      enabled, no file at all
//   \Lister\02 Old32    enabled, only a 32-bit file (the other bitness for this build)
//   \Lister\Zed (off)   disabled
//   \Packer\Zipper      enabled, extensions zip, Zip and 7z
//   \Packer\Old (off)   disabled, inactive extensions rar and arj
//   \Content\00 Info    enabled
//   \File system\00 Net enabled

#include "host/tc_host.h"
#include "support/test_support.h"
#include "support/tiny_plugins.h"

#include <gtest/gtest.h>

#include <string>

inline const char kEntryKindsIni[] =
    "[ListerPlugins]\r\n"
    "0=%COMMANDER_PATH%\\p\\Foo.wlx\r\n"
    "0_detect=\"EXT=\"txt\" | EXT=\"LOG\" | EXT=\"Txt\"\"\r\n"
    "1=%COMMANDER_PATH%\\p\\Bar.wlx\r\n"
    "2=%COMMANDER_PATH%\\p\\Old32.wlx\r\n"
    "[PackerPlugins]\r\n"
    "zip=64,%COMMANDER_PATH%\\p\\Zipper.wcx\r\n"
    "Zip=64,%COMMANDER_PATH%\\p\\Zipper.wcx\r\n"
    "7z=%COMMANDER_PATH%\\p\\Zipper.wcx\r\n"
    "[ContentPlugins]\r\n"
    "0=%COMMANDER_PATH%\\p\\Info.wdx\r\n"
    "0_detect=\"EXT=\"JPG\"\"\r\n"
    "[FileSystemPlugins]\r\n"
    "Net=%COMMANDER_PATH%\\p\\net.wfx\r\n"
    "[InactivePlugins]\r\n"
    "ListerPlugins;%COMMANDER_PATH%\\p\\Zed.wlx;3;=\"EXT=\"ZED\"\"\r\n"
    "PackerPlugins;%COMMANDER_PATH%\\p\\Old.wcx;rar;=\r\n"
    "PackerPlugins;%COMMANDER_PATH%\\p\\Old.wcx;arj;=\r\n";

struct EntryKinds {
    TcFolder tc;
    tchost::TcHost host;

    // `settings`: lines for [Tovrel] of fsplugin.ini; `german`: a German language file, selected.
    explicit EntryKinds(const std::string& settings = "", bool german = false) {
        tc.WriteIni(kEntryKindsIni);
        CopyTinyPlugin(kTinyLister, tc.Path(L"p\\Foo.wlx64"));
        WriteFakePe(tc.Path(L"p\\Old32.wlx"), 0x14C);
        for (const wchar_t* file : {L"p\\Zed.wlx", L"p\\Zipper.wcx", L"p\\Old.wcx", L"p\\Info.wdx", L"p\\net.wfx"})
            WriteFakePe(tc.Path(file), 0x8664);
        tchost::HostOptions options;
        options.commanderPath = tc.dir.path();
        std::string ownSettings = settings;
        if (german) {
            options.copyDll = true;
            WriteBytes(tc.Path(L"plugins\\wfx\\Tovrel\\Languages\\Deutsch.lng"), "[info]\ncode=de\nlanguage=Deutsch\n");
            ownSettings = "Language=de\r\n" + settings;
        }
        WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\n" + ownSettings);
        std::wstring error;
        EXPECT_TRUE(host.Start(options, error)) << U8(error);
    }

    // Lists the folders as the panel would before asking for icons or columns.
    void ListAll() {
        for (const wchar_t* folder : {L"\\", L"\\Lister", L"\\Packer", L"\\Content", L"\\File system"})
            EXPECT_TRUE(host.List(folder).found) << U8(folder);
    }
};
