// The click and hotkey benchmarks' stopwatch, run under Wine: how long from releasing the left
// mouse button over the first button of the real bar (click), or from pressing the button's global
// hotkey Ctrl+Shift+F9 (hotkey), until the program behind it runs its entry point, against
// ExecuteCommand starting the same program from here, in turns.
//   bench_click_probe.exe QIKO.EXE TARGET.EXE ROUNDS [click|hotkey]
// Prints "click=<us> execute=<us> added=<us>", medians in microseconds (added: of the differences
// within each round; "click" names the bar's side in either mode), or "error=<why>".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bar_probe.h"
#include "launch_stopwatch.h"

namespace {

constexpr const wchar_t* kBarClass = L"QikoBarWindow";
constexpr DWORD kBarTimeoutMs = 30000;
// The first button's slot: 22 pixels wide on a bar 20 high (plain buttons, the default size).
constexpr int kSlotMiddleX = 11, kSlotMiddleY = 10;
// The bar drops a second press within 100 ms and a second run within 400 ms of the last.
constexpr DWORD kClickSpacingMs = 600;
// Long enough for the bar to have taken the press before the release comes.
constexpr DWORD kPressHoldMs = 100;

// The button's hotkey, Ctrl+Shift+F9: a key no desktop of the test display takes for itself.
constexpr WORD kHotkeyKey = VK_F9;
// As stored in the settings file: the key, Ctrl 0x200 and Shift 0x400, in hexadecimal.
constexpr const char* kStoredHotkey = "678";

// One button that runs the target with the block's name, the bar always shown.
std::string Settings(const std::wstring& blockName, const char* hotkey) {
    return "; Zelvorant V1.00\r\n\r\n\r\n[Button]\r\nDesc=Target\r\nPath=%QIKO%\\target.exe " +
           Narrow(blockName) +
           "\r\nWrkDir=%QIKO%\r\nIcon=**1\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=" + hotkey +
           "\r\n\r\n"
           "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\n\r\n";
}

bool SendMouse(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    return SendInput(1, &in, sizeof in) == 1;
}

// qiko.exe from a folder of its own; closed, with the folder removed, when it goes.
class BarRun {
public:
    explicit BarRun(std::wstring folder) : m_folder(std::move(folder)) {}
    ~BarRun() {
        if (m_down) SendMouse(MOUSEEVENTF_LEFTUP);
        if (m_keysDown) ReleaseKeys();
        Close(m_qiko, kBarClass);
        RemoveFolder(m_folder);
    }
    BarRun(const BarRun&) = delete;
    BarRun& operator=(const BarRun&) = delete;

    std::wstring File(const wchar_t* name) const { return m_folder + L"\\" + name; }

    // Starts the bar and waits until it stands still at the screen's top edge; false on time-out.
    bool Start() {
        m_qiko = ::Start(File(L"qiko.exe"));
        if (!m_qiko.process) return Fail("qiko.exe did not start");
        const DWORD begin = GetTickCount();
        RECT last{-1, -1, -1, -1};
        DWORD stillSince = 0;
        while (GetTickCount() - begin < kBarTimeoutMs) {
            if (WaitForSingleObject(m_qiko.process.get(), 0) == WAIT_OBJECT_0) return Fail("qiko.exe ended");
            HWND bar = VisibleWindowOf(kBarClass, m_qiko.pid);
            RECT rc;
            if (bar && GetWindowRect(bar, &rc) && rc.top == 0) {
                if (!EqualRect(&rc, &last)) {
                    last = rc;
                    stillSince = GetTickCount();
                } else if (GetTickCount() - stillSince > 500) {
                    m_slot = {rc.left + kSlotMiddleX, rc.top + kSlotMiddleY};
                    return true;
                }
            }
            Sleep(10);
        }
        return Fail("the bar was not shown");
    }

    // Presses the left button over the first slot; the release is the caller's to send.
    bool PressFirstSlot() {
        if (WaitForSingleObject(m_qiko.process.get(), 0) == WAIT_OBJECT_0) return Fail("qiko.exe ended");
        const DWORD since = GetTickCount() - m_lastRelease;
        if (since < kClickSpacingMs) Sleep(kClickSpacingMs - since);
        POINT at{};
        if (!SetCursorPos(m_slot.x, m_slot.y) || !GetCursorPos(&at) || at.x != m_slot.x || at.y != m_slot.y)
            return Fail("the pointer did not move onto the button");
        if (!SendMouse(MOUSEEVENTF_LEFTDOWN)) return Fail("SendInput refused the press");
        m_down = true;
        Sleep(kPressHoldMs);
        return true;
    }

