#pragma once
// The sentences of installing and uninstalling, in the user's language: each names the file it is
// about, with its path made plain, and where the system failed, the system's own reason.

#include "host_link/error_text.h"

#include <string>
#include <vector>

struct InstallDetails;

// "Windows reports: <the system's text> (<code>)"; "Windows reports error <code>." where the system
// has no text for the code. Paths in these sentences are made plain with PlainPath (error_text.h).
std::wstring WindowsReportsText(unsigned long code);

// A step on a file that failed, as the install and its taking back report it.
enum class FileStep {
    Write,    // copying the new content into it
    KeepOld,  // keeping its present content in the temporary folder before it is replaced
    PutBack,  // giving it its old content back: the new content stays, the old is kept in `copy`
    Delete,   // deleting a file that the install made
};

struct FileFailure {
    FileStep step = FileStep::Write;
    std::wstring path;  // the file
    std::wstring copy;  // KeepOld, PutBack: where its old content is (or was to be) kept
    unsigned long code = 0;
};

std::wstring FileFailureText(const FileFailure& failure);

// What taking back a failed install could not do, for the message of the failure; "" when everything
// is as it was.
std::wstring TakeBackText(const std::vector<FileFailure>& failures);

// An install refused before anything is copied, as the place of the plugin's folder, file or twin is
// no place it may write to.
std::wstring FolderIsLinkText(const std::wstring& folder);
std::wstring FileIsLinkText(const std::wstring& file);
std::wstring FileIsConfigurationText(const std::wstring& file);

// The message after an install: "" when MessageAfterInstall is off and nothing happened that the
// user would not expect (a plugin left switched off, files of the archive left out, a registration
// taken from another plugin), which is told whatever the setting says.
std::wstring InstallReportText(const std::wstring& name, const InstallDetails& details);
