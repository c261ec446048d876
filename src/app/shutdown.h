#pragma once

class Program;
class frmButtons;

// The ordered shutdown when the bar is closed; runs once.
void RunShutdown(Program& program, frmButtons& bar);
