// The click and hotkey benchmarks' stopwatch, run under Wine: how long from releasing the left
// mouse button over the first button of the real bar (click), or from pressing the button's global
// hotkey Ctrl+Shift+F9 (hotkey), until CreateProcessW makes the process of the program behind it
// (reported through a job that the probe, and with it the bar, belongs to) and until that program
// runs its entry point, against ExecuteCommand starting the same program with the same command
// line from here, in turns.
//   bench_click_probe.exe QIKO.EXE TARGET.EXE ROUNDS [click|hotkey]
// Prints "create: click=<us> execute=<us> added=<us> low=<us> high=<us>" and the same for
// "entry:", medians in microseconds (added: of the differences within each round, low and high
// the bounds of its 95% confidence interval; "click" names the bar's side in either mode), or
// "error=<why>".
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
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

// One button that runs the command line in the folder, the bar always shown.
std::string Settings(const std::wstring& commandLine, const std::wstring& folder, const char* hotkey) {
    return "; Zelvorant V1.00\r\n\r\n\r\n[Button]\r\nDesc=Target\r\nPath=" + Narrow(commandLine) +
           "\r\nWrkDir=" + Narrow(folder) + "\r\nIcon=**1\r\nActivate=0\r\nTitle=\r\nStyle=1\r\nHotkey=" +
           hotkey +
           "\r\n\r\n"
           "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\n\r\n";
}

// The bounds of a 95% confidence interval of the median, from the order statistics: where the
// median may lie, for judging whether enough rounds ran.
std::pair<double, double> MedianBounds(std::vector<double> values) {
    if (values.empty()) return {-1, -1};
    std::sort(values.begin(), values.end());
    const double n = static_cast<double>(values.size());
    const double reach = 0.98 * std::sqrt(n);
    const auto at = [&](double i) {
        return values[static_cast<std::size_t>(std::clamp(i, 0.0, n - 1))];
    };
    return {at(std::floor(n / 2 - reach)), at(std::ceil(n / 2 + reach) - 1)};
}

// The medians of one measure over the rounds.
struct Series {
    std::vector<double> bar, executor, added;
    void Add(double barUs, double executorUs) {
        bar.push_back(barUs);
        executor.push_back(executorUs);
        // The two starts of a round ran side by side: their difference is steadier than the
        // difference of two medians.
        added.push_back(barUs - executorUs);
    }
    void Print(const char* name) const {
        const auto [low, high] = MedianBounds(added);
        std::printf("%s: click=%.0f execute=%.0f added=%.0f low=%.0f high=%.0f\n", name, Median(bar),
                    Median(executor), Median(added), low, high);
    }
};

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
    // Before the bar starts, so that the bar and what it starts belong to the job too.
    ProcessWatch watch;
    if (!watch.error().empty()) return Fail(watch.error());
    const std::wstring folder = TempFolder(L"qiko-click");
    BarRun bar(folder);
    // Both start the same copy of the target, with the same command line, written as a user
    // writes one (the program unquoted, an argument after it), and the same folder.
    const std::wstring line = bar.File(L"target.exe") + L" " + block.name();
    if (!CopyFileW(qiko.c_str(), bar.File(L"qiko.exe").c_str(), FALSE) ||
        !CopyFileW(dll.c_str(), bar.File(L"Qiko.dll").c_str(), FALSE) ||
        !CopyFileW(target.c_str(), bar.File(L"target.exe").c_str(), FALSE) ||
        !WriteFileBytes(bar.File(L"qiko.ini"), Settings(line, folder, byHotkey ? kStoredHotkey : "0")))
        return Fail("the program folder could not be made");
    if (!bar.Start()) return Fail(bar.error());

    LaunchStopwatch stopwatch(bar.File(L"target.exe"), block.name(), block.stamp(), &watch);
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
    // Until the entry point and until the process was made, or negative values.
    struct Times {
        double entry, made;
    };
    auto measure = [&](auto&& start) {
        const double entry = start();
        return Times{entry, entry < 0 ? -1 : stopwatch.MadeUs()};
    };
    auto viaBar = [&] { return measure(click); };
    auto viaExecutor = [&] { return measure([&] { return stopwatch.ThroughExecutor(line); }); };

    // One of each first, unmeasured: the first loads the shell's and the target's files.
    if (viaBar().entry < 0 || viaExecutor().entry < 0) return Fail(failure());
    Series entry, made;
    for (int i = 0; i < rounds; ++i) {
        // Alternating which goes first, so neither always follows the other's tear-down.
        const Times a = i % 2 ? viaExecutor() : viaBar();
        const Times b = i % 2 ? viaBar() : viaExecutor();
        if (a.entry < 0 || b.entry < 0) return Fail(failure());
        const Times& barSide = i % 2 ? b : a;
        const Times& executorSide = i % 2 ? a : b;
        entry.Add(barSide.entry, executorSide.entry);
        made.Add(barSide.made, executorSide.made);
        // Every round in the log, for a look at the spread behind the medians.
        std::fprintf(stderr, "round %d: until CreateProcessW bar %.0f executor %.0f, until entry bar %.0f executor %.0f\n",
                     i, barSide.made, executorSide.made, barSide.entry, executorSide.entry);
    }
    made.Print("create");
    entry.Print("entry");
    return 0;
}
