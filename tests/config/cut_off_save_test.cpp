// A change cut off at any moment of its save (the process killed, the machine gone): wincmd.ini holds
// no NUL byte, a whole copy of the file as it was before that change stays in its folder, and the next
// change does not destroy that copy. The case runs only in a ctest entry of its own (cut_off_save): it
// kills a process again and again for most of a minute.

#include "config/change_fixture.h"
#include "config/registration_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// A wincmd.ini of about `size` bytes whose lister `toggled` is switched off and on: its line stands at
// the start and [InactivePlugins] at the end, so that each change moves every byte between them and
// writes all of them anew. The long lines between are each of their own text.
std::string CutOffIni(size_t size) {
    std::string text = Lines({"[ListerPlugins]", "0=c:\\p\\other.wlx", "1=c:\\p\\toggled.wlx", "[Other]"});
    for (int i = 0; text.size() < size; ++i) {
        const std::string number = std::to_string(100000 + i);
        text += "k" + number + "=";
        for (int j = 0; j < 160; ++j) text += number;
        text += "\r\n";
    }
    return text + Lines({"[InactivePlugins]"});
}

size_t CommonPrefix(const std::string& a, const std::string& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

// Whether `file` can be what a save of `after` over `before`, in place from the start, left when it was
// cut off: the bytes of `after` up to some point, those of `before` from there to its end, and NUL
// bytes up to the length of `after` where the save had made the file longer first.
bool CutOffFrom(const std::string& file, const std::string& before, const std::string& after) {
    const size_t written = CommonPrefix(file, after);
    if (written > before.size() || file.size() < before.size()) return false;
    if (file.compare(written, before.size() - written, before, written, std::string::npos) != 0) return false;
    for (size_t i = before.size(); i < file.size(); ++i)
        if (file[i] != '\0') return false;
    return true;
}

// Whether a file in the folder holds these bytes, for each of the texts.
std::vector<bool> FilesHolding(const std::wstring& folder, const std::vector<const std::string*>& texts) {
    std::vector<std::wstring> files;
    ListFiles(folder, L"", files);
    std::vector<bool> held(texts.size(), false);
    for (const std::wstring& file : files) {
        const FileStamp stamp = QueryFileStamp(folder + file);
        bool sized = false;  // only a file of one of the sizes is read
        for (const std::string* text : texts) sized = sized || stamp.size == text->size();
        if (!sized) continue;
        const std::string bytes = ReadBytes(folder + file);
        for (size_t i = 0; i < texts.size(); ++i) held[i] = held[i] || bytes == *texts[i];
    }
    return held;
}

// Waits `microseconds` on the spot: a save of a few megabytes takes a millisecond or two.
void Pause(unsigned microseconds) {
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const unsigned long long ticks = static_cast<unsigned long long>(frequency.QuadPart) * microseconds / 1000000;
    do QueryPerformanceCounter(&now);
    while (static_cast<unsigned long long>(now.QuadPart - start.QuadPart) < ticks);
}

void EmptyFolder(const std::wstring& folder) {
    std::vector<std::wstring> files;
    ListFiles(folder, L"", files);
    for (const std::wstring& file : files) {
        SetFileAttributesW((folder + file).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW((folder + file).c_str());
    }
}

}  // namespace

// A process switches one lister off and on, again and again, and is ended (TerminateProcess, as a
// crash or kill -9) at a random moment: of its changes as a whole in some rounds, and in the others
// of the save of one of its first two changes, once wincmd.ini is seen to be written. The file is then
// either one of the two states it moves between, or a save of one over the other cut off part-way:
// then a whole copy of the state before that save is in the folder, and still is once the next change
// (another lister switched off) has been made, whether that change is refused or saved. After a round
// that left the file whole, the next change leaves a whole copy of an earlier state too.
TEST(CutOffSave, DISABLED_AChangeCutOffAtAnyMomentLeavesAWholeCopyOfTheFileBefore) {
    TempDir dir;
    const std::wstring ini = dir.Path(L"wincmd.ini");
    const TcContext context = ContextOf(ini);
    const std::string on = CutOffIni(8 << 20);
    WriteBytes(ini, on);
    const PluginEntry toggled = FindEntry(context, Lister, L"toggled", true);
    const PluginEntry other = FindEntry(context, Lister, L"other", true);
    ASSERT_FALSE(toggled.rawPath.empty() || other.rawPath.empty());
    // The two states byte for byte, and how long a change takes here.
    std::wstring error;
    ULONGLONG since = GetTickCount64();
    ASSERT_TRUE(SetPluginEnabled(context, toggled, false, error)) << U8(error);
    const std::string off = ReadBytes(ini);
    ASSERT_TRUE(SetPluginEnabled(context, toggled, true, error)) << U8(error);
    ASSERT_EQ(ReadBytes(ini), on);
    const DWORD pair = static_cast<DWORD>(std::max<ULONGLONG>(GetTickCount64() - since, 2));

    const unsigned seed = GetTickCount();
    std::mt19937 random(seed);
    // The child counts its changes through the semaphore: one more as each begins.
    const std::wstring begins = L"Local\\tovrel-test-begins-" + std::to_wstring(GetCurrentProcessId());
    ScopedEnv childIni(L"TOVREL_CHILD_INI", ini.c_str()), childBegins(L"TOVREL_CHILD_BEGINS", begins.c_str());
    int rounds = 0, cut = 0, withNul = 0, noCopyAfterKill = 0, noCopyAfterNext = 0, otherFailures = 0;
    std::string firstLoss;
    since = GetTickCount64();
    for (; rounds < 100 && GetTickCount64() - since < 45000; ++rounds) {
        EmptyFolder(dir.path());
        WriteBytes(ini, on);
        HANDLE changes = CreateSemaphoreW(nullptr, 0, 1 << 20, begins.c_str());
        ASSERT_NE(changes, nullptr);
        const bool inSave = random() % 5 != 0;
        const int change = 1 + static_cast<int>(random() % 2);  // off, or on again
        const DWORD delay = inSave ? random() % 700 : random() % (2 * pair);  // microseconds, or milliseconds
        bool began = true;
        {
            ChildCase child("CutOffSaveChild.DISABLED_SwitchesOneListerOffAndOnUntilEnded");
            for (int i = 0; began && i < (inSave ? change : 1); ++i)
                began = WaitForSingleObject(changes, 30000) == WAIT_OBJECT_0;
            if (began && inSave) {
                // The change has begun; its save begins when the file's stamp moves.
                const FileStamp left = QueryFileStamp(ini);
                for (const ULONGLONG waited = GetTickCount64();
                     SameStamp(left, QueryFileStamp(ini)) && GetTickCount64() - waited < 10000;) {
                }
            }
            if (began && inSave) Pause(delay);
            if (began && !inSave) Sleep(delay);
            child.End();
            CloseHandle(changes);
        }
        ASSERT_TRUE(began) << "the child did not begin its changes";

        const std::string file = ReadBytes(ini);
        if (file.find('\0') != std::string::npos) ++withNul;
        const bool whole = file == on || file == off;
        cut += whole ? 0 : 1;
        // The state before the save that was cut off; either where the file cannot tell, or where it
        // was not cut off.
        const bool fromOn = !whole && CutOffFrom(file, on, off), fromOff = !whole && CutOffFrom(file, off, on);
        auto copied = [&] {
            const std::vector<bool> copies = FilesHolding(dir.path(), {&on, &off});
            return ((fromOn || !fromOff) && copies[0]) || ((fromOff || !fromOn) && copies[1]);
        };
        const std::string when = inSave ? "in the save of change " + std::to_string(change) + ", " +
                                              std::to_string(delay) + " us after it began"
                                        : std::to_string(delay) + " ms after the changes began";
        const std::string state = whole ? "whole" : fromOn ? "cut off from on" : fromOff ? "cut off from off" : "cut";
        const std::string what = "round " + std::to_string(rounds) + " (" + when + "): wincmd.ini " +
                                 std::to_string(file.size()) + " bytes, " + state;
        if (!whole) printf("%s\n", what.c_str());
        if (!whole && !copied()) {
            ++noCopyAfterKill;
            if (firstLoss.empty()) firstLoss = what + ", no whole copy after the kill";
        }
        // The next change either goes on, or finds the copy that the cut-off save left and stops,
        // having written nothing, to say where it keeps that copy.
        const bool saved = SetPluginEnabled(context, other, false, error);
        if (!saved && !IsStoreFailure(error, StoreFailure::Interrupted) && ++otherFailures <= 3)
            ADD_FAILURE() << what << ": the next change failed: " << U8(error);
        if (!saved && ReadBytes(ini) != file && ++otherFailures <= 3) ADD_FAILURE() << what << ": it wrote nonetheless";
        if (!copied()) {
            ++noCopyAfterNext;
            if (firstLoss.empty())
                firstLoss = what + ", no whole copy after the next change (" + (saved ? "saved" : U8(error)) + ")";
        }
    }
    printf("%d rounds (seed %u, a change off and on %lu ms): %d cut off, %d with NUL bytes in wincmd.ini; no whole "
           "copy of the state before in %d right after the kill, in %d after the next change\n",
           rounds, seed, static_cast<unsigned long>(pair), cut, withNul, noCopyAfterKill, noCopyAfterNext);
    EXPECT_EQ(withNul, 0) << "rounds that left NUL bytes in wincmd.ini";
    EXPECT_EQ(noCopyAfterKill, 0) << "rounds that left no whole copy: " << firstLoss;
    EXPECT_EQ(noCopyAfterNext, 0) << "rounds whose next change left no whole copy: " << firstLoss;
}

// The process of the case above: the lister switched off and on until it is ended (at most a minute),
// counting each change through the semaphore as it begins.
TEST(CutOffSaveChild, DISABLED_SwitchesOneListerOffAndOnUntilEnded) {
    const std::wstring ini = EnvText(L"TOVREL_CHILD_INI"), begins = EnvText(L"TOVREL_CHILD_BEGINS");
    ASSERT_FALSE(ini.empty() || begins.empty());
    const TcContext context = ContextOf(ini);
    PluginEntry toggled;  // what a change needs of the record, without a reading of the file
    toggled.type = Lister;
    toggled.name = L"toggled";
    toggled.rawPath = L"c:\\p\\toggled.wlx";
    HANDLE changes = OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, begins.c_str());
    ASSERT_NE(changes, nullptr);
    for (const ULONGLONG since = GetTickCount64(); GetTickCount64() - since < 60000;) {
        for (bool enable : {false, true}) {
            std::wstring error;
            ReleaseSemaphore(changes, 1, nullptr);
            ASSERT_TRUE(SetPluginEnabled(context, toggled, enable, error)) << U8(error);
        }
    }
    CloseHandle(changes);
}
