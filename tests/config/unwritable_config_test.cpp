/*
 * Runs the operations that change the plugin configuration against files that cannot be written,
 * read or found, and against unknown plugin types. An operation is a callable over a context, a
 * set of records and an error text, so that one loop can drive many of them. A fixture is built
 * first and its records are read while the files are still accessible; then a file is locked or
 * deleted, the operation has to fail with the matching message, and the files are compared with
 * what they held. Where a lock was the cause, the same call is repeated without it and must
 * succeed, which shows that nothing else stood in the way.
 */
#include "config/store_error.h"
#include "config/packer_extensions.h"
#include "config/plugin_order.h"
#include "config/plugin_registration.h"
#include "config/registration_changes.h"
#include "config/string_helpers.h"
#include "config/change_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The last section holds a disabled lister. The third field of such a line is the key the plugin
// is stored under: a number here, an extension for a packer, a name for a file-system plugin.
// There are two file-system plugins so that moving G to position 0 has something to pass.
const std::string kIni = Lines({"[ListerPlugins]", "0=c:\\a.wlx", "1=c:\\b.wlx", "[PackerPlugins]", "zip=c:\\x.wcx",
                                "[FileSystemPlugins]", "F=c:\\f.wfx", "G=c:\\g.wfx", "[InactivePlugins]",
                                "ListerPlugins;c:\\d.wlx;0;="});

// Every record of the fixture, taken before the operations run.
struct Records {
    // These are the program's view of the configuration at one moment. Entry hands out copies, so
    // an operation cannot alter them and the same record serves a second attempt.
    std::vector<PluginEntry> all;
    explicit Records(const ChangeFixture& f) {
        for (PluginType type : {Lister, Packer, Content, FileSystem})
            for (PluginEntry& entry : f.Entries(type)) all.push_back(std::move(entry));
    }
    // All three values must match, because one plugin can be stored as enabled and as disabled at
    // once, as a.wlx is in one fixture below. The name is the file's stem for a lister or packer
    // (a for c:\a.wlx) and the key for a file-system plugin (F).
    PluginEntry Entry(PluginType type, const std::wstring& name, bool enabled = true) const {
        for (const PluginEntry& entry : all)
            if (entry.type == type && entry.name == name && entry.enabled == enabled) return entry;
        // The fatal assertions of GoogleTest return without a value and cannot be used in a
        // function that returns one. The test is marked as failed and goes on with an empty entry.
        ADD_FAILURE() << "no entry " << U8(name);
        return PluginEntry();
    }
};

using Operation = std::function<bool(const TcContext&, const Records&, std::wstring&)>;

// The name appears in the failure messages, since the loops run all operations through the same
// few lines.
struct Named {
    const char* name;
    Operation run;
};

// Each callable looks up its record when it runs, not when the list is built, so the list can
// exist before any fixture does. Enabling asks for the disabled entry d explicitly; the other
// lookups take the default, an enabled one. Registering needs no record.
std::vector<Named> EveryOperation() {
    return {
        {"disable", [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(Lister, L"a"), false, e); }},
        {"enable", [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(Lister, L"d", false), true, e); }},
        {"remove", [](const TcContext& c, const Records& r, std::wstring& e) { return RemovePluginEntries(c, r.Entry(Packer, L"x"), e); }},
        {"path style", [](const TcContext& c, const Records& r, std::wstring& e) { return SetPathStyle(c, r.Entry(FileSystem, L"F"), false, e); }},
        {"detect", [](const TcContext& c, const Records& r, std::wstring& e) { return SetDetectString(c, r.Entry(Lister, L"b"), L"x", e); }},
        {"extensions", [](const TcContext& c, const Records& r, std::wstring& e) { return SetPackerExtensions(c, r.Entry(Packer, L"x"), {L"rar"}, {}, e); }},
        {"move", [](const TcContext& c, const Records& r, std::wstring& e) { return MovePlugin(c, r.Entry(FileSystem, L"G"), 0, e); }},
        {"register", [](const TcContext& c, const Records& r, std::wstring& e) { return RegisterPlugin(c, Content, L"c:\\n.wdx", L"", L"", {}, e); }},
    };
}

}  // namespace

