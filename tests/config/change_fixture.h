#pragma once
// A temporary Total Commander folder with a wincmd.ini, for the tests of registration changes.

#include "config/config_lock.h"
#include "config/plugin_records.h"
#include "config/store_error.h"
#include "config/tc_context.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

// The lines joined with CR LF, the last one too.
inline std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

// Lines of the form "kNNNNNN=vvv..." with CR LF, exactly `size` bytes in all (at least 66): settings
// that make a wincmd.ini as long as a case needs.
inline std::string PaddingLines(size_t size) {
    std::string text;
    for (int i = 0; text.size() + 64 <= size; ++i)
        text += "k" + std::to_string(100000 + i) + "=" + std::string(50, 'v') + "\r\n";
    return text + std::string(size - text.size() - 2, 'p') + "\r\n";
}

// The names of the files in a folder and below it, relative to it, sorted.
inline std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    ListFiles(folder, L"", names);
    for (std::wstring& name : names) name.erase(0, 1);  // the leading backslash
    std::sort(names.begin(), names.end());
    return names;
}

struct ChangeFixture {
    TcFolder tc;
    TcContext context;

    explicit ChangeFixture(const std::string& ini) {
        tc.WriteIni(ini);
        std::wstring error;
        EXPECT_TRUE(context.Locate(error)) << U8(error);
    }

    std::string Ini() const { return ReadBytes(tc.Ini()); }
    std::string File(const std::wstring& relative) const { return ReadBytes(tc.Path(relative)); }
    bool HasBackup() const { return FileExistsW(tc.Ini() + L".tovrel-bak"); }
    std::vector<PluginEntry> Entries(PluginType type) const { return LoadPluginEntries(context, type); }

    // The record of that name (file stem, or the file-system name) and state; fails the test when missing.
    PluginEntry Entry(PluginType type, const std::wstring& name, bool enabled = true) const {
        for (const PluginEntry& entry : Entries(type))
            if (entry.name == name && entry.enabled == enabled) return entry;
        ADD_FAILURE() << "no entry " << U8(name);
        PluginEntry none;
        none.type = type;
        return none;
    }
};

// The context of a Total Commander whose wincmd.ini is `wincmdIni`, its folder as Total Commander's.
inline TcContext ContextOf(const std::wstring& wincmdIni) {
    TcContext context;
    context.wincmdIni = wincmdIni;
    context.commanderPath = wincmdIni.substr(0, wincmdIni.find_last_of(L'\\'));
    return context;
}

// The record of that name and state; one with the name and no path when there is none.
inline PluginEntry FindEntry(const TcContext& context, PluginType type, const std::wstring& name, bool enabled) {
    for (const PluginEntry& entry : LoadPluginEntries(context, type))
        if (entry.name == name && entry.enabled == enabled) return entry;
    PluginEntry none;
    none.type = type;
    none.name = name;
    return none;
}

// The one way a change may fail while another program writes the file: it gave up, having changed
// nothing, as another program kept changing the file (the user reads that it is being changed).
inline bool SaysAnotherProgramIsChangingIt(const std::wstring& error) {
    return IsStoreFailure(error, StoreFailure::ChangedElsewhere);
}

// The configuration lock of `path` held by another thread from the construction to Release (or the
// end of the scope), as another change in the middle of its work holds it.
class LockHeldElsewhere {
public:
    explicit LockHeldElsewhere(const std::wstring& path)
        : holder_([this, path] {
              ConfigLock lock(path);
              holding_.set_value();
              released_.get_future().wait();
          }) {
        holding_.get_future().wait();
    }
    ~LockHeldElsewhere() { Release(); }
    LockHeldElsewhere(const LockHeldElsewhere&) = delete;
    LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;

    void Release() {
        if (!holder_.joinable()) return;
        released_.set_value();
        holder_.join();
    }

private:
    std::promise<void> holding_, released_;
    std::thread holder_;
};
