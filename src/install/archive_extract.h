#pragma once
// Unpacking a plugin archive with Windows' own tar.exe into a fresh temporary folder.

#include <windows.h>

#include <string>

constexpr DWORD kExtractTimeoutMs = 120000;

// The user's temporary folder + "TovrelWfx-" + Data1, Data2 and Data3 of a fresh GUID in upper-case
// hexadecimal (8, 4 and 4 digits). The folder is not created here.
std::wstring NewExtractionFolderPath();

// tar.exe in the system folder; never the current folder's or the host's.
std::wstring SystemTarPath();

// Runs `application` with `commandLine` hidden, without a console (so a console program starts no
// console host), and waits up to timeoutMs for it. Returns its exit code; -1 when it did not start,
// and non-zero when its code cannot be read (STILL_ACTIVE after the time-out). The program runs in a
// job with every process it starts: whatever of it still runs when it ends or times out is ended and
// waited for before this returns, so that nothing writes into its output folder any more and nothing
// outlives the call.
long RunHiddenAndWait(const std::wstring& application, const std::wstring& commandLine, DWORD timeoutMs);

// "tar.exe -xf "<archive>" -C "<folder>"" run from the system folder; its exit code as above.
long ExtractArchive(const std::wstring& archive, const std::wstring& folder, DWORD timeoutMs = kExtractTimeoutMs);