TEST(RegistrationChanges, ReportTheSaveMessageAndLeaveAnUnwritableFileAlone) {
    for (const Named& op : EveryOperation()) {
        // The successful run at the end of the loop body changes the file, so each operation needs
        // a fixture of its own.
        ChangeFixture f(kIni);
        const Records records(f);
        std::wstring error;
        {
            // The lock is held in a block of its own, so that it is released before the file is
            // compared and the operation is tried again.
            WriteLock lock(f.tc.Ini());
            EXPECT_FALSE(op.run(f.context, records, error)) << op.name;
        }
        EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotWrite, f.tc.Ini(), 32})) << op.name;
        EXPECT_EQ(f.Ini(), kIni) << op.name;
        // The records taken at the start still fit, because the failed attempt has left the file
        // as it was.
        EXPECT_TRUE(op.run(f.context, records, error)) << op.name << " succeeds once the file can be written";
    }
}

TEST(RegistrationChanges, ReportAWincmdIniThatCannotBeLoaded) {
    for (const Named& op : EveryOperation()) {
        ChangeFixture f(kIni);
        const Records records(f);
        // The file goes after the records are read; without it the operations would have no
        // entries to work on.
        DeleteFileW(f.tc.Ini().c_str());
        std::wstring error;
        EXPECT_FALSE(op.run(f.context, records, error)) << op.name;
        // The message is the bare file name here, not a token made by StoreErrorToken with a path
        // in it.
        EXPECT_EQ(error, L"wincmd.ini") << op.name;
        // An operation that took a missing file for an empty one would create it when saving.
        EXPECT_FALSE(FileExistsW(f.tc.Ini())) << op.name;
    }
}

// A record whose type names no section cannot be changed anywhere: every operation says so with the
// same token and writes nothing.
TEST(RegistrationChanges, AnswerAnUnknownPluginTypeWithNotFound) {
    ChangeFixture f(kIni);
    // The cast makes a value that is no named plugin type, as a damaged or foreign record could
    // hold.
    for (PluginType unknown : {NoPluginType, static_cast<PluginType>(4)}) {
        PluginEntry entry;
        entry.type = unknown;
        entry.name = L"a";
        entry.rawPath = L"c:\\a.wlx";
        // The first unknown type comes as an enabled record and the second as a disabled one, so
        // that both ways of looking for a plugin meet a type without a section.
        entry.enabled = unknown == NoPluginType;
        using Attempt = std::function<bool(std::wstring&)>;
        // The callables hold references to the entry of this round, so the array is built inside
        // the loop and must not outlive it.
        const std::pair<const char*, Attempt> attempts[] = {
            {"disable", [&](std::wstring& e) { return SetPluginEnabled(f.context, entry, false, e); }},
            {"enable", [&](std::wstring& e) { return SetPluginEnabled(f.context, entry, true, e); }},
            {"remove", [&](std::wstring& e) { return RemovePluginEntries(f.context, entry, e); }},
            {"path style", [&](std::wstring& e) { return SetPathStyle(f.context, entry, true, e); }},
            {"detect", [&](std::wstring& e) { return SetDetectString(f.context, entry, L"x", e); }},
            {"extensions", [&](std::wstring& e) { return SetPackerExtensions(f.context, entry, {L"zip"}, {}, e); }},
            {"move", [&](std::wstring& e) { return MovePlugin(f.context, entry, 0, e); }},
            {"register", [&](std::wstring& e) { return RegisterPlugin(f.context, unknown, L"c:\\n.wlx", L"N", L"", {L"zip"}, e); }},
        };
        for (const auto& attempt : attempts) {
            // A starting text makes it visible when an operation returns false without setting a
            // message.
            std::wstring error = L"untouched";
            EXPECT_FALSE(attempt.second(error)) << attempt.first << " " << unknown;
            EXPECT_EQ(error, L"not found") << attempt.first << " " << unknown;
        }
    }
    EXPECT_EQ(f.Ini(), kIni);
    // The refusal comes before any save is begun, so not even a backup of the file is made.
    EXPECT_FALSE(f.HasBackup());
}

