#include "launch/execute.h"

#include <shellapi.h>

#include <array>
#include <cstddef>

#include "core/program_state.h"
#include "win/foreground.h"
#include "win/message_box.h"
#include "win/process_settings.h"
#include "core/lists.h"
#include "win/registry.h"
#include "core/texts.h"
#include "launch/path_rules_win.h"
#include "launch/path_rules.h"
#include "win/processes.h"
#include "win/window_utils.h"

namespace {

ActivationCycle g_cycle;
ForcedStyleRequest g_forced;
HWND g_lastExamined = nullptr;

constexpr std::uint32_t kForegroundLockThresholdMs = 300;
constexpr int kNewWindowWaits = 100;
constexpr DWORD kNewWindowWaitMs = 10;
constexpr std::intptr_t kNoAssociationCode = 31;

bool ForegroundLocked() {
    return ReadUserRegNumber(L"Control Panel\\Desktop", L"ForegroundLockTimeout") >=
           kForegroundLockThresholdMs;
}

// The bar goes in front first and no stale window gets the foreground back afterwards.
void PrepareFailureBox(const LaunchOwner& owner) {
    SetLastForeground(nullptr);
    if (owner.window) ForceForeground(owner.window);
}

// The bar leaves the topmost layer for a fullscreen program, and takes it otherwise.
void RestackBar(const LaunchOwner& owner) {
    HWND bar = owner.window;
    if (!bar) return;
    SetWindowZOrder(bar, IsFullscreenApp(CurrentForeground()) ? HWND_NOTOPMOST : HWND_TOPMOST);
}

// The shell's answer as the old result code: 32 and more for success, 0 to 31 for a failure.
std::intptr_t ShellStart(const std::wstring& file, const std::wstring& arguments, const std::wstring& folder,
                         int showCommand) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The failure is told in the program's own words, so the shell shows no box of its own.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.hwnd = GetDesktopWindow();
    info.lpFile = file.c_str();
    info.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = showCommand;
    const BOOL ok = ShellExecuteExW(&info);
    const auto code = reinterpret_cast<std::intptr_t>(info.hInstApp);
    if (ok) return IsShellSuccess(code) ? code : 33;
    if (code >= 0 && code < 32) return code;
    const DWORD error = GetLastError();
    return error < 32 ? static_cast<std::intptr_t>(error) : 0;
}

// Waits up to a second for the new program's window and brings it in front where the system
// would keep it behind; stops as soon as it took the front by itself.
void BringNewWindowForward(HWND before, const std::wstring& title) {
    for (int i = 0; i < kNewWindowWaits; ++i) {
        Sleep(kNewWindowWaitMs);
        if (GetForegroundWindow() != before) return;
        if (HWND fresh = FindNewTitledWindow(title)) {
            ForceForeground(fresh);
            return;
        }
    }
}

}  // namespace

std::int64_t SecondsSinceStart() {
    return static_cast<std::int64_t>(static_cast<DWORD>(GetTickCount() - StartTick) / 1000);
}

void CloseActivationCycle() {
    g_cycle.Close();
}
const ActivationCycle& CurrentActivationCycle() {
    return g_cycle;
}
const ForcedStyleRequest& CurrentForcedStyle() {
    return g_forced;
}

std::wstring GetErrorText(std::intptr_t code) {
    if (code == kNoAssociationCode) return std::wstring(Text(TextId::NoLinkForFileType));
    if (code < 0 || code > 30) return {};
    std::array<wchar_t, 1024> buffer{};
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   static_cast<DWORD>(code), LANG_USER_DEFAULT, buffer.data(),
                                   static_cast<DWORD>(buffer.size()), nullptr);
    if (n == 0) return {};
    return TrimNul(std::wstring_view(buffer.data(), n));
}

bool ActivateRunningProgram(const std::wstring& title, std::wstring& exe) {
    // A vanished candidate starts one new search; a second vanishing gives up rather than loop.
    for (int search = 0; search < 2; ++search) {
        const std::int64_t now = SecondsSinceStart();
        if (!g_cycle.Continues(exe, now)) {
            g_cycle.Open(exe, now);
            exe = SearchableExecutable(exe);
            std::array<HWND, kMaxCandidateWindows> found{};
            std::size_t count = 0;
            if (!exe.empty())
                count = FindProgramWindows(found, exe, title);
            else if (!title.empty())
                count = CollectWindowsByTitle(found, title);
            for (std::size_t i = 0; i < count && i < found.size(); ++i)
                g_cycle.windows.push_back(reinterpret_cast<std::uintptr_t>(found[i]));
        }
        const std::size_t at = g_cycle.Advance();
        if (at == 0) return false;
        HWND target = reinterpret_cast<HWND>(g_cycle.windows[at - 1]);
        if (!IsWindow(target) || GetWindowLongW(target, GWL_STYLE) == 0) {
            g_cycle.Close();
            continue;
        }
        ActivateWindow(target);
        return true;
    }
    return false;
}

