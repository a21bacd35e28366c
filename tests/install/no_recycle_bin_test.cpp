// Where no recycle bin can take a file (network drives, some removable drives, files too large for
// the bin), Windows destroys it instead. The user's files (an uninstalled plugin, the clean-up of
// files of the other processor type) are then destroyed only after the user was asked (for an
// uninstall with the configuration lock let go, so that other changes go on meanwhile); the
// installer's own temporary folders go without a question.
//
// Wine keeps its recycle bin in $XDG_DATA_HOME/Trash: these cases run only in the ctest entry that
// starts this program with XDG_DATA_HOME naming a file, so that there is no recycle bin (see
// tests/tests.cmake). They are disabled in the ordinary run, and each first checks that the bin is
// really missing.

#include "config/config_lock.h"
#include "config/plugin_registration.h"
#include "install/install_fixture.h"
#include "install/leftover_files.h"
#include "settings/manager_settings.h"

#include <shellapi.h>

#include <functional>
#include <thread>

using namespace installtest;

namespace {

// True when a file moved to the recycle bin is destroyed instead (the set-up of this run).
bool RecycleBinMissing() {
    TempDir dir;
    WriteBytes(dir.Path(L"probe.txt"), "p");
    std::wstring list = dir.Path(L"probe.txt");
    list.push_back(L'\0');
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
    SHFileOperationW(&operation);
    char home[MAX_PATH] = {};
    GetEnvironmentVariableA("XDG_DATA_HOME", home, MAX_PATH);
    return !FileExistsW(dir.Path(L"probe.txt")) && std::string(home) == "/dev/null";
}

// Every question put to the user while a plugin is uninstalled, whether through the host's request
// callback or in a message box of the system: each is answered `answer`, late, after a look from
// another thread, while it is open, at whether that thread can take the configuration lock at once
// (and, when it can, after `whileOpen` ran there under that hold: another change made meanwhile).
struct OpenQuestions {
    InstallHost& setup;
    std::wstring wincmdIni;
    int answer;
    std::function<void()> whileOpen;
    std::vector<bool> lockFree;  // one per question
    std::vector<std::wstring> texts;
    TimerScript boxes;

    OpenQuestions(InstallHost& setup, int answer, std::function<void()> whileOpen = nullptr)
        : setup(setup), wincmdIni(setup.tc.Ini()), answer(answer), whileOpen(std::move(whileOpen)),
          boxes({[this] { return AnswerBox(); }, [this] { return AnswerBox(); }}, 20, 20000) {
        setup.host.onRequest = [this](const tchost::RequestCall& call) {
            if (call.type != tchost::RT_MsgYesNo) return;
            Look(call.text);
            this->setup.host.answers.push_front(tchost::RequestAnswer{this->answer == IDYES, std::nullopt});
        };
    }
    ~OpenQuestions() { setup.host.onRequest = nullptr; }
    OpenQuestions(const OpenQuestions&) = delete;
    OpenQuestions& operator=(const OpenQuestions&) = delete;

    void Look(const std::wstring& text) {
        texts.push_back(text);
        bool free = false;
        std::thread other([&] {
            ConfigLock lock(wincmdIni, 0);
            free = lock.Owned();
            if (free && whileOpen) whileOpen();
        });
        other.join();
        lockFree.push_back(free);
    }

    bool AnswerBox() {
        HWND box = FindMessageBox();
        if (!box) return false;
        Look(MessageBoxText(box));
        AnswerMessageBox(box, answer);
        return true;
    }
};

}  // namespace