// A change that has saved one file and then cannot write the next puts the first back as it was, so
// that the configuration is afterwards exactly as before: never a plugin enabled and disabled at
// once, nor one registered nowhere. [InactivePlugins] lives in a file of its own here; each change
// moves lines between it and wincmd.ini, and the file saved second is held open by another program.
TEST(RegistrationChanges, AFailureOnALaterFilePutsBackTheFilesSavedBefore) {
    const std::string ini = Lines({"[ListerPlugins]", "0=c:\\a.wlx", "[PackerPlugins]", "zip=c:\\x.wcx",
                                   "[FileSystemPlugins]", "F=c:\\f.wfx", "[InactivePlugins]",
                                   "RedirectSection=inactive.ini"});
    // The last line repeats a.wlx, which wincmd.ini lists as enabled. Removing that plugin
    // therefore has to change both files, which the last case relies on.
    const std::string inactive = Lines({"[InactivePlugins]", "ListerPlugins;c:\\d.wlx;0;=", "PackerPlugins;c:\\y.wcx;rar;=",
                                        "FileSystemPlugins;c:\\g.wfx;G;=", "ListerPlugins;c:\\a.wlx;1;="});
    struct Case {
        const char* what;
        // The held file must be the one saved second, or the failure would come before there is
        // anything to put back. Enabling adds the line to wincmd.ini first and then takes it out
        // of inactive.ini; disabling goes the other way. In both directions the new line is stored
        // before the old one is dropped.
        bool inactiveFileHeld;  // else wincmd.ini is held
        Operation run;
    };
    // Switching the packer from zip to 7z behaves like disabling: zip has to be stored as inactive
    // before wincmd.ini loses it.
    const Case cases[] = {
        {"enable a lister", true, [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(Lister, L"d", false), true, e); }},
        {"enable a packer", true, [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(Packer, L"y", false), true, e); }},
        {"enable a file-system plugin", true, [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(FileSystem, L"G", false), true, e); }},
        {"disable a lister", false, [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(Lister, L"a"), false, e); }},
        {"disable a file-system plugin", false, [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(FileSystem, L"F"), false, e); }},
        {"switch a packer's extensions", false, [](const TcContext& c, const Records& r, std::wstring& e) { return SetPackerExtensions(c, r.Entry(Packer, L"x"), {L"7z"}, {L"zip"}, e); }},
        {"remove a lister", true, [](const TcContext& c, const Records& r, std::wstring& e) { return RemovePluginEntries(c, r.Entry(Lister, L"a"), e); }},
    };
    for (const Case& c : cases) {
        ChangeFixture f(ini);
        WriteBytes(f.tc.Path(L"inactive.ini"), inactive);
        // The records must be read after inactive.ini is written, as the disabled entries come
        // from there.
        const Records records(f);
        const std::wstring held = c.inactiveFileHeld ? f.tc.Path(L"inactive.ini") : f.tc.Ini();
        std::wstring error;
        {
            WriteLock lock(held);
            EXPECT_FALSE(c.run(f.context, records, error)) << c.what;
        }
        // The message names the file that could not be written, not the one that was saved and put
        // back.
        EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotWrite, held, 32})) << c.what;
        EXPECT_EQ(f.Ini(), ini) << c.what;
        EXPECT_EQ(f.File(L"inactive.ini"), inactive) << c.what;
        EXPECT_TRUE(c.run(f.context, records, error)) << c.what << " succeeds once the file can be written";
        // At least one of the two files must differ now. Otherwise the comparisons above would
        // also hold for an operation that does nothing.
        EXPECT_NE(f.Ini() + f.File(L"inactive.ini"), ini + inactive) << c.what;
    }
}

