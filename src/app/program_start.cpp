#include "app/program_start.h"

#include "app/program.h"
#include "app/program_switches.h"
#include "win/message_box.h"
#include "win/ole_session.h"
#include "win/system_version.h"
#include "bar/frm_buttons_mouse.h"
#include "bar/frm_buttons.h"
#include "win/window_utils.h"
#include "core/lists.h"
#include "core/options.h"
#include "core/program_state.h"
#include "win/settings_win.h"
#include "core/texts.h"
#include "win/win_handles.h"
#include "win/process_settings.h"
#include "win/callback_guard.h"
#include "win/clsCallBackTimer.h"

namespace {

std::wstring ModuleFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

void SetPaths(ProgramState& state) {
    const std::wstring module = ModuleFileName();
    const std::size_t slash = module.rfind(L'\\');
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : module.substr(0, slash);
    std::wstring file = slash == std::wstring::npos ? module : module.substr(slash + 1);
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';  // a drive root keeps its backslash
    state.AppPath = folder;
    const std::wstring base = file.substr(0, file.rfind(L'.'));
    const std::wstring sep = folder.empty() || folder.back() == L'\\' ? L"" : L"\\";
    state.ExePath = folder + sep + base + L".exe";
    state.IniPath = folder + sep + base + L".ini";
}

namespace {

bool FileUsable(const std::wstring& path) {
    // Opening for writing creates a missing file empty, and it stays.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

// Releases the start turn as well as closing it.
struct StartTurnTraits {
    using Type = HANDLE;
    static Type Empty() { return nullptr; }
    static void Free(Type h) {
        ReleaseMutex(h);
        CloseHandle(h);
    }
};
using StartTurn = UniqueHandle<StartTurnTraits>;

// A start that shares this settings file and hung while holding the turn is waited for this long.
constexpr DWORD kStartTurnLimitMs = 30000;
// A bar that does not answer within this is given up on.
constexpr UINT kAnswerLimitMs = 500;
// Covers a normal shutdown: saving and starting the autoclose list.
constexpr UINT kShutdownLimitMs = 20000;

// Starts sharing one settings file take turns from the search for a running bar until their
// own bar exists, so that each finds and closes the one before and none reads the file while
// another saves it. A turn left by a start that ended counts as taken; none at all comes
// after the limit, and the start goes on without it.
StartTurn TakeStartTurn(const std::wstring& iniPath) {
    std::wstring full(MAX_PATH, L'\0');
    DWORD n = GetFullPathNameW(iniPath.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n >= full.size()) {
        full.resize(n);
        n = GetFullPathNameW(iniPath.c_str(), n, full.data(), nullptr);
    }
    full.resize(n > 0 && n < full.size() ? n : 0);
    if (full.empty()) full = iniPath;
    CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    UniqueKernelHandle lock(CreateMutexW(nullptr, FALSE, StartLockName(full).c_str()));
    if (!lock) return {};
    const DWORD waited = WaitForSingleObject(lock.get(), kStartTurnLimitMs);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return {};
    return StartTurn(lock.release());
}

// A bar that was asked to close but had not ended in time.
struct RunningBar {
    HWND window = nullptr;
    UniqueKernelHandle process;  // may be empty when it could not be opened
};

RunningBar ReplaceRunningInstance() {
    HWND running = FindWindowW(kBarClassName, kBarTitle);
    if (!running) return {};
    DWORD id = 0;
    GetWindowThreadProcessId(running, &id);
    RunningBar old{running, UniqueKernelHandle(id ? OpenProcess(SYNCHRONIZE, FALSE, id) : nullptr)};
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(running, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerLimitMs, &result)) {
        // Hung, stopped or busy: it closes once it runs again.
        PostMessageW(running, WM_CLOSE, kCloseFromNewInstance, 0);
        return old;
    }
    // Sent, not posted: the old bar has saved and run its autoclose list before this returns,
    // unless the request found it inside a menu or a dialog; it then ends once that has
    // returned, and its process tells when.
    if (SendMessageTimeoutW(running, WM_CLOSE, kCloseFromNewInstance, 0, SMTO_NORMAL, kShutdownLimitMs,
                            &result)) {
        if (old.process) {
            if (WaitForSingleObject(old.process.get(), kShutdownLimitMs) == WAIT_OBJECT_0) return {};
        } else {
            Sleep(500);
            if (!IsWindow(running)) return {};
        }
    }
    return old;
}

// Polls a bar left running beside this one. Its hotkeys are gone with it, and this bar
// registers again what the system refused it meanwhile.
class RunningBarWatch {
public:
    RunningBarWatch(Program& program, RunningBar old) : m_program(program), m_old(std::move(old)) {
        if (m_old.window) CallBackTimers.CreateTimer(kPollMs, Tick, this);
    }
    ~RunningBarWatch() {
        if (CallBackTimers.Context(Tick) == this) CallBackTimers.DeleteTimer(Tick);
    }
    RunningBarWatch(const RunningBarWatch&) = delete;
    RunningBarWatch& operator=(const RunningBarWatch&) = delete;

private:
    static constexpr UINT kPollMs = 250;

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) noexcept {
        Guarded([] {
            if (auto* watch = static_cast<RunningBarWatch*>(CallBackTimers.Context(Tick)))
                watch->Poll();
            else
                CallBackTimers.DeleteTimer(Tick);
        });
    }

