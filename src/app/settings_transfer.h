#pragma once
#include <string>

class Program;
class frmButtons;

// The main menu's "Export Settings": asks for a file and writes the settings there (with its own
// backup and cache images beside it); the active settings file stays the active one.
void ExportSettings(Program& program, frmButtons& bar);
// The main menu's "Import Settings": asks for a settings file and, once the user agrees, replaces
// every item and option by its content; the active settings file is written a second later.
// The active file itself (under any spelling), a file that holds no settings (an empty one too)
// and one that cannot be read are refused with a message.
void ImportSettings(Program& program, frmButtons& bar);
// ImportSettings from the point the user has chosen path on: the refusals, the question and the
// import. Its messages belong to the program's bar, when there is one.
void ImportSettingsFile(Program& program, const std::wstring& path);
