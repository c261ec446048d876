#include "core/texts.h"

#include <string>

#include "core/options.h"
#include "version.h"

namespace {

// Both views refer to string literals, which live as long as the program, so neither a row nor a
// view taken from it owns or frees anything.
struct TextPair {
    std::wstring_view english;
    std::wstring_view german;
};

// One row per text, in TextId order, so the languages cannot drift apart.
constexpr TextPair kTexts[] = {
    {L"Executable Files|*.exe;*.com;*.pif;*.bat;*.cmd;*.lnk|All Files(*.*)|*.*",
     L"Ausf\u00FChrbare Dateien|*.exe;*.com;*.pif;*.bat;*.cmd;*.lnk|Alle Dateien(*.*)|*.*"},
    {L"Add Item", L"Hinzuf\u00FCgen"},
    {L"Edit Item", L"Bearbeiten"},
    {L" Menu ", L" Men\u00FC "},
    {L" for", L" f\u00FCr"},
    {L" accept", L" \u00FCbernehmen"},
    {L" anyway", L" trotzdem"},
    {L" is already used by ", L" wird bereits benutzt von "},
    {L"Error saving Qiko.INI", L"Fehler beim Speichern der Qiko.INI"},
    {L"Save File", L"Datei speichern"},
    {L"INI Files", L"INI-Dateien"},
    {L" is the active INI and cannot be imported", L" ist die aktive INI und kann nicht importiert werden"},
    {L"All existing options and items will be replaced!",
     L"Alle vorhandenen Einstellungen und Eintr\u00E4ge werden ersetzt!"},
    {L"Program not found:", L"Programm nicht gefunden:"},
    {L"No link for this type of file", L"Keine Verkn\u00FCpfung f\u00FCr diesen Dateityp"},
    {L"Error executing '", L"Fehler beim Ausf\u00FChren von '"},
    {L"The settings file could not be read. It has been kept unchanged as:",
     L"Die Einstellungsdatei konnte nicht gelesen werden. Sie wurde unver\u00E4ndert aufbewahrt als:"},
    {L"The settings file could not be read, nor be kept aside under another name:",
     L"Die Einstellungsdatei konnte nicht gelesen und auch nicht unter anderem Namen aufbewahrt werden:"},
    {L"The bar starts with empty lists.", L"Die Leiste startet mit leeren Listen."},
    {L" is read-only: changes will not be kept. Clear its read-only attribute to let the bar save them.",
     L" ist schreibgesch\u00FCtzt: \u00C4nderungen werden nicht gespeichert. Heben Sie den "
     L"Schreibschutz auf, damit die Leiste sie speichern kann."},
    {L"Another program changed the settings file while the bar had changes of its own. The bar saved "
     L"its settings; the other version is kept as:",
     L"Ein anderes Programm hat die Einstellungsdatei ge\u00E4ndert, w\u00E4hrend die Leiste eigene "
     L"\u00C4nderungen hatte. Die Leiste hat ihre Einstellungen gespeichert; die andere Fassung ist "
     L"aufbewahrt als:"},
    {L"Buttons", L"Button"},
    {L"Main Menu", L"Hauptmen\u00FC"},
    {L"Autostart", L"Autostart"},
    {L"Autoclose", L"Autoclose"},
    {L"Clipboard", L"Clipboard"},
    {L"Clipboard2", L"Clipboard2"},
    {L" Item", L"-Eintrag"},
    {L"' is invalid", L"' ist ung\u00FCltig"},
    {L"Error: ", L"Fehler: "},
    {L"&Execute", L"&Ausf\u00FChren"},
    {L"C&lipboard", L"C&lipboard"},
    {L"Clipboard2", L"Clipboard2"},
    {L"&Configure", L"Anpa&ssen"},
    {L"&" QIKO_PRODUCT_NAME_W, L"&Buttonleiste"},
    {L"&Main-Menu", L"&Haupt-Men\u00FC"},
    {L"&Autostart", L"&Autostart"},
    {L"Autoc&lose", L"Autoc&lose"},
    {L"&Clipboard-Men\u00FC", L"&Clipboard-Men\u00FC"},
    {L"Clipboard&2-Men\u00FC", L"Clipboard&2-Men\u00FC"},
    {L"&Options", L"&Optionen"},
    {L"Ex&port Settings", L"Einstellungen e&xportieren"},
    {L"I&mport Settings", L"Einstellungen &importieren"},
    {L"&Help", L"&Hilfe"},
    {L"&Index", L"&Index"},
    {L"I&nfo", L"I&nfo"},
    {L"E&xit", L"&Beenden"},
    {L"Add Button", L"Button hinzuf\u00FCgen"},
    {L"Edit Button", L"Button editieren"},
    {L"Remove Button", L"Button entfernen"},
    {L"Restore %1", L"%1 wiederherstellen"},
    {L"The access to this function is restricted", L"Der Zugriff auf diese Funktion ist gesperrt"},
    {L" holds no settings and was not imported", L" enth\u00E4lt keine Einstellungen und wurde nicht importiert"},
    {L"The help could not be opened: ", L"Die Hilfe konnte nicht ge\u00F6ffnet werden: "},
    {L"Used by ", L"Belegt mit "},
    {L"Open ", L"\u00D6ffnen "},
    {L"Used by Windows or another program", L"Belegt von Windows oder einem anderen Programm"},
    {L"The text cannot be typed into \"", L"Der Text kann nicht in \""},
    {L"\": that program runs with higher rights than " QIKO_PRODUCT_NAME_W
     L". The text is on the clipboard; paste it there yourself.",
     L"\" eingegeben werden: Dieses Programm l\u00E4uft mit h\u00F6heren Rechten als " QIKO_PRODUCT_NAME_W
     L". Der Text ist in der Zwischenablage; f\u00FCgen Sie ihn dort selbst ein."},
    {L"Only works in Hi- and Truecolor modes!", L"Funktioniert nur in Hi- und Truecolormodi!"},
    {L"Works only with Windows 2000", L"Funktioniert nur unter Windows 2000"},
    {L" could not be read and was not imported: ", L" konnte nicht gelesen werden und wurde nicht importiert: "},
    {L"These clipboard texts were longer than a clipboard entry holds and have been cut:",
     L"Diese Clipboard-Texte waren l\u00E4nger, als ein Clipboard-Eintrag fasst, und wurden "
     L"gek\u00FCrzt:"},
    {L"The text is longer than a clipboard entry holds (66,664 characters, a line break counting as two). "
     L"The lines that do not fit are selected; shorten the text.",
     L"Der Text ist l\u00E4nger, als ein Clipboard-Eintrag fasst (66.664 Zeichen, ein Zeilenumbruch z\u00E4hlt "
     L"doppelt). Die Zeilen, die nicht passen, sind markiert; k\u00FCrzen Sie den Text."},
    {L"Invalid data", L"Invalid data"},
    {L"No valid data", L"No valid data"},
    {L"Nothing to save", L"Nothing to save"},
    {L"The first item must be at level 0!", L"Der erste Men\u00FCeintrag mu\u00DF auf der obersten Ebene sein!"},
    {L"It's not allowed to skip a level in the menu depth!",
     L"Es ist nicht erlaubt, Ebenen in der Men\u00FCtiefe zu \u00FCberspringen!"},
    {L" could not be read: ", L" konnte nicht gelesen werden: "},
    {L" could not be written: ", L" konnte nicht geschrieben werden: "},
    {L" Cut ", L" Ausschneiden "},
    {L" Copy ", L" Kopieren "},
    {L" Paste ", L" Einf\u00FCgen "},
    {L" Read from file ", L" Aus Datei lesen "},
    {L" Save to file ", L" In Datei speichern "},
    {L"Your bar has no buttons yet", L"Ihre Leiste hat noch keine Buttons"},
    {L"To add a button, drag a program, document or folder onto the bar,\r\n"
     L"or open this menu and choose Configure \u2192 " QIKO_PRODUCT_NAME_W L", then Add.\r\n"
     L"Ctrl+click a button to change it; Ctrl+right-click it to add one after it.",
     L"Um einen Button hinzuzuf\u00FCgen, ziehen Sie ein Programm, Dokument oder einen Ordner auf die "
     L"Leiste\r\n"
     L"oder \u00F6ffnen Sie dieses Men\u00FC und w\u00E4hlen Anpassen \u2192 Buttonleiste, dann "
     L"Hinzuf\u00FCgen.\r\n"
     L"Strg+Klick auf einen Button \u00E4ndert ihn, Strg+Rechtsklick f\u00FCgt einen dahinter hinzu."},
    {L"The button \"", L"Der Button \""},
    {L"\" could not be started:", L"\" konnte nicht gestartet werden:"},
    {L"Check the command line in the item editor: Ctrl+click the button.",
     L"Pr\u00FCfen Sie die Befehlszeile im Editor: Strg+Klick auf den Button."},
};
// Stops the build on a missing or surplus row: Count comes last in the enum and so equals the
// number of texts. Two swapped rows still compile, so the order has to be compared with TextId by
// hand.
static_assert(std::size(kTexts) == static_cast<std::size_t>(TextId::Count));

}  // namespace

std::wstring_view Text(TextId id, bool english) {
    // The id is not range-checked: it must name a text, and Count itself would index one past the
    // last row. AddItemTitle, for example, has the value 1 and selects the second row, "Add Item"
    // or "Hinzufügen".
    const TextPair& t = kTexts[static_cast<std::size_t>(id)];
    return english ? t.english : t.german;
}

// Works on its own copy of the text, because the table is constant and one pattern may have to go.
std::wstring ProgramFileFilter(bool english, bool isNT) {
    std::wstring filter(Text(TextId::ProgramFileFilter, english));
    if (!isNT) {
        constexpr std::wstring_view kCmd = L";*.cmd";
        // The leading semicolon goes with the pattern so that the list stays well formed:
        // "*.bat;*.cmd;*.lnk" becomes "*.bat;*.lnk". Should the table's text lose the pattern,
        // nothing is erased; erasing at npos would throw.
        if (auto at = filter.find(kCmd); at != std::wstring::npos) filter.erase(at, kCmd.size());
    }
    return filter;
}