bool ExecuteCommand(const LaunchOwner& owner, std::wstring& commandLine, std::wstring& workingFolder,
                    std::int32_t& style,
                    const std::wstring& title) {
    const bool lock = ForegroundLocked();
    std::wstring file, arguments;
    if (IsUrl(commandLine)) {
        // An address goes to the shell as written, without any test of existence.
        file = commandLine;
    } else {
        // A folder of blanks is no folder; with a backslash added it would name the drive's root.
        workingFolder = TrimBlanks(workingFolder);
        SplitCommandLine(commandLine, workingFolder, file, arguments);
        if (TrimBlanks(file).empty()) {
            std::wstring text = IsRunnable(commandLine, L"")
                                    ? GetErrorText(kNoAssociationCode)
                                    : std::wstring(Text(TextId::ProgramNotFound)) + L"\r\n" + commandLine;
            PrepareFailureBox(owner);
            MsgBoxTop(owner.window, text, MB_ICONEXCLAMATION);
            if (owner.restoreForeground) owner.restoreForeground();
            return false;
        }
        // Programs that look for their files in the current folder find the system's.
        if (TrimBlanks(workingFolder).empty()) ChangeCurrentFolder(GetWindowsFolder());
    }
    workingFolder = TrimBlanks(workingFolder);
    if (workingFolder.empty() || !IsFolder(workingFolder)) workingFolder = GetWindowsFolder();
    const int showCommand = ShowCommandOf(style);

    if (!title.empty() && lock) SnapshotTitledWindows(title);
    HWND before = GetForegroundWindow();
    const std::intptr_t code = ShellStart(file, arguments, workingFolder, showCommand);
    if (IsShellSuccess(code)) {
        if (!title.empty() && lock) BringNewWindowForward(before, title);
        return true;
    }
    PrepareFailureBox(owner);
    const std::wstring text =
        std::wstring(Text(TextId::ErrorExecuting)) + commandLine + L"'\r\n" + GetErrorText(code);
    ShowMessage(owner.window, text, MB_ICONEXCLAMATION);
    return false;
}

void ExecuteItem(const LaunchOwner& owner, int list, int index, bool newInstance) {
    if (list < 0 || list >= kListCount) return;
    Item item;
    if (!Lists[static_cast<std::size_t>(list)].GetItem(index, item)) return;
    CurItem = item;
    if (CurItem.Desc == kSeparatorDesc) return;

    std::wstring file, arguments;
    CurItem.WrkDir = TrimBlanks(CurItem.WrkDir);
    SplitCommandLine(CurItem.Path, CurItem.WrkDir, file, arguments);
    if (CurItem.Activate == 1 && !newInstance) {
        std::wstring exe = FindExecutableFor(file, CurItem.WrkDir);
        if (ActivateRunningProgram(CurItem.Title, exe)) return;
    }
    g_cycle.Close();
    RestackBar(owner);

    if (CurItem.Style >= kForcedStyleOffset) {
        // Read after the search: a shortcut may have replaced the style with its own.
        const std::wstring exe = GetShortPath(FindExecutableFor(file, CurItem.WrkDir));
        if (exe.empty()) {
            g_forced.Disarm();
        } else {
            g_forced.Arm(exe, CurItem.Style - kForcedStyleOffset, CurItem.Title, SecondsSinceStart());
            g_lastExamined = nullptr;
        }
    } else {
        g_forced.Disarm();
    }
    if (!ExecuteCommand(owner, CurItem.Path, CurItem.WrkDir, CurItem.Style, CurItem.Title)) g_forced.Disarm();
}

void ApplyForcedStyle() {
    if (g_forced.Expired(SecondsSinceStart())) {
        g_forced.Disarm();
        return;
    }
    HWND f = CurrentForeground();
    if (!f || !IsVisibleWithArea(f) || f == g_lastExamined) return;
    g_lastExamined = f;
    if (!g_forced.Matches(GetExeOfWindow(f), IsBatchFile(g_forced.exe))) return;

    const LONG style = GetWindowLongW(f, GWL_STYLE);
    if (!g_forced.title.empty()) {
        if (FindWindowByTitle(g_forced.title) != f) return;
    } else if (!(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) || !(style & WS_SYSMENU)) {
        return;
    }
    ForcedTargetFacts facts;
    facts.visibleWithArea = IsVisibleWithArea(f);
    facts.minimized = IsIconic(f) != 0;
    facts.maximized = (style & WS_MAXIMIZE) != 0;
    facts.hasMaximizeBox = (style & WS_MAXIMIZEBOX) != 0;
    switch (ChooseForcedAction(g_forced.state, facts)) {
        case ForcedAction::Hide:
            ShowWindow(f, SW_HIDE);
            break;
        case ForcedAction::Restore:
            ShowWindow(f, SW_RESTORE);
            break;
        case ForcedAction::Minimize:
            ShowWindow(f, SW_SHOWMINIMIZED);
            break;
        case ForcedAction::Maximize:
            ShowWindow(f, SW_SHOWMAXIMIZED);
            break;
        case ForcedAction::None:
            break;
    }
    g_forced.Disarm();
}
