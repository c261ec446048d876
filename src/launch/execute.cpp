#include "launch/execute.h"

#include <shellapi.h>

#include <array>
#include <cstddef>
#include <optional>

#include "win/message_box.h"
#include "core/lists.h"
#include "win/registry.h"
#include "core/texts.h"
#include "launch/path_rules_win.h"
#include "launch/path_rules.h"
#include "win/processes.h"
#include "win/window_utils.h"

namespace {

constexpr std::uint32_t kForegroundLockThresholdMs = 300;
constexpr int kNewWindowWaits = 100;
constexpr DWORD kNewWindowWaitMs = 10;
constexpr std::intptr_t kNoAssociationCode = 31;

bool ForegroundLocked() {
    return ReadUserRegNumber(L"Control Panel\\Desktop", L"ForegroundLockTimeout") >=
           kForegroundLockThresholdMs;
}

// The bar leaves the topmost layer for a fullscreen program, and takes it otherwise.
void RestackBar(const LaunchOwner& owner) {
    HWND bar = owner.window;
    if (!bar) return;
    // Only a change moves it: a document opened through DDE still finds the bar in its layer,
    // and the start does not wait for a z-order change that changes nothing.
    PlaceInTopmostLayer(bar, !IsForegroundFullscreenApp());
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
void BringNewWindowForward(HWND before, const std::wstring& title, const TitledSnapshot& known) {
    for (int i = 0; i < kNewWindowWaits; ++i) {
        Sleep(kNewWindowWaitMs);
        if (GetForegroundWindow() != before) return;
        if (HWND fresh = FindNewTitledWindow(title, known)) {
            ForceForeground(fresh);
            return;
        }
    }
}

}  // namespace

std::int64_t SecondsSince(const StartClock& start) {
    return static_cast<std::int64_t>(static_cast<DWORD>(GetTickCount() - start.Tick) / 1000);
}

std::int64_t Launcher::SecondsSinceStart() const {
    return SecondsSince(m_state.StartTime);
}

// The bar goes in front first and no stale window gets the foreground back afterwards.
void Launcher::PrepareFailureBox(const LaunchOwner& owner) {
    m_foreground.SetLast(nullptr);
    if (owner.window) ForceForeground(owner.window);
}

std::wstring GetErrorText(std::intptr_t code, bool english) {
    if (code == kNoAssociationCode) return std::wstring(Text(TextId::NoLinkForFileType, english));
    if (code < 0 || code > 30) return {};
    std::array<wchar_t, 1024> buffer{};
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   static_cast<DWORD>(code), LANG_USER_DEFAULT, buffer.data(),
                                   static_cast<DWORD>(buffer.size()), nullptr);
    if (n == 0) return {};
    return TrimNul(std::wstring_view(buffer.data(), n));
}

std::wstring StartFailureText(const std::wstring& reason, const std::wstring* button, bool english) {
    if (!button) return reason;
    std::wstring text(Text(TextId::ButtonNotStartedBefore, english));
    text += *button;
    text += Text(TextId::ButtonNotStartedAfter, english);
    text += L"\r\n";
    text += reason;
    // The system's reason may end with its own line break.
    if (!text.ends_with(L"\r\n")) text += L"\r\n";
    text += L"\r\n";
    text += Text(TextId::ButtonCheckCommandLine, english);
    return text;
}

bool Launcher::ActivateRunningProgram(const std::wstring& title, std::wstring& exe) {
    // A vanished candidate starts one new search; a second vanishing gives up rather than loop.
    for (int search = 0; search < 2; ++search) {
        const std::int64_t now = SecondsSinceStart();
        if (!m_cycle.Continues(exe, now)) {
            m_cycle.Open(exe, now);
            exe = SearchableExecutable(exe);
            std::array<HWND, kMaxCandidateWindows> found{};
            std::size_t count = 0;
            if (!exe.empty())
                count = FindProgramWindows(found, exe, title);
            else if (!title.empty())
                count = CollectWindowsByTitle(found, title);
            for (std::size_t i = 0; i < count && i < found.size(); ++i)
                m_cycle.windows.push_back(reinterpret_cast<std::uintptr_t>(found[i]));
        }
        const std::size_t at = m_cycle.Advance();
        if (at == 0) return false;
        HWND target = reinterpret_cast<HWND>(m_cycle.windows[at - 1]);
        if (!IsWindow(target) || GetWindowLongW(target, GWL_STYLE) == 0) {
            m_cycle.Close();
            continue;
        }
        ActivateWindow(target, m_state.Sys.ForegroundLock);
        return true;
    }
    return false;
}

bool Launcher::ExecuteCommand(const LaunchOwner& owner, std::wstring& commandLine, std::wstring& workingFolder,
                              std::int32_t& style, const std::wstring& title) {
    return StartCommand(owner, commandLine, workingFolder, style, title, nullptr, nullptr);
}

