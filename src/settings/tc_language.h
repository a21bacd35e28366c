#pragma once
// Total Commander's own interface language, told from the language file that wincmd.ini names.

#include <string>

struct TcLanguageRow {
    const wchar_t* suffix;  // the part of Total Commander's language file name after "wcmd_"
    const wchar_t* code;    // two-letter language code
};

extern const TcLanguageRow TcLanguageTable[45];

// The code for a [Configuration] LanguageIni value: "en" when it is empty (Total Commander's
// built-in English), the table's code for a wcmd_xxx file it knows, "" when it cannot be told.
std::wstring LanguageCodeForLanguageIni(const std::wstring& languageIni);

// The wincmd.ini that Total Commander uses, located the way Total Commander does it (the
// environment, then its registry value IniFileName, then the file beside its program).
std::wstring LocateWincmdIniForLanguage();

// Declared with the rest of the language interface in language.h:
// std::wstring TotalCommanderLanguageCode();
