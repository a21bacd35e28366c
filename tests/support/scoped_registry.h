#pragma once
// Points HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE of this process at fresh keys for the scope, so a
// test neither sees nor disturbs the registry of the wine prefix that parallel tests share.

#include <windows.h>

#include <string>

class ScopedRegistry {
public:
    ScopedRegistry();
    ~ScopedRegistry();
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

    // Total Commander's IniFileName value under the redirected current user or local machine.
    void SetIniFileName(bool currentUser, const std::wstring& value);

    // A value under the redirected current user: `data` of `size` bytes, or removed with null data.
    void SetCurrentUserValue(const std::wstring& subKey, const std::wstring& name, DWORD type, const void* data,
                             DWORD size);

private:
    std::wstring base_;
    HKEY currentUser_ = nullptr;
    HKEY localMachine_ = nullptr;
};