    bool Release() {
        m_down = false;
        const bool sent = SendMouse(MOUSEEVENTF_LEFTUP);
        m_lastRelease = GetTickCount();
        return sent;
    }

    // Holds Ctrl and Shift down, after the same spacing as a click; the hotkey's own key is the
    // caller's to press, so that only its event is timed.
    bool HoldModifiers() {
        if (WaitForSingleObject(m_qiko.process.get(), 0) == WAIT_OBJECT_0) return Fail("qiko.exe ended");
        const DWORD since = GetTickCount() - m_lastRelease;
        if (since < kClickSpacingMs) Sleep(kClickSpacingMs - since);
        m_keysDown = true;
        if (!SendKey(VK_CONTROL, false) || !SendKey(VK_SHIFT, false))
            return Fail("SendInput refused Ctrl+Shift");
        Sleep(kPressHoldMs);
        return true;
    }

    bool PressHotkey() { return SendKey(kHotkeyKey, false); }

    // Lets go of the key and the modifiers, in the reverse order of pressing them.
    bool ReleaseKeys() {
        m_keysDown = false;
        const bool sent = SendKey(kHotkeyKey, true) & SendKey(VK_SHIFT, true) & SendKey(VK_CONTROL, true);
        m_lastRelease = GetTickCount();
        return sent || Fail("SendInput refused releasing the keys");
    }

    const std::string& error() const { return m_error; }

private:
    bool Fail(const char* why) {
        m_error = why;
        return false;
    }

    std::wstring m_folder;
    Started m_qiko;
    POINT m_slot{};
    bool m_down = false;
    bool m_keysDown = false;
    DWORD m_lastRelease = 0;
    std::string m_error;
};

int Fail(const std::string& why) {
    std::printf("error=%s\n", why.c_str());
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return Fail("usage: bench_click_probe QIKO.EXE TARGET.EXE ROUNDS [click|hotkey]");
    const std::wstring mode = argc > 4 ? argv[4] : L"click";
    if (mode != L"click" && mode != L"hotkey") return Fail("unknown mode " + Narrow(mode));
    const bool byHotkey = mode == L"hotkey";
    const std::wstring qiko = argv[1], target = argv[2];
    const int rounds = std::max(1, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
    const std::wstring dll = DllBeside(qiko);
    if (const std::wstring missing = FirstMissing({qiko, dll, target}); !missing.empty())
        return Fail("missing " + Narrow(missing));

    const StampBlock block(L"QikoClickBench");
    if (!block.stamp()) return Fail(block.error());
    BarRun bar(TempFolder(L"qiko-click"));
    if (!CopyFileW(qiko.c_str(), bar.File(L"qiko.exe").c_str(), FALSE) ||
        !CopyFileW(dll.c_str(), bar.File(L"Qiko.dll").c_str(), FALSE) ||
        !CopyFileW(target.c_str(), bar.File(L"target.exe").c_str(), FALSE) ||
        !WriteFileBytes(bar.File(L"qiko.ini"), Settings(block.name(), byHotkey ? kStoredHotkey : "0")))
        return Fail("the program folder could not be made");
    if (!bar.Start()) return Fail(bar.error());

    // Both start the same copy of the target, with the same command line and folder.
    LaunchStopwatch stopwatch(bar.File(L"target.exe"), block.name(), block.stamp());
    auto click = [&] {
        if (byHotkey) {
            if (!bar.HoldModifiers()) return -1.0;
            const double us =
                stopwatch.Through([&] { return bar.PressHotkey(); }, "SendInput refused the hotkey");
            return bar.ReleaseKeys() ? us : -1.0;
        }
        if (!bar.PressFirstSlot()) return -1.0;
        return stopwatch.Through([&] { return bar.Release(); }, "SendInput refused the release");
    };
    auto failure = [&] { return bar.error().empty() ? stopwatch.error() : bar.error(); };

    // One of each first, unmeasured: the first loads the shell's and the target's files.
    if (click() < 0 || stopwatch.ThroughExecutor() < 0) return Fail(failure());
    std::vector<double> clicked, executed, added;
    for (int i = 0; i < rounds; ++i) {
        // Alternating which goes first, so neither always follows the other's tear-down.
        const double a = i % 2 ? stopwatch.ThroughExecutor() : click();
        const double b = i % 2 ? click() : stopwatch.ThroughExecutor();
        if (a < 0 || b < 0) return Fail(failure());
        clicked.push_back(i % 2 ? b : a);
        executed.push_back(i % 2 ? a : b);
        // The two starts of a round ran side by side: their difference is steadier than the
        // difference of two medians.
        added.push_back(clicked.back() - executed.back());
    }
    std::printf("click=%.0f execute=%.0f added=%.0f\n", Median(clicked), Median(executed), Median(added));
    return 0;
}
