/*
 * Locates the plugin DLLs beside the test program, copies them and patches a file's machine type.
 * A failed ASSERT leaves only the helper, so the calling test goes on.
 */
#include "support/tiny_plugins.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

const wchar_t kTinyLister[] = L"tinylister.wlx64";
const wchar_t kTinyContent[] = L"tinycontent.wdx64";
const wchar_t kTinyFs[] = L"tinyfs.wfx64";
const wchar_t kTinyEmpty[] = L"tinyempty.wlx64";
const wchar_t kTinyPacker[] = L"tinypacker.wcx64";

std::wstring TinyPluginPath(const wchar_t* fileName) { return ProgramFolder() + L"\\" + fileName; }

void CopyTinyPlugin(const wchar_t* fileName, const std::wstring& target) {
    size_t sep = target.find_last_of(L"\\/");
    if (sep != std::wstring::npos) MakeDirs(target.substr(0, sep));
    ASSERT_TRUE(CopyFileW(TinyPluginPath(fileName).c_str(), target.c_str(), FALSE))
        << U8(fileName) << " -> " << U8(target) << " (" << GetLastError() << ")";
}

void SetPeMachine(const std::wstring& path, unsigned short machine) {
    std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 64u);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // The little-endian number at byte 60 tells where the PE signature starts, and the machine
    // type follows its 4 bytes. With 128 there, 0x8664 is written as 0x64 at 132 and 0x86 at 133.
    size_t offset = b[60] | (b[61] << 8) | (b[62] << 16) | (static_cast<size_t>(b[63]) << 24);
    ASSERT_LT(offset + 6, bytes.size());
    bytes[offset + 4] = static_cast<char>(machine & 0xFF);
    bytes[offset + 5] = static_cast<char>(machine >> 8);
    WriteBytes(path, bytes);
}
