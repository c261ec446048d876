#pragma once
#include <windows.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One running process: its id and the full path of its program file as the system reports it;
// a 16-bit program in the virtual DOS machine is listed under its task's file. The name is empty
// for a process that cannot be opened or named (another user's, a protected one).
struct ProcessEntry {
    DWORD id = 0;
    std::wstring name;
};

// One unowned task window and the id of the process that owns it.
struct TaskWindowEntry {
    HWND window = nullptr;
    DWORD processId = 0;
};

// Every running process, in the order the system lists them; empty when the list cannot be read.
std::vector<ProcessEntry> EnumerateProcesses();
// The name, or for a virtual DOS machine the file name of its 16-bit task.
std::wstring VdmTaskName(std::wstring name, DWORD processId);
// The file name of a 16-bit task running in that virtual DOS machine; empty when there is none
// or the system has no virtual DOS machine.
std::wstring FindVdmTask(DWORD processId);
// The top-level task windows that no visible window owns, in Z order; hidden ones too when asked.
std::vector<TaskWindowEntry> CollectTaskWindows(bool alsoHidden);
// Fills list with the task windows of the program (compared as upper-cased short paths), only
// those whose text begins or ends with the title when one is given (hidden windows count then);
// returns how many were stored. An empty program finds nothing.
std::size_t FindProgramWindows(std::span<HWND> list, std::wstring_view program, std::wstring_view title);
// The program file (full path as listed) of the process that owns the window; empty when the
// window is no unowned task window or its process cannot be named.
std::wstring GetExeNameOfWindow(HWND window);
// GetExeNameOfWindow in the form ProgramKey gives, which is what the executor compares.
std::wstring GetExeOfWindow(HWND window);
// The number of running processes, for the start-up wait, which only compares readings.
long CountProcesses();
// The window belongs to the NT virtual DOS machine (NTVDM.EXE), whose windows get no paint message;
// only asked on Windows 2000 and later (isWin2000).
bool IsNtvdmWindow(HWND window, bool isWin2000);
// The comparable form of a program path: upper-cased short path, or the upper-cased path itself
// when it has no short form (a file that is gone); empty for an empty path.
std::wstring ProgramKey(std::wstring_view path);
