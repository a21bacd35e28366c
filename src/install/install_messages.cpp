/*
 * Builds the German or English texts of an install as strings and neither shows anything nor
 * touches a file. Text flows along two paths. A failed file step goes through FileFailureText,
 * which adds the system's reason from WindowsReportsText, and TakeBackText stacks such texts for
 * what could not be undone. A finished install goes through InstallReportText, which reads the
 * filled InstallDetails and joins one paragraph for each thing worth telling. Helpers with nothing
 * to say return an empty string, and the joining code tests for that before it adds a paragraph
 * break.
 */
#include "install/install_messages.h"

#include "config/file_io.h"
#include "config/string_helpers.h"
#include "install/install_plugin.h"
#include "settings/language.h"
#include "settings/manager_settings.h"
#include "tree/listings.h"

#include <windows.h>

namespace {

const wchar_t kParagraph[] = L"\r\n\r\n";

// A lead sentence and the paths it names, one a line.
std::wstring Listed(const std::wstring& lead, const std::vector<std::wstring>& paths) {
    std::wstring text = lead + L"\r\n";
    // The break goes before each path, so the text ends without one and the caller can append its
    // own paragraph. Two paths give the lead, a blank line, then path one and path two on lines of
    // their own.
    for (const std::wstring& path : paths) text += L"\r\n" + PlainPath(path);
    return text;
}

// Covers one reason at a time, since each reason needs its own lead sentence. Paths keep the order
// they have in `left`.
std::wstring LeftPlacesText(const std::vector<LeftPlace>& left, LeftBecause because) {
    std::vector<std::wstring> paths;
    for (const LeftPlace& place : left)
        if (place.because == because) paths.push_back(place.path);
    // Without this a lead sentence would announce files and then list none.
    if (paths.empty()) return std::wstring();
    switch (because) {
        case LeftBecause::OtherPlugin:
            return Listed(UiText(L"Der Ordner wird mit einem anderen angemeldeten Plugin geteilt; diese Dateien des "
                                 L"Archivs waren dort schon vorhanden und blieben, wie sie waren:",
                                 L"The folder is shared with another registered plugin; these files of the archive "
                                 L"were there already and were left as they were:"),
                          paths);
        case LeftBecause::Configuration:
            return Listed(UiText(L"Diese Dateien des Archivs wurden nicht kopiert: Ihre Plätze im Ordner des Plugins "
                                 L"gehören zur Konfiguration von Total Commander (wincmd.ini, die Dateien, in die Abschnitte "
                                 L"von wincmd.ini umgeleitet sind, deren Sicherungen, fsplugin.ini), die eine "
                                 L"Installation nie überschreibt:",
                                 L"These files of the archive were not copied: their places in the plugin's folder "
                                 L"belong to Total Commander's configuration (wincmd.ini, the files its sections are "
                                 L"redirected to, their backups, fsplugin.ini), which an install never writes over:"),
                          paths);
        case LeftBecause::Link:
            return Listed(UiText(L"Diese Dateien des Archivs wurden nicht kopiert: Ihre Plätze im Ordner des Plugins "
                                 L"nehmen Verknüpfungen zu anderen Orten ein oder Dateien, die anderswo noch einen "
                                 L"Namen haben (Hardlinks), durch die eine Installation nie schreibt:",
                                 L"These files of the archive were not copied: their places in the plugin's folder are "
                                 L"taken by links to other places, or by files that also have another name elsewhere "
                                 L"(hard links), which an install never writes through:"),
                          paths);
    }
    // Reached only for a reason that has no case above; the empty text makes the report skip it.
    return std::wstring();
}

// The first entry decides the form for the whole list, so root names and extensions must not be
// mixed. InstallPlugin keeps to that: it fills the list from TakenRootName for a file system
// plugin or from TakenPackerExtensions for a packer. For a root name only the first entry is told.
// "It" in these sentences is the installed plugin, so the text has to follow one that names it.
std::wstring TakenText(const std::vector<TakenRegistration>& taken) {
    if (taken.empty()) return std::wstring();
    if (taken[0].rootName)
        return FormatPlaceholders(UiText(L"Es übernimmt den Stammnamen \"{0}\" von einem anderen Dateisystem-Plugin, das "
                                         L"Total Commander nun nicht mehr lädt:",
                                         L"It takes the root name \"{0}\" from another file system plugin, which Total "
                                         L"Commander no longer loads:"),
                                  taken[0].what, std::wstring()) +
               kParagraph + PlainPath(taken[0].path);
    std::wstring text = UiText(L"Total Commander verwendet es nun für diese Dateiendungen anstelle der Packer-Plugins, "
                               L"die sie hatten:",
                               L"Total Commander now uses it for these file extensions in place of the packer plugins "
                               L"that had them:");
    text += L"\r\n";
    // One line for each entry: extension zip held by a plugin named Foo reads zip: "Foo" (path).
    for (const TakenRegistration& from : taken)
        text += L"\r\n" + from.what + L": \"" + from.pluginName + L"\" (" + PlainPath(from.path) + L")";
    // A second pass, so that the extension lines stay together and these paragraphs come after the
    // whole list.
    for (const TakenRegistration& from : taken)
        if (from.nothingLeft)
            text += kParagraph + FormatPlaceholders(UiText(L"\"{0}\" ist nun für keine Dateiendung mehr angemeldet.",
                                                           L"\"{0}\" is now registered for no file extension."),
                                                    from.pluginName, std::wstring());
    return text;
}

std::wstring RestartText() {
    return UiText(L"Total Commander übernimmt es nach einem Neustart.", L"Total Commander picks it up after a restart.");
}

}  // namespace