bool Launcher::StartCommand(const LaunchOwner& owner, std::wstring& commandLine, std::wstring& workingFolder,
                            std::int32_t& style, const std::wstring& title, const SplitLine* split,
                            const std::wstring* button) {
    const bool english = m_state.IsEnglish;
    const bool lock = ForegroundLocked();
    std::wstring file, arguments;
    if (IsUrl(commandLine)) {
        // An address goes to the shell as written, without any test of existence.
        file = commandLine;
    } else {
        if (split) {
            file = split->file;
            arguments = split->arguments;
        } else {
            // A folder of blanks is no folder; with a backslash added it would name the drive's root.
            workingFolder = TrimBlanks(workingFolder);
            SplitCommandLineOnSystem(commandLine, workingFolder, file, arguments, m_state.AppPath);
        }
        if (TrimBlanks(file).empty()) {
            const std::wstring reason =
                IsRunnableOnSystem(commandLine, L"", m_state.AppPath)
                    ? GetErrorText(kNoAssociationCode, english)
                    : std::wstring(Text(TextId::ProgramNotFound, english)) + L"\r\n" + commandLine;
            const std::wstring text = StartFailureText(reason, button, english);
            PrepareFailureBox(owner);
            MsgBoxTop(owner.window, text, MB_ICONEXCLAMATION, m_state.Sys.ForegroundLock);
            if (owner.restoreForeground) owner.restoreForeground();
            return false;
        }
        // Programs that look for their files in the current folder find the system's.
        if (TrimBlanks(workingFolder).empty()) CurrentFolderChange().To(GetWindowsFolder());
    }
    workingFolder = TrimBlanks(workingFolder);
    if (workingFolder.empty() || !IsFolder(workingFolder)) workingFolder = GetWindowsFolder();
    const int showCommand = ShowCommandOf(style);

    TitledSnapshot known;
    if (!title.empty() && lock) known = SnapshotTitledWindows(title);
    HWND before = GetForegroundWindow();
    const std::intptr_t code = ShellStart(file, arguments, workingFolder, showCommand);
    if (IsShellSuccess(code)) {
        if (!title.empty() && lock) BringNewWindowForward(before, title, known);
        return true;
    }
    PrepareFailureBox(owner);
    const std::wstring reason = std::wstring(Text(TextId::ErrorExecuting, english)) + commandLine + L"'\r\n" +
                                GetErrorText(code, english);
    ShowMessage(owner.window, StartFailureText(reason, button, english), MB_ICONEXCLAMATION);
    return false;
}

namespace {

// The lookup of a shortcut's program gives the item the shortcut's own target, folder and style.
void TakeShortcutFields(const ProgramLookup& found, Item& item) {
    if (!found.fromShortcut) return;
    item.Path = found.target;
    item.WrkDir = found.workingFolder;
    item.Style = found.showCommand;
}

}  // namespace

void Launcher::ExecuteItem(const LaunchOwner& owner, int list, int index, bool newInstance) {
    if (list < 0 || list >= kListCount) return;
    Item item;
    if (!m_state.Lists[static_cast<std::size_t>(list)].GetItem(index, item)) return;
    if (item.Desc == kSeparatorDesc) return;

    const std::wstring& programFolder = m_state.AppPath;
    const ItemStartNeeds needs = NeedsOfItemStart(item.Activate, item.Style, newInstance);
    item.WrkDir = TrimBlanks(item.WrkDir);
    // Split once, here only when the program behind the line is needed before the start; the
    // start then takes this split unless a shortcut gave the item a line of its own.
    std::optional<SplitLine> split;
    std::optional<ProgramLookup> found;
    if (needs.ProgramLookup()) {
        split.emplace();
        SplitCommandLineOnSystem(item.Path, item.WrkDir, split->file, split->arguments, programFolder);
        found = FindExecutableFor(split->file, item.WrkDir, programFolder);
        if (found->fromShortcut) split.reset();
        TakeShortcutFields(*found, item);
    } else {
        // What the split would make of the texts, without its search: the start splits them.
        item.Path = ExpandVariablesOnSystem(TrimBlanks(item.Path), programFolder);
        item.WrkDir = WithBackslash(ExpandVariablesOnSystem(item.WrkDir, programFolder));
    }
    if (needs.activationSearch) {
        std::wstring exe = found->program;
        if (ActivateRunningProgram(item.Title, exe)) return;
    }
    m_cycle.Close();
    RestackBar(owner);

    // Read after the lookup: a shortcut may have replaced the style with its own.
    if (item.Style >= kForcedStyleOffset && found) {
        const std::wstring exe = GetShortPath(found->program);
        if (exe.empty()) {
            m_forced.Disarm();
        } else {
            m_forced.Arm(exe, item.Style - kForcedStyleOffset, item.Title, SecondsSinceStart());
            m_lastExamined = nullptr;
        }
    } else {
        m_forced.Disarm();
    }
    const std::wstring* button = list == kButtonList ? &item.Desc : nullptr;
    if (!StartCommand(owner, item.Path, item.WrkDir, item.Style, item.Title, split ? &*split : nullptr,
                      button))
        m_forced.Disarm();
}

void Launcher::ApplyForcedStyle() {
    if (m_forced.Expired(SecondsSinceStart())) {
        m_forced.Disarm();
        return;
    }
    HWND f = CurrentForeground();
    if (!f || !IsVisibleWithArea(f) || f == m_lastExamined) return;
    m_lastExamined = f;
    if (!m_forced.Matches(GetExeOfWindow(f), IsBatchFile(m_forced.exe))) return;

    const LONG style = GetWindowLongW(f, GWL_STYLE);
    if (!m_forced.title.empty()) {
        if (FindWindowByTitle(m_forced.title) != f) return;
    } else if (!(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) || !(style & WS_SYSMENU)) {
        return;
    }
    ForcedTargetFacts facts;
    facts.visibleWithArea = IsVisibleWithArea(f);
    facts.minimized = IsIconic(f) != 0;
    facts.maximized = (style & WS_MAXIMIZE) != 0;
    facts.hasMaximizeBox = (style & WS_MAXIMIZEBOX) != 0;
    switch (ChooseForcedAction(m_forced.state, facts)) {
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
    m_forced.Disarm();
}