// [InactivePlugins] redirected to a file that another program holds open without sharing: every change
// that reads or writes inactive lines fails with that file's message and writes nothing, rather than
// taking wincmd.ini's own [InactivePlugins] for it (switching on would change nothing and succeed,
// switching off would write the line where Total Commander never reads it, again at every try). The
// same for [DisabledPlugins]. Once the file can be read, each change succeeds.
TEST(RegistrationChanges, AnInactiveFileThatCannotBeReadFailsTheChangeAndWritesNothing) {
    // Two sections are redirected, each to its own file, so that the cases can block either one
    // while the rest of the configuration stays readable.
    const std::string ini = Lines({"[ListerPlugins]", "0=c:\\a.wlx", "[PackerPlugins]", "zip=c:\\x.wcx", "[ContentPlugins]",
                                   "0=c:\\c.wdx", "[FileSystemPlugins]", "F=c:\\f.wfx", "[InactivePlugins]",
                                   "RedirectSection=inactive.ini", "[DisabledPlugins]", "RedirectSection=disabled.ini"});
    const std::string inactive = Lines({"[InactivePlugins]", "ListerPlugins;c:\\d.wlx;0;=", "PackerPlugins;c:\\y.wcx;rar;=",
                                        "FileSystemPlugins;c:\\g.wfx;G;=", "ContentPlugins;c:\\e.wdx;0;="});
    const std::string disabled = Lines({"[DisabledPlugins]", "ListerPlugins;c:\\h.wlx;0;="});
    struct Case {
        const char* what;
        // A name inside the fixture's folder; the full path is made in the loop, where the folder
        // is known.
        const wchar_t* held;
        Operation run;
    };
    // The list mixes changes to disabled entries with changes to enabled ones. Disabling a.wlx
    // starts from a line in wincmd.ini, yet it fails as well, because its new line belongs in the
    // file that cannot be read.
    const Case cases[] = {
        {"enable a lister", L"inactive.ini", [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(Lister, L"d", false), true, e); }},
        {"disable a lister", L"inactive.ini", [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(Lister, L"a"), false, e); }},
        {"enable a packer", L"inactive.ini", [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(Packer, L"y", false), true, e); }},
        {"disable a packer", L"inactive.ini", [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(Packer, L"x"), false, e); }},
        {"enable a file-system plugin", L"inactive.ini", [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(FileSystem, L"G", false), true, e); }},
        {"disable a file-system plugin", L"inactive.ini", [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(FileSystem, L"F"), false, e); }},
        {"remove a plugin", L"inactive.ini", [](const TcContext& c, const Records& r, std::wstring& e) { return RemovePluginEntries(c, r.Entry(Lister, L"d", false), e); }},
        {"store the paths absolute", L"inactive.ini", [](const TcContext& c, const Records& r, std::wstring& e) { return SetPathStyle(c, r.Entry(Lister, L"d", false), false, e); }},
        {"store a detect string", L"inactive.ini", [](const TcContext& c, const Records& r, std::wstring& e) { return SetDetectString(c, r.Entry(Content, L"e", false), L"x", e); }},
        {"switch a packer's extensions", L"inactive.ini", [](const TcContext& c, const Records& r, std::wstring& e) { return SetPackerExtensions(c, r.Entry(Packer, L"x"), {L"7z"}, {L"zip"}, e); }},
        {"enable a lister of [DisabledPlugins]", L"disabled.ini", [](const TcContext& c, const Records& r, std::wstring& e) { return SetPluginEnabled(c, r.Entry(Lister, L"h", false), true, e); }},
    };
    for (const Case& c : cases) {
        ChangeFixture f(ini);
        WriteBytes(f.tc.Path(L"inactive.ini"), inactive);
        WriteBytes(f.tc.Path(L"disabled.ini"), disabled);
        const Records records(f);
        std::wstring error;
        // Two attempts show that a failure leaves nothing behind that a second one could add to.
        // The file is held anew in each round and released at its end, so it can be compared
        // afterwards.
        for (int attempt = 0; attempt < 2; ++attempt) {
            HeldFile held(f.tc.Path(c.held));
            EXPECT_FALSE(c.run(f.context, records, error)) << c.what;
        }
        // The failure is one of reading, unlike under WriteLock above, where the operations get as
        // far as saving.
        EXPECT_EQ(error, StoreErrorToken({StoreFailure::CannotRead, f.tc.Path(c.held), 32})) << c.what;
        EXPECT_EQ(f.Ini(), ini) << c.what;
        EXPECT_EQ(f.File(L"inactive.ini"), inactive) << c.what;
        EXPECT_EQ(f.File(L"disabled.ini"), disabled) << c.what;
        // Without a backup it is certain that no save was begun, not just that the contents were
        // put back.
        EXPECT_FALSE(f.HasBackup()) << c.what;
        EXPECT_TRUE(c.run(f.context, records, error)) << c.what << " succeeds once the file can be read: " << U8(error);
    }
}
