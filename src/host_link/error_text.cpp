#include "host_link/error_text.h"

#include "config/tc_context.h"
#include "settings/language.h"

namespace {

// What a sentence names after it, on a paragraph of its own.
enum class Names { Nothing, Subject, WincmdIni };

struct CodeSentence {
    const wchar_t* code;
    const wchar_t* german;
    const wchar_t* english;
    Names names;
};

const CodeSentence kSentences[] = {
    {L"wincmd.ini",
     L"Die Konfigurationsdatei von Total Commander ließ sich nicht lesen; vielleicht hält ein anderes Programm sie "
     L"geöffnet. Es wurde nichts geändert.",
     L"Total Commander's configuration file could not be read; another program may hold it open. Nothing was "
     L"changed.",
     Names::WincmdIni},
    {L"not found",
     L"Die Zeile dieses Plugins wurde in wincmd.ini nicht gefunden; die Datei wurde vielleicht inzwischen geändert. Es "
     L"wurde nichts geändert.",
     L"This plugin's line was not found in wincmd.ini; the file may have been changed meanwhile. Nothing was changed.",
     Names::Subject},
    {L"order", L"Packer-Plugins haben keine Reihenfolge: Total Commander wählt sie nach der Dateiendung.",
     L"Packer plugins have no order: Total Commander picks them by the file extension.", Names::Nothing},
    {L"detect", L"Nur Lister- und Inhalts-Plugins haben einen Erkennungsstring.",
     L"Only lister and content plugins have a detect string.", Names::Nothing},
    {L"packer", L"Nur Packer-Plugins haben Dateiendungen.", L"Only packer plugins have file extensions.", Names::Nothing},
    {L"no extension", L"Keine Dateiendung angegeben.", L"No file extension given.", Names::Nothing},
    {L"code page",
     L"wincmd.ini ist in einer Codepage gespeichert, die den Pfad des Plugins nicht darstellen kann; Total Commander "
     L"könnte es von dort nicht laden:",
     L"wincmd.ini is stored in a code page that cannot hold the plugin's path, so Total Commander could not load it "
     L"from there:",
     Names::Subject},
    {L"fsplugin.ini",
     L"Total Commander hat nicht mitgeteilt, wo seine Datei fsplugin.ini liegt, in der diese Einstellungen gespeichert "
     L"werden.",
     L"Total Commander did not say where its file fsplugin.ini lies, in which these settings are kept.", Names::Nothing},
};

std::wstring WincmdIniPath() {
    TcContext context;
    std::wstring ignored;
    context.Locate(ignored);
    return context.wincmdIni;
}

}  // namespace

std::wstring ConfigErrorText(const std::wstring& error, const std::wstring& subject) {
    for (const CodeSentence& sentence : kSentences) {
        if (error != sentence.code) continue;
        const std::wstring text = UiText(sentence.german, sentence.english);
        const std::wstring named = sentence.names == Names::WincmdIni ? WincmdIniPath()
                                   : sentence.names == Names::Subject ? subject
                                                                      : std::wstring();
        return named.empty() ? text : text + L"\r\n\r\n" + named;
    }
    return error;
}