    void Poll() {
        const bool ended = !IsWindow(m_old.window) ||
                           (m_old.process && WaitForSingleObject(m_old.process.get(), 0) == WAIT_OBJECT_0);
        // It withdraws its hotkeys as soon as it handles the close, perhaps long before it ends.
        m_program.RetryRefusedHotkeys();
        if (ended) CallBackTimers.DeleteTimer(Tick);
    }

    Program& m_program;
    RunningBar m_old;
};

StartClock ReadStartClock() {
    StartClock start;
    start.Tick = GetTickCount();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    start.Year = now.wYear;
    start.Month = now.wMonth;
    start.Day = now.wDay;
    start.Hour = now.wHour;
    start.Minute = now.wMinute;
    start.Second = now.wSecond;
    return start;
}

int MessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace

std::wstring ResolveIniValue(const std::wstring& value, const std::wstring& programFolder) {
    const std::wstring file = IniFileName(value);
    if (IsAbsoluteIniValue(file) && FileUsable(file)) return file;
    const std::wstring relative =
        programFolder + (programFolder.empty() || programFolder.back() == L'\\' ? L"" : L"\\") + file;
    if (!file.empty() && FileUsable(relative)) return relative;
    // No settings file is read yet: the user's default language decides.
    const bool english = ChooseEnglish(0, GetUserDefaultLangID());
    ShowMessage(nullptr, L"'" + value + std::wstring(Text(TextId::IniValueInvalid, english)), MB_ICONERROR | MB_OK);
    return {};
}

bool RunStartSequence(Program& program, frmButtons& bar) {
    ProgramState& state = program.state;
    HWND wnd = bar.Window();
    NameLists(state.Lists, true);
    program.settings.LoadAtStart(wnd);
    state.IsEnglish = ChooseEnglish(state.Opt.ForcedLanguage, GetUserDefaultLangID());
    NameLists(state.Lists, state.IsEnglish);
    program.menus.BuildButtonMenu(state.Opt, state.IsEnglish, bar.NotifyWindow());
    // Icons cached beside a settings file cannot belong to a configuration just imported.
    program.RebuildMenus(!program.settings.ImportedLegacy());
    program.paste.SetEnvironment({wnd, &program.foreground, state.IsEnglish, state.Sys.IsWin95});
    program.paste.InitSpecialKeys(state.IsEnglish);
    program.RegisterHotkeys();
    SetWindowPos(wnd, nullptr, 0, -23, GetSystemMetrics(SM_CXSCREEN), 22, SWP_NOZORDER | SWP_NOACTIVATE);
    program.idleWait.ScheduleFirstShow(bar, state.Opt);
    program.shellHook.Install(wnd, bar.NotifyWindow(), state.Sys.IsWinXP, state.AppPath);
    program.autostart.Start();
    program.WatchSettingsFile();
    bar.SaveQikoINI_in1s();
    return true;
}

int ProgramMain(HINSTANCE instance) {
    RestrictDllSearchPath();
    ProgramState state;
    Program program(state);
    SetPaths(state);
    state.Sys = SystemFlagsOf(ReadSystemVersion());
    state.StartTime = ReadStartClock();

    const CommandLineSwitches switches = ParseCommandLine(ArgumentsOf(GetCommandLineW()));
    if (switches.hasIni) {
        std::wstring ini = ResolveIniValue(switches.iniValue, state.AppPath);
        if (ini.empty()) return 1;
        state.IniPath = ini;
    }
    state.NoConfig = switches.noConfig;
    state.NoAutostart = switches.noAutostart;
    state.Opt.ForcedColor3DFace = -1;
    KeepWorkingSet(state.Sys.IsNT);
    DeleteFileW((state.AppPath + L"\\qiko.log").c_str());

    StartTurn turn = TakeStartTurn(state.IniPath);  // held until this bar exists
    RunningBar left = ReplaceRunningInstance();

    if (!frmButtons::RegisterClasses(instance)) return 1;
    // OLE lasts from before the bar's windows until after them, so whatever on them needs it
    // (the shell's objects, drag and drop) finds it.
    OleSession ole;
    frmButtons bar(program.commands, state);
    for (int attempt = 0; !bar.Create(instance); ++attempt) {
        if (attempt >= 1200) {
            ShowMessage(nullptr, SystemErrorText(ERROR_NOT_ENOUGH_MEMORY), MB_ICONERROR | MB_OK);
            return 1;
        }
        Sleep(500);
    }
    turn.reset();
    const RunningBarWatch watch(program, std::move(left));
    return MessageLoop();
}
