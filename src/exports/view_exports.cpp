/*
 * Forwards the host's calls to the functions of the tree that produce files, icons, column values
 * and views. Fields are addressed by their index in ContentFields, so the field list and the value
 * lookup must agree on that order. Results that are text or column settings are copied into
 * buffers the host owns, limited by the size it passes.
 */
#include "exports/view_exports.h"

#include "host_link/export_guard.h"
#include "host_link/host_buffers.h"
#include "tree/content_columns.h"
#include "tree/custom_icons.h"
#include "tree/info_page.h"

extern "C" int WINAPI FsGetFileW(WCHAR* remoteName, WCHAR* localName, int copyFlags, RemoteInfoStruct* remoteInfo) {
    // Only the target name is checked here; the remote name goes on to CopyEntryOut as it came.
    if (!localName) return FS_FILE_WRITEERROR;
    return GuardExport(FS_FILE_WRITEERROR, [&] { return CopyEntryOut(remoteName, localName, copyFlags); });
}

extern "C" int WINAPI FsExtractCustomIconW(WCHAR* RemoteName, int ExtractFlags, HICON* TheIcon) {
    return GuardExport(FS_ICON_USEDEFAULT, [&] { return ExtractEntryIcon(RemoteName, ExtractFlags, TheIcon); });
}

extern "C" int WINAPI FsContentGetSupportedField(int FieldIndex, char* FieldName, char* Units, int maxlen) {
    // The host asks for index 0, 1, 2 and so on until it gets ft_nomorefields, so this bound ends
    // its loop and also keeps the array access in range.
    if (FieldIndex < 0 || FieldIndex >= kContentFieldCount) return ft_nomorefields;
    CopyToHostBuffer(FieldName, maxlen, ContentFields[FieldIndex].name);
    // No field offers units, which is why FsContentGetValueW can ignore UnitIndex.
    CopyToHostBuffer(Units, maxlen, "");
    return ContentFields[FieldIndex].type;
}

extern "C" int WINAPI FsContentGetValueW(WCHAR* FileName, int FieldIndex, int UnitIndex, void* FieldValue, int maxlen,
                                         int flags) {
    return GuardExport(ft_fileerror, [&] { return ContentFieldValue(FileName, FieldIndex, FieldValue, maxlen); });
}

// A size of 0 or less leaves every buffer as it is and offers no view.
extern "C" BOOL WINAPI FsContentGetDefaultViewW(WCHAR* ViewContents, WCHAR* ViewHeaders, WCHAR* ViewWidths,
                                                WCHAR* ViewOptions, int maxlen) {
    if (maxlen <= 0) return FALSE;
    const ColumnView view = DefaultColumnView();
    CopyToHostBuffer(ViewContents, maxlen, view.contents);
    CopyToHostBuffer(ViewHeaders, maxlen, view.headers);
    CopyToHostBuffer(ViewWidths, maxlen, view.widths);
    CopyToHostBuffer(ViewOptions, maxlen, view.options);
    return TRUE;
}

extern "C" BOOL WINAPI FsContentGetDefaultView(char* ViewContents, char* ViewHeaders, char* ViewWidths,
                                               char* ViewOptions, int maxlen) {
    if (maxlen <= 0) return FALSE;
    return GuardExport(FALSE, [&] {
        // Built before the first buffer is written, so an exception here returns FALSE with the
        // host's buffers untouched. The headers are converted to the system's ANSI code page.
        const NarrowColumnView view = DefaultNarrowColumnView(CP_ACP);
        CopyToHostBuffer(ViewContents, maxlen, view.contents);
        CopyToHostBuffer(ViewHeaders, maxlen, view.headers.c_str());
        CopyToHostBuffer(ViewWidths, maxlen, view.widths);
        CopyToHostBuffer(ViewOptions, maxlen, view.options);
        return TRUE;
    });
}
