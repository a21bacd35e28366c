#pragma once
// Whole-file reads shared by the ini files, the plugin inspection and the language files.

#include <string>

// Reads the file (at most maxBytes of it) in one read, sharing read, write and delete with others.
// False when it cannot be opened or read; the thread's last error then tells why.
bool ReadFileBytes(const std::wstring& path, std::string& bytes, unsigned long maxBytes = 0xFFFFFFFFul);

// True when the file or folder exists (its attributes can be read).
bool PathExists(const std::wstring& path);