std::wstring WindowsReportsText(unsigned long code) {
    // Fetched once and tested, because the sentence with a colon makes no sense without a system
    // text. The code is printed in decimal in both forms, so 0x80070005 would appear as
    // 2147942405.
    const std::wstring text = SystemText(code);
    if (text.empty())
        return FormatPlaceholders(UiText(L"Windows meldet den Fehler {0}.", L"Windows reports error {0}."),
                                  std::to_wstring(code), std::wstring());
    return UiText(L"Windows meldet: ", L"Windows reports: ") + text + L" (" + std::to_wstring(code) + L")";
}

// `copy` is read only for KeepOld and PutBack; for the other steps it may stay empty. Each
// sentence tells the state the file is left in, so the step must be the one that really failed.
std::wstring FileFailureText(const FileFailure& failure) {
    const std::wstring path = PlainPath(failure.path), reason = WindowsReportsText(failure.code);
    switch (failure.step) {
        case FileStep::Write:
            // UiText gives a plain character pointer and kParagraph is an array; two of those
            // cannot be added, so the first is turned into a std::wstring. The later pieces then
            // join onto a string.
            return UiText(L"Diese Datei ließ sich nicht schreiben:", L"This file could not be written:") +
                   std::wstring(kParagraph) + path + kParagraph + reason;
        case FileStep::KeepOld:
            return UiText(L"Bevor die Installation eine Datei ersetzt, hebt sie deren bisherigen Inhalt im "
                          L"temporären Ordner auf. Das ist fehlgeschlagen, deshalb wurde diese Datei nicht ersetzt:",
                          L"Before the install replaces a file, it keeps the file's present content in the temporary "
                          L"folder. That failed, so this file was not replaced:") +
                   std::wstring(kParagraph) + path + kParagraph +
                   UiText(L"Kopie im temporären Ordner: ", L"Copy in the temporary folder: ") + PlainPath(failure.copy) +
                   kParagraph + reason;
        // The path of the copy matters most here: the file itself now holds the new content, and
        // the old can be fetched only from there.
        case FileStep::PutBack:
            return UiText(L"Der alte Inhalt dieser Datei ließ sich nicht zurückschreiben; sie enthält den neuen:",
                          L"The old content of this file could not be put back; it holds the new content:") +
                   std::wstring(kParagraph) + path + kParagraph +
                   UiText(L"Der alte Inhalt ist im temporären Ordner aufgehoben:",
                          L"The old content is kept in the temporary folder:") +
                   L"\r\n" + PlainPath(failure.copy) + kParagraph + reason;
        case FileStep::Delete:
            return UiText(L"Diese Datei, die die Installation angelegt hat, ließ sich nicht wieder löschen:",
                          L"This file, which the install made, could not be deleted again:") +
                   std::wstring(kParagraph) + path + kParagraph + reason;
    }
    // A step without a case still names the file, though without the reason.
    return path;
}

