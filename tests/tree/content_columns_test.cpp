// Content columns end to end: the fields Total Commander asks for, their values for each kind and
// state of plugin, what the column calls may write into its buffers, and the default view.

#include "tree/content_columns.h"

#include "entry_kinds_fixture.h"

namespace {

constexpr int kNoValue = 0x7FFFFFFF;  // "no number expected" in the tables below

struct Expected {
    int type;
    std::wstring text;  // for ft_stringw
    int number = kNoValue;
};

Expected Text(const std::wstring& text) { return {tchost::ft_stringw, text}; }
Expected Number(int value) { return {tchost::ft_numeric_32, L"", value}; }
Expected Empty() { return {tchost::ft_fieldempty, L""}; }

void ExpectFields(tchost::TcHost& host, const std::wstring& path, const std::vector<Expected>& fields) {
    for (int index = 0; index < static_cast<int>(fields.size()); ++index) {
        SCOPED_TRACE(U8(path) + " field " + std::to_string(index));
        std::optional<tchost::TcHost::FieldValue> value = host.ContentGetValue(path, index, 0);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->type, fields[index].type);
        if (fields[index].type == tchost::ft_stringw) {
            EXPECT_EQ(value->AsText(), fields[index].text);
        } else if (fields[index].type == tchost::ft_numeric_32) {
            EXPECT_EQ(value->AsInt(), fields[index].number);
        } else {
            EXPECT_FALSE(value->touched);
        }
        EXPECT_FALSE(value->overrun);
    }
}

}  // namespace

TEST(ContentColumns, SupportedFields) {
    EntryKinds kinds;
    const std::pair<const char*, int> fields[] = {
        {"Status", tchost::ft_string},   {"Position", tchost::ft_numeric_32}, {"Type", tchost::ft_string},
        {"Architecture", tchost::ft_string}, {"Registered for", tchost::ft_string}, {"Path", tchost::ft_string},
        {"Version", tchost::ft_string},  {"Description", tchost::ft_string},
    };
    for (int index = 0; index < 8; ++index) {
        std::optional<tchost::TcHost::SupportedField> field = kinds.host.ContentGetSupportedField(index);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->type, fields[index].second);
        EXPECT_EQ(field->name, fields[index].first);
        EXPECT_EQ(field->units, "");
        EXPECT_TRUE(field->unitsTouched);
    }
    for (int index : {8, -1, 1000}) {
        std::optional<tchost::TcHost::SupportedField> field = kinds.host.ContentGetSupportedField(index);
        EXPECT_EQ(field->type, tchost::ft_nomorefields) << index;
        EXPECT_FALSE(field->nameTouched || field->unitsTouched) << index;
    }
}

TEST(ContentColumns, ValuesOfEachKindAndState) {
    EntryKinds kinds;
    kinds.ListAll();
    const std::wstring p = kinds.tc.dir.path() + L"\\p\\";
    ExpectFields(kinds.host, L"\\Lister\\00 Foo",
                 {Text(L"enabled"), Number(0), Text(L"Lister"), Text(L"64"), Text(L"TXT | LOG"), Text(p + L"Foo.wlx64"),
                  Text(L"1.2.3.4"), Text(L"Tiny lister")});
    // No file at all: no version, no description, architecture unknown; still enabled at its place.
    ExpectFields(kinds.host, L"\\Lister\\01 Bar",
                 {Text(L"enabled"), Number(1), Text(L"Lister"), Text(L"?"), Empty(), Text(p + L"Bar.wlx"), Empty(),
                  Empty()});
    ExpectFields(kinds.host, L"\\Lister\\02 Old32",
                 {Text(L"incompatible (32 bit only)"), Number(2), Text(L"Lister"), Text(L"32"), Empty(),
                  Text(p + L"Old32.wlx"), Empty(), Empty()});
    // Disabled: no position, whatever its inactive line remembers.
    ExpectFields(kinds.host, L"\\Lister\\Zed (off)",
                 {Text(L"disabled"), Empty(), Text(L"Lister"), Text(L"64"), Text(L"ZED"), Text(p + L"Zed.wlx")});
    // Packers have no position; extensions that differ only in letter case are shown once.
    ExpectFields(kinds.host, L"\\Packer\\Zipper",
                 {Text(L"enabled"), Empty(), Text(L"Packer"), Text(L"64"), Text(L"ZIP | 7Z")});
    ExpectFields(kinds.host, L"\\Packer\\Old (off)", {Text(L"disabled"), Empty(), Text(L"Packer"), Text(L"64"),
                                                      Text(L"RAR | ARJ")});
    ExpectFields(kinds.host, L"\\Content\\00 Info", {Text(L"enabled"), Number(0), Text(L"Content"), Text(L"64"),
                                                     Text(L"JPG")});
    ExpectFields(kinds.host, L"\\File system\\00 Net",
                 {Text(L"enabled"), Number(0), Text(L"File system"), Text(L"64"), Empty()});
    // The same plugin under "By extension" and at the root of the list view.
    ExpectFields(kinds.host, L"\\By extension\\log\\WLX Foo", {Text(L"enabled"), Number(0)});
}

