/*
 * Translates error strings of configuration changes into sentences through two tables.
 * ConfigErrorText first tries the string as an encoded StoreError, whose sentence FailureText
 * fills with paths and the system's reason; then it looks for a short code in kSentences; a string
 * that matches neither passes through unchanged. The language is chosen on each call, so nothing
 * here has to be refreshed when it changes.
 */
#include "host_link/error_text.h"

#include "config/file_io.h"
#include "config/store_error.h"
#include "config/string_helpers.h"
#include "config/tc_context.h"
#include "settings/language.h"

#include <windows.h>

namespace {

// What a sentence names after it, on a paragraph of its own.
enum class Names { Nothing, Subject, WincmdIni };

// The code is compared as a whole and with its case, so it must match the string the failing
// change reports letter for letter.
struct CodeSentence {
    const wchar_t* code;
    const wchar_t* german;
    const wchar_t* english;
    Names names;
};

// A code without a row here reaches the user as the bare code, so a new code needs its sentence in
// both languages.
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

// The sentence of each failure of a file of the configuration: {0} the file, {1} the system's reason,
// {2} the second path.
struct FailureSentence {
    // Selects the row; the first one with the error's failure is used.
    StoreFailure failure;
    const wchar_t* german;
    const wchar_t* english;
    // A last sentence, said only when there is a second path.
    const wchar_t* germanOther = nullptr;
    // Set together with germanOther or not at all: only the German pointer is tested before either
    // text is used.
    const wchar_t* englishOther = nullptr;
};

// No full stop follows {1}, because the reason brings its own ending: "C:\tc\wincmd.ini could not
// be read: Access is denied. (5) Nothing was changed." Rows that leave out the last two texts get
// null pointers there.
const FailureSentence kFailureSentences[] = {
    {StoreFailure::NotLocated,
     L"Die Konfigurationsdatei von Total Commander wurde nicht gefunden. Seine Einstellungen nennen diese Datei: {0}",
     L"Total Commander's configuration file was not found. Its settings name this file: {0}"},
    {StoreFailure::CannotRead, L"{0} ließ sich nicht lesen: {1} Es wurde nichts geändert.",
     L"{0} could not be read: {1} Nothing was changed."},
    {StoreFailure::CannotWrite, L"{0} ließ sich nicht zum Schreiben öffnen: {1} Es wurde nichts geändert.",
     L"{0} could not be opened for writing: {1} Nothing was changed."},
    {StoreFailure::WriteFailed,
     L"Das Schreiben von {0} ist fehlgeschlagen: {1} Die Datei ist wieder, wie sie war; es wurde nichts geändert.",
     L"Writing {0} failed: {1} The file is as it was again; nothing was changed."},
    {StoreFailure::Damaged,
     L"Das Schreiben von {0} ist fehlgeschlagen: {1} Ihr alter Inhalt ließ sich nicht zurückschreiben, die Datei ist "
     L"daher vielleicht beschädigt.",
     L"Writing {0} failed: {1} Its old text could not be put back, so the file may be damaged.",
     L" Ihr Inhalt von vor der Änderung steht in {2}.", L" Its text from before the change is in {2}."},
    {StoreFailure::ChangedElsewhere,
     L"Ein anderes Programm ändert {0} gerade (Total Commander selbst, ein Editor oder ein zweiter Total Commander). "
     L"Es wurde nichts geändert; bitte gleich noch einmal versuchen.",
     L"Another program is changing {0} right now (Total Commander itself, an editor or a second Total Commander). "
     L"Nothing was changed; please try again in a moment."},
    {StoreFailure::LockTimeout,
     L"Eine andere Änderung von {0} (in diesem oder einem zweiten Total Commander) ist nicht rechtzeitig fertig "
     L"geworden. Es wurde nichts geändert; bitte noch einmal versuchen, wenn sie beendet ist.",
     L"Another change of {0} (in this or a second Total Commander) did not end in time. Nothing was changed; please "
     L"try again once it has ended."},
    {StoreFailure::ChangeRunning,
     L"Eine andere Änderung von {0} läuft noch (in diesem oder einem zweiten Total Commander). Es wurde nichts "
     L"geändert; bitte noch einmal versuchen, wenn sie beendet ist.",
     L"Another change of {0} is still running (in this or a second Total Commander). Nothing was changed; please try "
     L"again once it has ended."},
    {StoreFailure::SameFile,
     L"{0} und {2} sind ein und dieselbe Datei unter zwei Namen; wer beide ändert, verliert eine der Änderungen. Es "
     L"wurde nichts geändert.",
     L"{0} and {2} are one and the same file under two names; changing both would lose one of the changes. Nothing "
     L"was changed."},
    {StoreFailure::CannotHold,
     L"{0} ist in einer Codepage gespeichert, die den Pfad {2} nicht darstellen kann; Total Commander könnte das "
     L"Plugin von dort nicht laden. Es wurde nichts geändert.",
     L"{0} is stored in a code page that cannot hold the path {2}, so Total Commander could not load the plugin from "
     L"there. Nothing was changed."},
    {StoreFailure::Interrupted,
     L"Eine frühere Änderung von {0} wurde mittendrin abgebrochen (Total Commander oder Windows hielt an), die Datei "
     L"ist daher vielleicht beschädigt. Ihr Inhalt von vor jener Änderung ist in {2} aufbewahrt. Jetzt wurde nichts "
     L"geändert: Vergleichen Sie die beiden Dateien, ersetzen Sie {0} durch die Kopie, falls sie beschädigt ist, und "
     L"versuchen Sie es dann noch einmal.",
     L"An earlier change of {0} was cut off in the middle (Total Commander or Windows stopped), so the file may be "
     L"damaged. Its text from before that change is kept in {2}. Nothing was changed now: compare the two files, put "
     L"the copy in place of {0} if it is damaged, and then try again."},
};

// Fills the sentence that belongs to the failure. A failure without a row falls through to the end
// and gives the path alone.
std::wstring FailureText(const StoreError& error) {
    for (const FailureSentence& sentence : kFailureSentences) {
        if (sentence.failure != error.failure) continue;
        std::wstring form = UiText(sentence.german, sentence.english);
        // Appended before the placeholders are filled, so that the {2} in it is replaced in the
        // same pass. Without a second path the sentence would name nothing.
        if (sentence.germanOther && !error.other.empty()) form += UiText(sentence.germanOther, sentence.englishOther);
        // The index is the placeholder's digit. All three are worked out even if the sentence uses
        // fewer; the unused ones are dropped.
        const std::wstring parts[] = {PlainPath(error.path), SystemReasonText(error.code), PlainPath(error.other)};
        // One pass, so that a path holding "{1}" stays as it is.
        std::wstring text;
        for (size_t i = 0; i < form.size(); ++i) {
            // Three characters must be left from i on: with "{2}" at the very end of the sentence,
            // i + 2 is the last index and still passes. The digits 0 to 2 match the three parts,
            // so another part needs a wider range here too.
            if (form[i] == L'{' && i + 2 < form.size() && form[i + 2] == L'}' && form[i + 1] >= L'0' &&
                form[i + 1] <= L'2') {
                text += parts[form[i + 1] - L'0'];
                // Together with the loop's own step this passes over all three characters of the
                // placeholder.
                i += 2;
            } else {
                text += form[i];
            }
        }
        return text;
    }
    return error.path;
}

// Whether the search succeeded is not checked: an empty path simply leaves the sentence without a
// file name under it.
std::wstring WincmdIniPath() {
    TcContext context;
    std::wstring ignored;
    context.Locate(ignored);
    return context.wincmdIni;
}

}  // namespace