// InstallPlugin appends this to the message of the failure itself, after a blank line, so it opens
// with a sentence of its own.
std::wstring TakeBackText(const std::vector<FileFailure>& failures) {
    if (failures.empty()) return std::wstring();
    std::wstring text = UiText(L"Die Installation konnte nicht alles wieder so herstellen, wie es war.",
                               L"The install could not put everything back as it was.");
    for (const FileFailure& failure : failures) text += kParagraph + FileFailureText(failure);
    return text;
}

// This text and the two below state that nothing was copied, so they fit only a refusal made
// before the first file is written.
std::wstring FolderIsLinkText(const std::wstring& folder) {
    return UiText(L"Der Ordner des Plugins ist eine Verknüpfung zu einem anderen Ort. Eine Installation schreibt nur in "
                  L"echte Ordner des Plugin-Ordners; es wurde nichts kopiert:",
                  L"The plugin's folder is a link to another place. An install writes only into real folders of the "
                  L"plugins folder, so nothing was copied:") +
           std::wstring(kParagraph) + PlainPath(folder);
}

// One wording covers symbolic and hard links, so the caller need not say which it found.
std::wstring FileIsLinkText(const std::wstring& file) {
    return UiText(L"Die Datei des Plugins in seinem Ordner ist eine Verknüpfung zu einer anderen Datei oder hat anderswo "
                  L"noch einen Namen (Hardlink). Eine Installation schreibt nie durch sie hindurch; es wurde "
                  L"nichts kopiert:",
                  L"The plugin's file in its folder is a link to another file, or also has another name elsewhere (a "
                  L"hard link). An install never writes through it, so nothing was copied:") +
           std::wstring(kParagraph) + PlainPath(file);
}

std::wstring FileIsConfigurationText(const std::wstring& file) {
    return UiText(L"Die Datei des Plugins in seinem Ordner gehört zur Konfiguration von Total Commander, die eine "
                  L"Installation nie überschreibt; es wurde nichts kopiert:",
                  L"The plugin's file in its folder belongs to Total Commander's configuration, which an install "
                  L"never writes over, so nothing was copied:") +
           std::wstring(kParagraph) + PlainPath(file);
}

std::wstring InstallReportText(const std::wstring& name, const InstallDetails& details) {
    // A plain update is not counted as unexpected: with the setting off it stays silent, while a
    // single left place brings up the whole message, success sentence included.
    const bool unexpected = details.switchedOff || !details.leftPlaces.empty() || !details.taken.empty();
    if (!CurrentSettings().messageAfterInstall && !unexpected) return std::wstring();
    std::wstring text = std::wstring(UiText(L"Das Plugin ", L"The plugin ")) + L"\"" + name + L"\"";
    if (!details.updated) {
        text += UiText(L" wurde erfolgreich installiert.", L" was installed successfully.");
    } else {
        text += UiText(L" war schon angemeldet und wurde aktualisiert; seine Anmeldung blieb, wie sie war.",
                       L" was registered already and has been updated; its registration was kept as it was.");
        // Asked only for an update, as a plugin registered just now has no earlier state to keep.
        if (details.switchedOff)
            text += std::wstring(L" ") + UiText(L"Es ist ausgeschaltet: In seinen Eigenschaften (Enter) lässt es sich "
                                                L"einschalten.",
                                                L"It is switched off: it can be switched on in its properties (Enter).");
    }
    text += kParagraph + RestartText();
    // This list fixes the order of the paragraphs and must name every LeftBecause value. A new one
    // needs an entry here and a case in LeftPlacesText; otherwise its places would force the
    // message to appear without being told in it.
    for (LeftBecause because : {LeftBecause::OtherPlugin, LeftBecause::Configuration, LeftBecause::Link}) {
        const std::wstring left = LeftPlacesText(details.leftPlaces, because);
        if (!left.empty()) text += kParagraph + left;
    }
    // InstallPlugin returns from an update before it fills `taken`, so this paragraph follows only
    // a new registration.
    const std::wstring taken = TakenText(details.taken);
    if (!taken.empty()) text += kParagraph + taken;
    return text;
}
