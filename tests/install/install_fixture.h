#pragma once
// Fixtures of the install and uninstall tests: a Total Commander folder with the real DLL started by
// the test host, a private temporary folder (so that extraction folders of parallel tests do not
// mix), plugin files of either processor type made from the tiny plugins, and zip archives.

#include "host/tc_host.h"
#include "support/test_support.h"
#include "support/tiny_plugins.h"
#include "support/window_driver.h"
#include "support/zip_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace installtest {

// A wincmd.ini with one line of the user's own, and Tovrel's settings for an install without
// question and message.
inline const char kBaseIni[] = "[Configuration]\r\nx=1\r\n";
inline const char kQuiet[] = "AskBeforeInstall=0\r\nMessageAfterInstall=0\r\n";

// The message of a failed install.
inline std::wstring Failure(const std::wstring& message) { return L"The installation failed.\r\n\r\n" + message; }

// The bytes of a tiny plugin, with its PE machine type changed when asked (a 32-bit twin that
// cannot be loaded here but reads as 32-bit).
inline std::string PluginBytes(const wchar_t* tiny, unsigned short machine = 0x8664) {
    std::string bytes = ReadBytes(TinyPluginPath(tiny));
    if (machine != 0x8664 && bytes.size() > 64) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        size_t offset = b[60] | (b[61] << 8) | (b[62] << 16) | (static_cast<size_t>(b[63]) << 24);
        bytes[offset + 4] = static_cast<char>(machine & 0xFF);
        bytes[offset + 5] = static_cast<char>(machine >> 8);
    }
    return bytes;
}

// TMP and TEMP point to a fresh folder for the scope: GetTempPathW, and so the extraction folders,
// land there.
struct PrivateTemp {
    TempDir dir;
    ScopedEnv tmp{L"TMP", dir.path().c_str()};
    ScopedEnv temp{L"TEMP", dir.path().c_str()};
    // Names of the entries in the temporary folder whose names start with the prefix.
    std::vector<std::wstring> Entries(const std::wstring& prefix = L"TovrelWfx-") const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((dir.path() + L"\\*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            std::wstring name = data.cFileName;
            if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        return names;
    }
};

// Every file below a folder, as paths relative to it, sorted.
inline void CollectFiles(const std::wstring& root, const std::wstring& relative, std::vector<std::wstring>& out) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((root + (relative.empty() ? L"" : L"\\" + relative) + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = relative.empty() ? name : relative + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CollectFiles(root, path, out);
        else out.push_back(path);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

inline std::vector<std::wstring> FilesBelow(const std::wstring& root) {
    std::vector<std::wstring> files;
    CollectFiles(root, L"", files);
    std::sort(files.begin(), files.end());
    return files;
}

// Answers every question the system asks on this thread (a message box) with `answer`, and counts
// them.
struct SystemQuestions {
    int asked = 0;
    TimerScript script;
    explicit SystemQuestions(int answer, int expected = 1) : script(Steps(answer, expected), 20, 20000) {}
    std::vector<ScriptStep> Steps(int answer, int expected) {
        std::vector<ScriptStep> steps;
        for (int i = 0; i < expected; ++i)
            steps.push_back([this, answer] {
                HWND box = FindMessageBox();
                if (!box) return false;
                ++asked;
                AnswerMessageBox(box, answer);
                return true;
            });
        return steps;
    }
};

// A Total Commander folder (wincmd.ini, fsplugin.ini [Tovrel]) with the plugin started by the host,
// and a folder outside it from which files are dropped.
struct InstallHost {
    PrivateTemp temp;
    TcFolder tc;
    TempDir drop;
    tchost::TcHost host;

    explicit InstallHost(const std::string& ini = "[Configuration]\r\nx=1\r\n", const std::string& settings = "",
                         bool german = false, tchost::InitForm init = tchost::InitForm::Unicode) {
        tc.WriteIni(ini);
        MakeDirs(tc.Path(L"plugins"));  // the plugin base folder is Total Commander's, never created by the plugin
        std::string tovrel = "[Tovrel]\r\n" + settings;
        tchost::HostOptions options;
        options.commanderPath = tc.dir.path();
        options.init = init;
        if (german) {
            options.copyDll = true;
            WriteBytes(tc.Path(L"plugins\\wfx\\Tovrel\\Languages\\Deutsch.lng"), "[info]\ncode=de\nlanguage=Deutsch\n");
            tovrel += "Language=de\r\n";
        }
        WriteBytes(tc.Path(L"fsplugin.ini"), tovrel);
        std::wstring error;
        EXPECT_TRUE(host.Start(options, error)) << U8(error);
        host.ClearRecords();
    }

    std::string Ini() const { return ReadBytes(tc.Ini()); }
    std::wstring Plugins(const std::wstring& relative) const { return tc.Path(L"plugins\\" + relative); }
    std::wstring Drop(const std::wstring& name, const std::string& bytes) const {
        WriteBytes(drop.Path(name), bytes);
        return drop.Path(name);
    }
    std::wstring DropZip(const std::wstring& name, const std::vector<ZipItem>& items) const {
        return Drop(name, BuildZip(items));
    }
    int Put(const std::wstring& local, const std::wstring& remote = L"\\Lister\\new", int flags = 0) {
        std::optional<int> result = host.PutFile(local, remote, flags);
        EXPECT_TRUE(result.has_value()) << "FsPutFileW missing";
        return result.value_or(-1);
    }
    // The texts of the host requests of one type, in order.
    std::vector<std::wstring> Requests(int type) const {
        std::vector<std::wstring> texts;
        for (const tchost::RequestCall& call : host.requests)
            if (call.type == type) texts.push_back(call.text);
        return texts;
    }
};

}  // namespace installtest