std::wstring SystemText(unsigned long code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address, hence the cast of
    // a pointer to the pointer. IGNORE_INSERTS is needed because some system messages contain
    // inserts such as %1, for which no arguments are given. Language 0 leaves the choice to
    // Windows, so the reason may be in another language than the sentence around it.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    // The buffer comes from the system's local heap, so LocalFree has to release it, after the
    // text was copied.
    if (buffer) LocalFree(buffer);
    // System messages usually end in a line break, which would split the sentence they are put
    // into.
    return TrimWhitespace(text);
}

std::wstring SystemReasonText(unsigned long code) {
    std::wstring text = SystemText(code);
    const std::wstring number = L"(" + std::to_wstring(code) + L")";
    // For a code unknown to the system, say 99999, the result is "Error (99999).", so the number
    // is never lost.
    if (text.empty()) return UiText(L"Fehler ", L"Error ") + number + L".";
    if (text.back() != L'.') text += L'.';
    return text + L" " + number;
}

// An empty path stays empty, as in an error that has no second path.
std::wstring PlainPath(const std::wstring& path) { return path.empty() ? path : FullFilePath(path); }

std::wstring ConfigErrorText(const std::wstring& error, const std::wstring& subject) {
    StoreError failure;
    // Comes first because an encoded failure carries its own paths; the subject is not used for
    // it.
    if (ParseStoreError(error, failure)) return FailureText(failure);
    for (const CodeSentence& sentence : kSentences) {
        if (error != sentence.code) continue;
        const std::wstring text = UiText(sentence.german, sentence.english);
        // wincmd.ini is located only for the row that names it, so the other codes do not cause a
        // search.
        const std::wstring named = sentence.names == Names::WincmdIni ? WincmdIniPath()
                                   : sentence.names == Names::Subject ? subject
                                                                      : std::wstring();
        // With the code "not found" and the subject "Foo" the user reads the sentence, a blank
        // line and "Foo". With nothing to name, the blank line is left out too.
        return named.empty() ? text : text + L"\r\n\r\n" + named;
    }
    return error;
}
