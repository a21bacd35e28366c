#pragma once
// The small file and name operations that installing and removing plugins rest on: copying over a
// plugin file that Total Commander has loaded, copying an extracted tree, which twin a build needs, the
// processor types of a plugin's files, the recycle bin, pluginst.inf keys and a few name helpers.
//
// The decisions that depend on the build's processor type take it as `ownMachine` (defaulting to
// OwnMachineType), so the 64-bit tests cover the 32-bit build's decisions too.

#include "config/path_identity.h"
#include "config/plugin_file.h"
#include "install/install_journal.h"

#include <functional>
#include <string>
#include <vector>

// What CopyFileReplacing tells its caller on the way, so that the caller can take it back: before it
// deletes an older ".old" file that stands where the target is to be moved aside (false stops the
// copy, with the last error the hook left), and whether it moved the target aside.
struct MoveAside {
    std::function<bool(const std::wstring& old)> beforeDeletingOld;
    bool movedAside = false;
};

// Copies source over target. When the target is in use (sharing violation or access denied) it is
// moved aside to target + ".old" first; the ".old" file stays for the start-up clean-up. An older
// ".old" there is deleted first, unless it is a link or another name of a file elsewhere: then the
// copy fails. On false the thread's last error tells why, and the old target is where it was.
bool CopyFileReplacing(const std::wstring& source, const std::wstring& target, MoveAside* moveAside = nullptr);

// True when `pluginFile` (a name inside `sourceFolder`) is the other-bitness file of a pair whose
// own-bitness file lies beside it: x.wlx with x.wlx64 beside it in the 64-bit build, x.wlx64 with
// x.wlx beside it in the 32-bit build.
bool HasOwnBitnessTwin(const std::wstring& sourceFolder, const std::wstring& pluginFile,
                       unsigned short ownMachine = OwnMachineType);

// Copies the tree below sourceFolder into targetFolder (created), skipping reparse points and, with
// the OnlyOwnBitness setting, every file whose own-bitness twin lies beside it. Never stops early;
// false when some file was not copied, `failure` telling of the last one that failed.
// With a journal, every folder and file it makes or replaces is recorded there (and a file whose old
// content cannot be kept is not replaced); a target file or folder whose path is one of `leave` (as
// the copy spells it: the target folder and the tree's names) is left as it is, with all below it.
bool CopyFolderTree(const std::wstring& sourceFolder, const std::wstring& targetFolder, FileFailure& failure,
                    unsigned short ownMachine = OwnMachineType, InstallJournal* journal = nullptr,
                    const std::vector<std::wstring>& leave = {});

// Where no recycle bin can take an item (network drives, some removable drives, items too large for
// the bin) Windows destroys it instead. The user's files are destroyed only after Windows has asked
// (AskFirst); the installer's own temporary folders go without a question.
enum class IfNoRecycleBin { AskFirst, DestroyQuietly };

// Whether a recycle bin takes the file or folder, told before it is moved: not on a network,
// removable, optical or RAM drive, nor where the system has no recycle bin for the drive, nor where
// the user set the drive's bin to destroy what is deleted or to a size below the item's. A bin that
// refuses an item all the same is met by AskFirst below.
bool RecycleBinTakes(const std::wstring& path);

// Moves a file or a whole folder to the recycle bin. True when the path is gone afterwards (or was
// not there). What the system reports about the operation decides nothing: an item it could not
// move (in use), or that the user chose not to destroy, is simply still there.
bool MoveToRecycleBin(const std::wstring& path, IfNoRecycleBin ifNone);

// ".wlx" 0, ".wcx" 1, ".wdx" 2, ".wfx" 3, each also with "64" and in any case; anything else -1.
int PluginTypeFromExtension(const std::wstring& extension);

// A value of section [plugininstall] of a pluginst.inf (at most 1023 characters); "" when missing.
std::wstring ReadPluginInstallKey(const std::wstring& infPath, const wchar_t* key);

// The last component of a path, '/' read as '\' and trailing backslashes dropped.
std::wstring LastPathComponent(const std::wstring& path);

// Pieces of a list separated by blanks, commas and semicolons; empty pieces are dropped.
std::vector<std::wstring> SplitList(const std::wstring& text);

// Classifies the candidates pluginFile, pluginFile64 (when given) and the "64" twin of pluginFile
// inside sourceFolder: bitnessText becomes "32", "64", "32+64" or "?". True when this build can load
// the plugin, or when none of the files could be classified.
bool PluginBitness(const std::wstring& sourceFolder, const std::wstring& pluginFile, const std::wstring& pluginFile64,
                   std::wstring& bitnessText, unsigned short ownMachine = OwnMachineType);