TEST(ContentColumns, ListViewRootAndGermanTexts) {
    EntryKinds kinds("View=1\r\n", true);
    kinds.ListAll();
    ExpectFields(kinds.host, L"\\WDX Info", {Text(L"aktiv"), Number(0), Text(L"Inhalt")});
    ExpectFields(kinds.host, L"\\WLX Zed (aus)", {Text(L"deaktiviert"), Empty(), Text(L"Lister")});
    ExpectFields(kinds.host, L"\\WLX Old32", {Text(L"nicht kompatibel (nur 32 Bit)")});
    ExpectFields(kinds.host, L"\\WFX Net", {Text(L"aktiv"), Number(0), Text(L"Dateisystem")});
}

TEST(ContentColumns, FoldersSpecialEntriesAndUnknownNames) {
    EntryKinds kinds;
    kinds.ListAll();
    for (const wchar_t* path : {L"\\", L"\\Lister", L"\\By extension", L"\\By extension\\zip", L"\\Settings",
                                L"\\Einstellungen", L"\\Order", L"\\Lister\\..", L"\\Lister\\."})
        for (int field : {0, 1, 7})
            EXPECT_EQ(kinds.host.ContentGetValue(path, field, 0)->type, tchost::ft_fieldempty) << U8(path) << field;
    for (int field : {-1, 8, 0x7FFFFFFF})
        EXPECT_EQ(kinds.host.ContentGetValue(L"\\Lister\\00 Foo", field, 0)->type, tchost::ft_nosuchfield) << field;
    EXPECT_EQ(kinds.host.ContentGetValue(L"\\Lister\\03 Nothing", 0, 0)->type, tchost::ft_fileerror);
    // A name at the root of the grouped view is no plugin.
    EXPECT_EQ(kinds.host.ContentGetValue(L"\\Foo", 0, 0)->type, tchost::ft_fileerror);

    // The columns read the listing as it stands: a plugin registered since the last listing is not
    // there until the panel lists again.
    std::string ini = kEntryKindsIni;
    ini.insert(ini.find("[PackerPlugins]"), "3=%COMMANDER_PATH%\\p\\New.wlx\r\n");
    kinds.tc.WriteIni(ini);
    EXPECT_EQ(kinds.host.ContentGetValue(L"\\Lister\\03 New", 0, 0)->type, tchost::ft_fileerror);
    kinds.host.List(L"\\Lister");
    EXPECT_EQ(kinds.host.ContentGetValue(L"\\Lister\\03 New", 0, 0)->AsText(), L"enabled");

    // With the Settings entry hidden, its name is looked up as a plugin (and not found).
    EntryKinds hidden("ShowSettingsEntry=0\r\nShowOrderEntry=0\r\n");
    hidden.ListAll();
    EXPECT_EQ(hidden.host.ContentGetValue(L"\\Settings", 0, 0)->type, tchost::ft_fileerror);
    EXPECT_EQ(hidden.host.ContentGetValue(L"\\Order", 0, 0)->type, tchost::ft_fileerror);
}

