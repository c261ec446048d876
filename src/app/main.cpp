/*
 * Hands the process entry to ProgramMain and returns its exit code.
 */
#include <windows.h>

#include "app/program_start.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return ProgramMain(instance); }