TEST(NoRecycleBin, DISABLED_UninstalledFilesAreDestroyedOnlyAfterAQuestion) {
    ASSERT_TRUE(RecycleBinMissing()) << "this run has a recycle bin";
    InstallHost setup("[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Viewer\\Viewer.wlx64\r\n"
                      "1=%COMMANDER_PATH%\\plugins\\wlx\\Loose.wlx64\r\n",
                      "AskBeforeUninstall=0\r\n");
    WriteFakePe(setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64"), 0x8664);
    WriteBytes(setup.Plugins(L"wlx\\Viewer\\Viewer.ini"), "settings");
    WriteFakePe(setup.Plugins(L"wlx\\Loose.wlx64"), 0x8664);
    {
        OpenQuestions questions(setup, IDNO);
        EXPECT_EQ(setup.host.DeleteEntry(L"\\Lister\\00 Viewer"), TRUE);
        EXPECT_EQ(questions.lockFree, std::vector<bool>{true}) << "one question, asked with the lock let go";
        EXPECT_EQ(questions.texts,
                  std::vector<std::wstring>{L"The plugin \"Viewer\" was unregistered. Its files cannot go to the "
                                            L"recycle bin: there is none for their drive, or it is switched off or too "
                                            L"small for them. Delete them for good?\r\n\r\n" +
                                            setup.Plugins(L"wlx\\Viewer")});
    }
    EXPECT_EQ(FilesBelow(setup.Plugins(L"wlx\\Viewer")), (std::vector<std::wstring>{L"Viewer.ini", L"Viewer.wlx64"}))
        << "the user said No: nothing was destroyed";
    EXPECT_EQ(setup.Requests(tchost::RT_MsgOK),
              std::vector<std::wstring>{L"The plugin \"Viewer\" was unregistered, but its files are still in use. They "
                                        L"can be deleted after restarting Total Commander."})
        << "the files are still there: never \"uninstalled\"";
    EXPECT_EQ(setup.Ini(), "[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Loose.wlx64\r\n");
    {
        OpenQuestions questions(setup, IDYES);
        EXPECT_EQ(setup.host.DeleteEntry(L"\\Lister\\00 Loose"), TRUE);
        EXPECT_EQ(questions.lockFree, std::vector<bool>{true});
    }
    EXPECT_FALSE(FileExistsW(setup.Plugins(L"wlx\\Loose.wlx64"))) << "destroyed after Yes";
}

TEST(NoRecycleBin, DISABLED_AChangeMadeWhileTheQuestionIsOpenHoldsWhenTheFilesGo) {
    // While the user is asked, another change takes the lock at once: here it registers the plugin's
    // file again (as an install of it would). The Yes that follows destroys nothing that a registration
    // uses by then.
    ASSERT_TRUE(RecycleBinMissing()) << "this run has a recycle bin";
    const std::string viewer = "0=%COMMANDER_PATH%\\plugins\\wlx\\Viewer\\Viewer.wlx64\r\n";
    InstallHost setup("[ListerPlugins]\r\n" + viewer, "AskBeforeUninstall=0\r\n");
    WriteFakePe(setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64"), 0x8664);
    bool registered = false;
    std::wstring error;
    {
        OpenQuestions questions(setup, IDYES, [&] {
            TcContext context;
            registered = context.Locate(error) &&
                         RegisterPlugin(context, Lister, setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64"), L"", L"", {},
                                        error);
        });
        EXPECT_EQ(setup.host.DeleteEntry(L"\\Lister\\00 Viewer"), TRUE);
        EXPECT_EQ(questions.lockFree, std::vector<bool>{true}) << "the question came while the lock was held";
    }
    EXPECT_TRUE(registered) << U8(error);
    EXPECT_EQ(setup.Ini(), "[ListerPlugins]\r\n" + viewer) << "the change made meanwhile stays";
    EXPECT_TRUE(FileExistsW(setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64"))) << "registered again: not destroyed";
    EXPECT_EQ(setup.Requests(tchost::RT_MsgOK),
              std::vector<std::wstring>{L"The plugin \"Viewer\" was unregistered. Its files were left where they are: "
                                        L"another registered plugin uses them."});
}

TEST(NoRecycleBin, DISABLED_TheCleanUpOfUnusedFilesAsksBeforeDestroying) {
    ASSERT_TRUE(RecycleBinMissing()) << "this run has a recycle bin";
    PrivateTemp temp;
    TcFolder tc;
    tc.WriteIni("[ListerPlugins]\r\n0=%COMMANDER_PATH%\\plugins\\wlx\\Pair\\Pair.wlx\r\n");
    WriteFakePe(tc.Path(L"plugins\\wlx\\Pair\\Pair.wlx"), kMachineI386);
    WriteFakePe(tc.Path(L"plugins\\wlx\\Pair\\Pair.wlx64"), kMachineAmd64);
    SystemQuestions questions(IDNO);
    EXPECT_EQ(CollectUnusedBitnessFiles(true, nullptr, kMachineAmd64), 0u);
    EXPECT_EQ(questions.asked, 1);
    EXPECT_TRUE(FileExistsW(tc.Path(L"plugins\\wlx\\Pair\\Pair.wlx")));
}

TEST(NoRecycleBin, DISABLED_TheInstallersTemporaryFolderGoesWithoutAQuestion) {
    ASSERT_TRUE(RecycleBinMissing()) << "this run has a recycle bin";
    InstallHost setup("[Configuration]\r\nx=1\r\n", "AskBeforeInstall=0\r\nMessageAfterInstall=0\r\n");
    const std::wstring archive = setup.DropZip(L"v.zip", {{"Viewer.wlx64", PluginBytes(kTinyLister)}});
    SystemQuestions questions(IDNO);
    EXPECT_EQ(setup.Put(archive), tchost::FS_FILE_OK);
    EXPECT_EQ(questions.asked, 0);
    EXPECT_TRUE(setup.temp.Entries().empty());
    EXPECT_TRUE(FileExistsW(setup.Plugins(L"wlx\\Viewer\\Viewer.wlx64")));
}