// Every copy into the host's buffers stays inside the given size; a size too small for any value
// writes nothing and reports the field as empty instead of ending the process.
TEST(ContentColumns, SmallBuffers) {
    EntryKinds kinds;
    kinds.ListAll();
    tchost::TcHost& host = kinds.host;
    struct Case {
        int field;
        int maxlen;  // bytes
        int type;
        const wchar_t* text;  // nullptr: nothing written
    } cases[] = {
        {0, 0, tchost::ft_fieldempty, nullptr},   {0, 1, tchost::ft_fieldempty, nullptr},
        {0, -5, tchost::ft_fieldempty, nullptr},  {0, 2, tchost::ft_stringw, L""},
        {0, 3, tchost::ft_stringw, L""},          {0, 6, tchost::ft_stringw, L"en"},
        {0, 16, tchost::ft_stringw, L"enabled"},  {5, 8, tchost::ft_stringw, L"C:\\"},
        {1, 3, tchost::ft_fieldempty, nullptr},   {1, 0, tchost::ft_fieldempty, nullptr},
        {1, 4, tchost::ft_numeric_32, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("field " + std::to_string(c.field) + " maxlen " + std::to_string(c.maxlen));
        std::optional<tchost::TcHost::FieldValue> value =
            host.ContentGetValue(L"\\Lister\\00 Foo", c.field, 0, c.maxlen);
        EXPECT_EQ(value->type, c.type);
        EXPECT_FALSE(value->overrun);
        if (c.type == tchost::ft_fieldempty) {
            EXPECT_FALSE(value->touched);
        } else if (c.type == tchost::ft_stringw) {
            EXPECT_EQ(value->AsText(), c.text);
        }
    }

    // No buffer, or no name.
    auto getValue = host.exports().FsContentGetValueW;
    WCHAR name[MAX_PATH] = L"\\Lister\\00 Foo";
    EXPECT_EQ(getValue(name, 0, 0, nullptr, 100, 0), tchost::ft_fieldempty);
    EXPECT_EQ(getValue(name, 1, 0, nullptr, 100, 0), tchost::ft_fieldempty);
    int value = 0;
    EXPECT_EQ(getValue(nullptr, 0, 0, &value, sizeof(value), 0), tchost::ft_fieldempty);
    EXPECT_EQ(host.exports().FsContentGetSupportedField(0, nullptr, nullptr, 100), tchost::ft_string);

    // Field names: cut to the size, nothing at all for a size of 0 or less.
    for (int maxlen : {0, -1}) {
        std::optional<tchost::TcHost::SupportedField> field = host.ContentGetSupportedField(0, maxlen);
        EXPECT_EQ(field->type, tchost::ft_string);
        EXPECT_FALSE(field->nameTouched || field->unitsTouched || field->overrun) << maxlen;
    }
    EXPECT_EQ(host.ContentGetSupportedField(4, 1)->name, "");
    EXPECT_EQ(host.ContentGetSupportedField(4, 6)->name, "Regis");
    EXPECT_FALSE(host.ContentGetSupportedField(4, 6)->overrun);
}

TEST(ContentColumns, DefaultView) {
    const std::wstring contents = L"[=<fs>.Position]\\n[=<fs>.Status]\\n[=<fs>.Registered for]\\n[=<fs>.Version]";
    {
        EntryKinds kinds;
        for (auto view : {kinds.host.ContentGetDefaultView(), kinds.host.ContentGetDefaultViewAnsi()}) {
            ASSERT_TRUE(view);
            EXPECT_EQ(view->result, TRUE);
            EXPECT_EQ(view->contents, contents);
            EXPECT_EQ(view->headers, L"Index\\nStatus\\nRegistered for\\nVersion");
            EXPECT_EQ(view->widths, L"115,0,23,70,300,80");
            EXPECT_EQ(view->options, L"-1|1");
            EXPECT_FALSE(view->overrun);
        }
        // Cut to the size; nothing at all, and no view, for a size of 0 or less.
        for (auto view : {kinds.host.ContentGetDefaultView(5), kinds.host.ContentGetDefaultViewAnsi(5)}) {
            EXPECT_EQ(view->contents, L"[=<f");
            EXPECT_EQ(view->options, L"-1|1");
            EXPECT_FALSE(view->overrun);
        }
        for (int maxlen : {0, -3})
            for (auto view : {kinds.host.ContentGetDefaultView(maxlen), kinds.host.ContentGetDefaultViewAnsi(maxlen)}) {
                EXPECT_EQ(view->result, FALSE);
                EXPECT_FALSE(view->touched || view->overrun);
            }
    }
    {
        // German, in a code page that has the "ü" (1252 here).
        EntryKinds kinds("", true);
        EXPECT_EQ(kinds.host.ContentGetDefaultView()->headers, L"Index\\nStatus\\nRegistriert f\u00FCr\\nVersion");
        EXPECT_EQ(kinds.host.ContentGetDefaultViewAnsi()->headers, L"Index\\nStatus\\nRegistriert f\u00FCr\\nVersion");
    }
}

// In a code page without "ü" the narrow headers fall back to English rather than "Registriert fur".
TEST(ContentColumns, NarrowHeadersWithoutTheLetter) {
    const std::wstring german = L"Index\\nStatus\\nRegistriert f\u00FCr\\nVersion";
    EXPECT_EQ(NarrowViewHeaders(german, 1252), "Index\\nStatus\\nRegistriert f\xFCr\\nVersion");
    // UTF-8 as the system's code page holds it.
    EXPECT_EQ(NarrowViewHeaders(german, CP_UTF8), "Index\\nStatus\\nRegistriert f\xC3\xBCr\\nVersion");
    for (UINT codePage : {1251u, 932u, 866u})
        EXPECT_EQ(NarrowViewHeaders(german, codePage), "Index\\nStatus\\nRegistered for\\nVersion") << codePage;
    EXPECT_EQ(NarrowViewHeaders(L"Index\\nStatus\\nRegistered for\\nVersion", 1251),
              "Index\\nStatus\\nRegistered for\\nVersion");
}
