/*
 * Creates two keys under the real current user and redirects both predefined roots of the process
 * to them until the scope ends. The setters write through the stored handles.
 */
#include "support/scoped_registry.h"

#include <gtest/gtest.h>

ScopedRegistry::ScopedRegistry() {
    // The process id keeps parallel test processes on separate keys.
    base_ = L"Software\\TovrelTest\\" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
    // Both keys, the one for the local machine too, are created under the current user, and before
    // the first redirection takes effect.
    RegCreateKeyExW(HKEY_CURRENT_USER, (base_ + L"\\cu").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &currentUser_, nullptr);
    RegCreateKeyExW(HKEY_CURRENT_USER, (base_ + L"\\lm").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &localMachine_, nullptr);
    EXPECT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, currentUser_), ERROR_SUCCESS);
    EXPECT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, localMachine_), ERROR_SUCCESS);
}

ScopedRegistry::~ScopedRegistry() {
    // The redirections end first, so that `base_` is deleted from the real current user.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(currentUser_);
    RegCloseKey(localMachine_);
    RegDeleteTreeW(HKEY_CURRENT_USER, base_.c_str());
}

void ScopedRegistry::SetIniFileName(bool currentUser, const std::wstring& value) {
    // The size includes the terminating null: "ab" takes (2 + 1) * 2 = 6 bytes.
    RegSetKeyValueW(currentUser ? currentUser_ : localMachine_, L"Software\\Ghisler\\Total Commander", L"IniFileName",
                    REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void ScopedRegistry::SetCurrentUserValue(const std::wstring& subKey, const std::wstring& name, DWORD type,
                                         const void* data, DWORD size) {
    if (!data) {
        RegDeleteKeyValueW(currentUser_, subKey.c_str(), name.c_str());
        return;
    }
    RegSetKeyValueW(currentUser_, subKey.c_str(), name.c_str(), type, data, size);
}
