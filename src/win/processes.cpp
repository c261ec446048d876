#include "win/processes.h"

#include <psapi.h>
#include <tlhelp32.h>
#include <vdmdbg.h>

#include "win/callback_guard.h"
#include "win/win_handles.h"
#include "win/process_match.h"
#include "win/window_utils.h"
#include "win/system_library.h"

// The NT 4 fallback that copied PSAPI.DLL from the installation CD is gone: the process status
// functions are part of every system this program runs on (Windows 7 and later), so it links them.

namespace {

std::wstring Upper(std::wstring text) {
    if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// Cut at the first NUL and trimmed of blanks, the way every text a system call filled is taken.
std::wstring TrimmedText(const wchar_t* buffer, std::size_t capacity) {
    std::wstring_view text(buffer, wcsnlen(buffer, capacity));
    while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
    return std::wstring(text);
}

std::vector<DWORD> ReadProcessIds() {
    // The call cannot say how many ids there are; a full buffer may have cut the list short.
    std::vector<DWORD> ids(256);
    for (;;) {
        DWORD bytes = 0;
        const DWORD size = static_cast<DWORD>(ids.size() * sizeof(DWORD));
        if (!EnumProcesses(ids.data(), size, &bytes)) return {};
        if (bytes < size || ids.size() >= (1u << 20)) {
            ids.resize(bytes / sizeof(DWORD));
            return ids;
        }
        ids.resize(ids.size() * 2);
    }
}

std::wstring ProcessImagePath(DWORD id) {
    if (id == 0) return {};
    // The limited right is granted for far more processes (other sessions, elevated ones) than
    // the right to read a process's memory, which listing its modules needs.
    UniqueKernelHandle limited(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (limited) {
        // Most paths fit the short buffer; a long one asks again with room for the longest.
        for (DWORD chars : {DWORD{MAX_PATH}, DWORD{32768}}) {
            std::wstring buffer(chars, L'\0');
            DWORD size = chars;
            if (QueryFullProcessImageNameW(limited.get(), 0, buffer.data(), &size))
                return TrimmedText(buffer.data(), size);
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        }
    }
    UniqueKernelHandle full(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
    if (!full) return {};
    HMODULE first = nullptr;
    DWORD needed = 0;
    if (!EnumProcessModules(full.get(), &first, sizeof first, &needed) || !first) return {};
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameExW(full.get(), first, path, MAX_PATH);
    return n ? TrimmedText(path, n) : std::wstring{};
}

using VdmEnumProcess = INT(WINAPI*)(PROCESSENUMPROC, LPARAM);
using VdmEnumTask = INT(WINAPI*)(DWORD, TASKENUMPROCEX, LPARAM);

struct VdmSearch {
    DWORD wantedId = 0;
    VdmEnumTask enumTasks = nullptr;
    std::vector<std::wstring> taskFiles;
};

std::wstring FromAnsi(const char* text) {
    if (!text || !*text) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 1) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}

BOOL WINAPI OnVdmTask(DWORD, WORD, WORD, PSZ, PSZ fileName, LPARAM data) noexcept {
    Guarded([&] { reinterpret_cast<VdmSearch*>(data)->taskFiles.push_back(FromAnsi(fileName)); });
    return FALSE;  // go on to the last task
}

BOOL WINAPI OnVdmProcess(DWORD processId, DWORD, LPARAM data) noexcept {
    return Guarded(FALSE, [&]() -> BOOL {
        auto* search = reinterpret_cast<VdmSearch*>(data);
        if (processId == search->wantedId) search->enumTasks(processId, OnVdmTask, data);
        return FALSE;
    });
}

// Unowned task window, visible with an area unless hidden ones are wanted.
bool IsListedTaskWindow(HWND w, bool alsoHidden) {
    return IsTaskWindow(w) && (alsoHidden || IsVisibleWithArea(w)) && TopVisibleAncestor(w) == w;
}

}  // namespace

std::wstring ProgramKey(std::wstring_view path) {
    if (path.empty()) return {};
    std::wstring input(path);
    wchar_t shortPath[MAX_PATH] = {};
    DWORD n = GetShortPathNameW(input.c_str(), shortPath, MAX_PATH);
    if (n > 0 && n < MAX_PATH) return Upper(std::wstring(shortPath, n));
    return Upper(std::move(input));
}

std::vector<ProcessEntry> EnumerateProcesses() {
    std::vector<ProcessEntry> list;
    for (DWORD id : ReadProcessIds()) list.push_back({id, VdmTaskName(ProcessImagePath(id), id)});
    return list;
}

std::wstring VdmTaskName(std::wstring name, DWORD processId) {
    return IsVdmHostName(name) ? FindVdmTask(processId) : name;
}

std::wstring FindVdmTask(DWORD processId) {
    // Only a 32-bit system has the virtual DOS machine; elsewhere the library is missing.
    UniqueModule vdm = LoadSystemLibrary(L"vdmdbg.dll");
    auto enumProcesses = GetProc<VdmEnumProcess>(vdm.get(), "VDMEnumProcessWOW");
    auto enumTasks = GetProc<VdmEnumTask>(vdm.get(), "VDMEnumTaskWOWEx");
    if (!enumProcesses || !enumTasks) return {};
    // The search state lives in this call, so a nested search cannot disturb it. Pending window
    // messages are deliberately not processed here: the caller is in the middle of a click.
    VdmSearch search{processId, enumTasks, {}};
    enumProcesses(OnVdmProcess, reinterpret_cast<LPARAM>(&search));
    return PickVdmTaskFile(search.taskFiles);
}

std::vector<TaskWindowEntry> CollectTaskWindows(bool alsoHidden) {
    std::vector<TaskWindowEntry> list;
    // Bounded: the Z order can change under the walk and lead it in a circle.
    int steps = 0;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w && steps < 100000;
         w = GetWindow(w, GW_HWNDNEXT), ++steps) {
        if (!IsListedTaskWindow(w, alsoHidden)) continue;
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        list.push_back({w, pid});
    }
    return list;
}

std::size_t FindProgramWindows(std::span<HWND> list, std::wstring_view program, std::wstring_view title) {
    const std::wstring programKey = ProgramKey(program);
    if (programKey.empty() || list.empty()) return 0;
    std::vector<ProcessKey> processes;
    for (const ProcessEntry& p : EnumerateProcesses()) processes.push_back({p.id, ProgramKey(p.name)});
    std::vector<ProcessWindow> windows;
    for (const TaskWindowEntry& w : CollectTaskWindows(!title.empty()))
        windows.push_back({reinterpret_cast<std::uintptr_t>(w.window), w.processId});
    std::vector<std::uintptr_t> found =
        MatchProgramWindows(processes, windows, programKey, title, list.size(),
                            [](std::uintptr_t w) { return WindowText(reinterpret_cast<HWND>(w)); });
    for (std::size_t i = 0; i < found.size(); ++i) list[i] = reinterpret_cast<HWND>(found[i]);
    return found.size();
}

std::wstring GetExeNameOfWindow(HWND window) {
    // Only the window's own process needs naming, not the whole list.
    if (!window || !IsWindow(window) || !IsListedTaskWindow(window, false)) return {};
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return VdmTaskName(ProcessImagePath(pid), pid);
}

std::wstring GetExeOfWindow(HWND window) {
    return ProgramKey(GetExeNameOfWindow(window));
}

long CountProcesses() {
    // Every id counts, also of processes that cannot be opened: the wait only compares readings.
    return static_cast<long>(ReadProcessIds().size());
}

bool IsNtvdmWindow(HWND window, bool isWin2000) {
    if (!isWin2000 || !window) return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == 0) return false;
    UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32FirstW(snapshot.get(), &entry); ok; ok = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID != pid) continue;
        std::wstring file = TrimmedText(entry.szExeFile, MAX_PATH);
        return CompareStringOrdinal(file.c_str(), -1, L"NTVDM.EXE", -1, TRUE) == CSTR_EQUAL;
    }
    return false;
}
