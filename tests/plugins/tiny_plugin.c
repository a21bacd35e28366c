/* A plugin of the smallest kind: one exported text function, selected by TINY_KIND at build time.
 * The text is written in the active code page, at most maxlen characters plus the terminator. */
#include <windows.h>

static void CopyText(char* buffer, int maxlen, const char* text) {
    int i = 0;
    if (!buffer || maxlen <= 0) return;
    for (; text[i] && i < maxlen; ++i) buffer[i] = text[i];
    buffer[i] = 0;
}

#if TINY_KIND == 1
/* "\xE4" is a-umlaut in code page 1252: the caller converts from the active code page. */
__declspec(dllexport) void __stdcall ListGetDetectString(char* buffer, int maxlen) {
    CopyText(buffer, maxlen, "EXT=\"TXT\" | FIND(\"\xE4\")");
}
#elif TINY_KIND == 2
__declspec(dllexport) void __stdcall ContentGetDetectString(char* buffer, int maxlen) {
    CopyText(buffer, maxlen, "EXT=\"JPG\" | EXT=\"PNG\"");
}
#elif TINY_KIND == 3
__declspec(dllexport) void __stdcall FsGetDefRootName(char* buffer, int maxlen) {
    CopyText(buffer, maxlen, "Tiny FS");
}
#elif TINY_KIND == 4
__declspec(dllexport) void __stdcall ListGetDetectString(char* buffer, int maxlen) {
    (void)buffer;
    (void)maxlen;
}
#elif TINY_KIND == 5
/* A packer that can create archives (PK_CAPS_NEW | PK_CAPS_MODIFY | PK_CAPS_MULTIPLE). */
__declspec(dllexport) int __stdcall GetPackerCaps(void) { return 1 | 2 | 4; }
#else
#error "TINY_KIND selects the plugin: 1 lister, 2 content, 3 file system, 4 empty lister, 5 packer"
#endif

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
