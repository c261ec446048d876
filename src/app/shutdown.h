#pragma once
#include <windows.h>

class Program;
class frmButtons;

// The ordered shutdown when the bar is closed; runs once.
void RunShutdown(Program& program, frmButtons& bar);
// Asks every other visible window of the program's thread (its dialogs) to close.
void CloseOtherWindows(HWND bar);
