#pragma once
// A Total Commander folder with a small configuration and the real plugin started in the test host,
// for the tests that change the configuration through the exports: renames, typed commands, verbs
// and hotkeys. wincmd.ini is compared line by line.

#include "host/tc_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// Three enabled listers, a disabled one, a packer, two content and two file-system plugins.
inline const char kPluginHostIni[] =
    "[Configuration]\r\n"
    "x=1\r\n"
    "[ListerPlugins]\r\n"
    "0=%COMMANDER_PATH%\\p\\Foo.wlx\r\n"
    "0_detect=\"EXT=\"TXT\"\"\r\n"
    "1=%COMMANDER_PATH%\\p\\Bar.wlx\r\n"
    "2=%COMMANDER_PATH%\\p\\Baz.wlx\r\n"
    "[PackerPlugins]\r\n"
    "zip=%COMMANDER_PATH%\\p\\Zipper.wcx\r\n"
    "[ContentPlugins]\r\n"
    "0=%COMMANDER_PATH%\\p\\Info.wdx\r\n"
    "1=%COMMANDER_PATH%\\p\\Meta.wdx\r\n"
    "[FileSystemPlugins]\r\n"
    "Net=%COMMANDER_PATH%\\p\\net.wfx\r\n"
    "; a comment between\r\n"
    "Reg=%COMMANDER_PATH%\\p\\reg.wfx\r\n"
    "[InactivePlugins]\r\n"
    "ListerPlugins;%COMMANDER_PATH%\\p\\Zed.wlx;0;=\r\n";

struct PluginHost {
    TcFolder tc;
    tchost::TcHost host;

    explicit PluginHost(const std::string& settings = "", bool showWindow = false, const std::wstring& dll = L"",
                        const std::string& ini = kPluginHostIni, bool bracketFolders = false) {
        tc.WriteIni(ini);
        WriteBytes(tc.Path(L"fsplugin.ini"), "[Tovrel]\r\n" + settings);
        tchost::HostOptions options;
        options.commanderPath = tc.dir.path();
        options.showWindow = showWindow;
        options.bracketFolders = bracketFolders;
        options.dllPath = dll;
        std::wstring error;
        EXPECT_TRUE(host.Start(options, error)) << U8(error);
        host.ClearRecords();
    }

    std::string Ini() const { return ReadBytes(tc.Ini()); }

    // The text of every message the plugin showed since the last call, in order.
    std::vector<std::wstring> Messages() {
        std::lock_guard<std::mutex> lock(host.recordsLock);
        std::vector<std::wstring> texts;
        for (const tchost::RequestCall& call : host.requests) texts.push_back(call.text);
        host.requests.clear();
        return texts;
    }
};

// wincmd.ini as the fixture writes it with the body of one section replaced.
inline std::string IniWithSection(const std::string& section, const std::string& body,
                                  const std::string& ini = kPluginHostIni) {
    const std::string header = "[" + section + "]\r\n";
    size_t begin = ini.find(header);
    EXPECT_NE(begin, std::string::npos) << section;
    if (begin == std::string::npos) return ini;
    begin += header.size();
    size_t end = ini.find("\r\n[", begin - 2);
    end = end == std::string::npos ? ini.size() : end + 2;
    return ini.substr(0, begin) + body + ini.substr(end);
}

// The numbered lines of listers (or content plugins) in this order; Foo keeps its detect string.
inline std::string NumberedLines(const std::vector<std::string>& names, const std::string& extension = "wlx") {
    std::string body;
    for (size_t i = 0; i < names.size(); ++i) {
        body += std::to_string(i) + "=%COMMANDER_PATH%\\p\\" + names[i] + "." + extension + "\r\n";
        if (names[i] == "Foo") body += std::to_string(i) + "_detect=\"EXT=\"TXT\"\"\r\n";
    }
    return body;
}
