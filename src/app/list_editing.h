#pragma once
// The Configure submenu's list entries: the list editor opened for one list, its result put in
// place and everything built from the list refreshed once.

class Program;
class frmButtons;

// Opens the list editor for list number list (0 … 5) over the bar. The program's hotkeys are
// withdrawn meanwhile; OK replaces the list and refreshes the bar, the menus, the hotkeys and the
// save; Cancel, Escape and the close box change nothing.
void EditList(Program& program, frmButtons& bar, int list);
