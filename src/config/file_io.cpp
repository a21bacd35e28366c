#include "config/file_io.h"

#include "config/win_handles.h"

bool ReadFileBytes(const std::wstring& path, std::string& bytes, unsigned long maxBytes) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD size = GetFileSize(file.Get(), nullptr);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
    if (size > maxBytes) size = maxBytes;
    bytes.assign(size, '\0');
    DWORD read = 0;
    if (size > 0 && !ReadFile(file.Get(), &bytes[0], size, &read, nullptr)) {
        DWORD error = GetLastError();
        bytes.clear();
        SetLastError(error);
        return false;
    }
    bytes.resize(read);
    return true;
}

bool PathExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
