#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One running process as the window search compares it: key is the comparable form of its
// program file (upper-cased short path). An empty key names no program and never matches.
struct ProcessKey {
    std::uint32_t id = 0;
    std::wstring key;
};

// One unowned task window and the process that owns it.
struct ProcessWindow {
    std::uintptr_t window = 0;
    std::uint32_t processId = 0;
};

// The windows of every process whose key equals programKey, process by process in list order
// and within a process in window order; with a title only those whose text begins or ends with
// it (case-sensitive). At most capacity windows, each once. textOf is asked only for windows of
// matching processes, since reading a text sends a message to a foreign program.
std::vector<std::uintptr_t> MatchProgramWindows(const std::vector<ProcessKey>& processes,
                                                const std::vector<ProcessWindow>& windows,
                                                std::wstring_view programKey, std::wstring_view title,
                                                std::size_t capacity,
                                                const std::function<std::wstring(std::uintptr_t)>& textOf);

// The program file of a virtual DOS machine, whose 16-bit tasks stand in for it.
bool IsVdmHostName(std::wstring_view programName);
// The file name of the task that represents a virtual DOS machine: the last one listed that is
// not the machine's own task manager WOWEXEC.EXE; empty when there is none.
std::wstring PickVdmTaskFile(const std::vector<std::wstring>& taskFiles);
