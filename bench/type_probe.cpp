// The typing benchmark's stopwatch, run under Wine: how long a text of LENGTH characters takes to
// arrive in the one-line edit box of another program (bench_type_target.exe, the input tests'
// form), from the key event of a clipboard item's hotkey on the real qiko.exe until the box holds
// the whole text. Four ways, in turns: the item pasted through the clipboard (Ctrl+Shift+F9), the
// same text typed as keystrokes (Ctrl+Shift+F10), and as baselines the text posted from here as
// characters straight into the box, once with the least pacing a typed item keeps (1 ms and a
// wait for the target's input idle after each character) and once all at once (how fast the box
// itself takes characters).
//   bench_type_probe.exe QIKO.EXE TARGET.EXE ROUNDS LENGTH
// Prints "pasted=<us> typed=<us> paced=<us> burst=<us> ratio=<typed/paced>", medians in
// microseconds (ratio: of the ratios within each round), or "error=<why>".
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bar_probe.h"
#include "input_target_stamp.h"
#include "probe_clock.h"

namespace {

constexpr const wchar_t* kBarClass = L"QikoBarWindow";
constexpr const wchar_t* kTargetClass = L"QikoInputTarget";
constexpr int kField = 1;  // the target's one-line edit box
constexpr DWORD kStartTimeoutMs = 30000;
constexpr DWORD kFillTimeoutMs = 60000;
// Long enough for a paste or a typed text to have ended and the bar to answer again.
constexpr DWORD kBusyTimeoutMs = 30000;
// The bar drops a paste within 100 ms of the end of the last one.
constexpr DWORD kRoundSpacingMs = 200;
constexpr DWORD kModifiersHeldMs = 100;
// The pacing a typed character keeps at least: a settle pause, a target answering within 50 ms
// and the target's input idle within a second.
constexpr DWORD kSettleMs = 1, kAnswerMs = 50, kIdleMs = 1000;

// As stored in the settings file: the key, Ctrl 0x200 and Shift 0x400, in hexadecimal.
constexpr WORD kPasteKey = VK_F9, kTypeKey = VK_F10;
constexpr const char* kStoredPasteHotkey = "678";
constexpr const char* kStoredTypeHotkey = "679";

std::string Narrow(const std::wstring& w) {
    return std::string(w.begin(), w.end());
}

int Fail(const std::string& why) {
    std::printf("error=%s\n", why.c_str());
    return 1;
}

// A text such as a form would take: words, digits and punctuation, but neither braces (a typed
// item would read them as key names) nor line breaks (the box has one line).
std::wstring FormText(int length) {
    static const wchar_t kWords[] =
        L"Sehr geehrte Damen und Herren, bitte senden Sie die Unterlagen an: Postfach 4711, 12345 "
        L"Musterstadt. "
        L"Kind regards; order no. 2024-08/15 (urgent) - thank you! ";
    std::wstring text;
    while (static_cast<int>(text.size()) < length) text += kWords;
    text.resize(static_cast<std::size_t>(length));
    // The settings file keeps no space at the end of a value.
    if (text.back() == L' ') text.back() = L'.';
    return text;
}

std::string ClipSection(const char* desc, const std::string& text, int activate, const char* hotkey) {
    return std::string("[ClipboardItem]\r\nDesc=") + desc + "\r\nText=" + text +
           "\r\nActivate=" + std::to_string(activate) + "\r\nHotkey=" + hotkey + "\r\n\r\n";
}

// Two clipboard items with the text, one pasted and one typed, each with its hotkey; the bar
// always shown.
std::string Settings(const std::wstring& text) {
    const std::string bytes = Narrow(text);  // plain ASCII
    return "; Zelvorant V1.00\r\n\r\n\r\n\r\n\r\n\r\n\r\n" +
           ClipSection("&Pasted", bytes, 1, kStoredPasteHotkey) +
           ClipSection("&Typed", bytes, 2, kStoredTypeHotkey) +
           "\r\n[Settings]\r\n\r\nW4Idle=0\r\nAutoRed=0\r\nToolTip=0\r\n\r\n";
}

class FineTimer {
public:
    FineTimer() { timeBeginPeriod(1); }
    ~FineTimer() { timeEndPeriod(1); }
    FineTimer(const FineTimer&) = delete;
    FineTimer& operator=(const FineTimer&) = delete;
};

struct ViewUnmapper {
    void operator()(FieldFilledStamp* view) const { UnmapViewOfFile(view); }
};

Started StartWith(const std::wstring& exe, const std::wstring& arguments) {
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    std::wstring line = L"\"" + exe + L"\" " + arguments;
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return {};
    UniqueKernelHandle thread(pi.hThread);
    return {UniqueKernelHandle(pi.hProcess), pi.dwProcessId};
}

bool Answers(HWND wnd, DWORD timeoutMs) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(wnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

// The bar, the target and the shared block the target stamps; everything closed when it goes.
class TypeRun {
public:
    TypeRun(std::wstring folder, int length)
        : m_folder(std::move(folder)),
          m_text(FormText(length)),
          m_blockName(L"QikoTypeBench" + std::to_wstring(GetCurrentProcessId())) {
        QueryPerformanceFrequency(&m_frequency);
    }
    ~TypeRun() {
        if (m_keysDown) ReleaseKeys(kPasteKey);
        Close(m_qiko, kBarClass);
        Close(m_target, kTargetClass);
        RemoveFolder(m_folder);
    }
    TypeRun(const TypeRun&) = delete;
    TypeRun& operator=(const TypeRun&) = delete;

    std::wstring File(const wchar_t* name) const { return m_folder + L"\\" + name; }
    const std::string& error() const { return m_error; }

    bool Start() {
        m_mapping.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                           sizeof(FieldFilledStamp), m_blockName.c_str()));
        if (m_mapping)
            m_stamp.reset(static_cast<FieldFilledStamp*>(
                MapViewOfFile(m_mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(FieldFilledStamp))));
        if (!m_stamp) return Fail("no shared block");
        if (!WriteFileBytes(File(L"qiko.ini"), Settings(m_text)))
            return Fail("the settings file could not be written");
        // The bar first: the target, started last, takes the front as a program the user just opened.
        m_qiko = ::Start(File(L"qiko.exe"));
        if (!m_qiko.process) return Fail("qiko.exe did not start");
        if (!WaitFor([&] { return (m_bar = VisibleWindowOf(kBarClass, m_qiko.pid)) != nullptr; },
                     kStartTimeoutMs))
            return Fail("the bar was not shown");
        const std::wstring title = L"Qiko type bench " + std::to_wstring(GetCurrentProcessId());
        m_target = StartWith(File(L"target.exe"),
                             L"\"" + title + L"\" " + m_blockName + L" " + std::to_wstring(m_text.size()));
        if (!m_target.process) return Fail("the target did not start");
        // The window shows before its fields are made.
        if (!WaitFor(
                [&] {
                    m_form = FindWindowW(kTargetClass, title.c_str());
                    return m_form && (m_field = GetDlgItem(m_form, kField)) != nullptr;
                },
                kStartTimeoutMs))
            return Fail("the target's window with its one-line field did not appear");
        return true;
    }

    // Microseconds from the hotkey's key event until the field holds the whole text; the bar's
    // side. -1 on failure.
    double ThroughHotkey(WORD key) {
        return Timed(
            [&] {
                m_keysDown = true;
                if (!SendKey(VK_CONTROL, false) || !SendKey(VK_SHIFT, false)) return false;
                Sleep(kModifiersHeldMs);
                return true;
            },
            [&] { return SendKey(key, false) && SendKey(key, true); }, [&] { return ReleaseKeys(key); });
    }

    // The characters posted from here one by one, each followed by the pause and the waits a
    // typed character keeps at least.
    double PostedPaced() {
        UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, m_target.pid));
        if (!process) return NoTime("the target's process could not be opened");
        return Timed(
            nullptr,
            [&] {
                for (wchar_t c : m_text) {
                    if (!PostMessageW(m_field, WM_CHAR, c, 0x10001)) return false;
                    Sleep(kSettleMs);
                    Answers(m_field, kAnswerMs);
                    WaitForInputIdle(process.get(), kIdleMs);
                }
                return true;
            },
            nullptr);
    }

    // All characters posted at once: only the box's own speed counts.
    double PostedBurst() {
        return Timed(
            nullptr,
            [&] {
                for (wchar_t c : m_text)
                    if (!PostMessageW(m_field, WM_CHAR, c, 0x10001)) return false;
                return true;
            },
            nullptr);
    }

private:
    template <typename Condition>
    static bool WaitFor(Condition condition, DWORD timeoutMs) {
        const DWORD begin = GetTickCount();
        while (!condition()) {
            if (GetTickCount() - begin > timeoutMs) return false;
            Sleep(10);
        }
        return true;
    }

    bool Fail(const std::string& why) {
        if (m_error.empty()) m_error = why;
        return false;
    }
    double NoTime(const std::string& why) {
        Fail(why);
        return -1;
    }

    bool ReleaseKeys(WORD key) {
        m_keysDown = false;
        return (SendKey(key, true) & SendKey(VK_SHIFT, true) & SendKey(VK_CONTROL, true)) ||
               Fail("SendInput refused releasing the keys");
    }

    // The bar idle, the field empty and focused in the window in front, the stamp cleared.
    bool Ready() {
        if (WaitForSingleObject(m_qiko.process.get(), 0) == WAIT_OBJECT_0) return Fail("qiko.exe ended");
        if (WaitForSingleObject(m_target.process.get(), 0) == WAIT_OBJECT_0) return Fail("the target ended");
        if (!Answers(m_bar, kBusyTimeoutMs)) return Fail("the bar stayed busy");
        Sleep(kRoundSpacingMs);
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(m_field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""), SMTO_ABORTIFHUNG,
                                 5000, &result))
            return Fail("the field could not be emptied");
        for (int i = 0; i < 50 && GetForegroundWindow() != m_form; ++i) {
            SetForegroundWindow(m_form);
            Sleep(20);
        }
        if (GetForegroundWindow() != m_form) return Fail("the target did not come to the front");
        const DWORD theirs = GetWindowThreadProcessId(m_form, nullptr);
        GUITHREADINFO info{sizeof info};
        if (!GetGUIThreadInfo(theirs, &info) || info.hwndFocus != m_field) {
            AttachThreadInput(GetCurrentThreadId(), theirs, TRUE);
            SetFocus(m_field);
            AttachThreadInput(GetCurrentThreadId(), theirs, FALSE);
            if (!GetGUIThreadInfo(theirs, &info) || info.hwndFocus != m_field)
                return Fail("the one-line field did not get the focus");
        }
        WaitForInputIdle(m_target.process.get(), kIdleMs);
        m_stamp->counter = 0;
        InterlockedExchange(&m_stamp->done, 0);
        return true;
    }

    // prepare (untimed), send (timed from its start), after (once the field is full); then the
    // field must hold exactly the text, nothing lost, doubled or left over once all is done.
    double Timed(const std::function<bool()>& prepare, const std::function<bool()>& send,
                 const std::function<bool()>& after) {
        if (!Ready()) return -1;
        if (prepare && !prepare()) return NoTime("SendInput refused the modifiers");
        LARGE_INTEGER before;
        QueryPerformanceCounter(&before);
        if (!send()) return NoTime("the text could not be sent");
        const bool filled =
            WaitFor([&] { return InterlockedCompareExchange(&m_stamp->done, 0, 0) != 0; }, kFillTimeoutMs);
        if (after && !after()) return -1;
        if (!Answers(m_bar, kBusyTimeoutMs)) return NoTime("the bar stayed busy");
        WaitForInputIdle(m_target.process.get(), kIdleMs);
        const std::wstring now = FieldText();
        if (!filled || now != m_text) {
            const auto diff = std::mismatch(now.begin(), now.end(), m_text.begin(), m_text.end());
            return NoTime(std::string(filled ? "" : "the field was not filled: ") + "it holds " +
                          std::to_string(now.size()) + " characters, differing from the text at character " +
                          std::to_string(diff.first - now.begin()));
        }
        return static_cast<double>(m_stamp->counter - before.QuadPart) * 1e6 /
               static_cast<double>(m_frequency.QuadPart);
    }

    std::wstring FieldText() const {
        std::vector<wchar_t> buffer(m_text.size() * 2 + 2, L'\0');
        DWORD_PTR copied = 0;
        SendMessageTimeoutW(m_field, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                            SMTO_ABORTIFHUNG, 5000, &copied);
        return buffer.data();
    }

    std::wstring m_folder, m_text, m_blockName;
    LARGE_INTEGER m_frequency{};
    UniqueKernelHandle m_mapping;
    std::unique_ptr<FieldFilledStamp, ViewUnmapper> m_stamp;
    Started m_qiko, m_target;
    HWND m_bar = nullptr, m_form = nullptr, m_field = nullptr;
    bool m_keysDown = false;
    std::string m_error;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) return Fail("usage: bench_type_probe QIKO.EXE TARGET.EXE ROUNDS LENGTH");
    const std::wstring qiko = argv[1], target = argv[2];
    const int rounds = std::max(1, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
    const int length = std::max(1, static_cast<int>(std::wcstol(argv[4], nullptr, 10)));
    const std::wstring dll = DllBeside(qiko);
    if (const std::wstring missing = FirstMissing({qiko, dll, target}); !missing.empty())
        return Fail("missing " + Narrow(missing));

    TypeRun run(TempFolder(L"qiko-type"), length);
    if (!CopyFileW(qiko.c_str(), run.File(L"qiko.exe").c_str(), FALSE) ||
        !CopyFileW(dll.c_str(), run.File(L"Qiko.dll").c_str(), FALSE) ||
        !CopyFileW(target.c_str(), run.File(L"target.exe").c_str(), FALSE))
        return Fail("the program folder could not be made");
    if (!run.Start()) return Fail(run.error());
    // The baselines sleep as the bar does, at the 1 ms timer resolution.
    const FineTimer fine;
    const char* const names[] = {"pasted", "typed", "posted paced", "posted at once"};
    const std::function<double()> ways[] = {
        [&] { return run.ThroughHotkey(kPasteKey); },
        [&] { return run.ThroughHotkey(kTypeKey); },
        [&] { return run.PostedPaced(); },
        [&] { return run.PostedBurst(); },
    };
    constexpr int kWays = static_cast<int>(std::size(ways));
    // One of each first, unmeasured: the first loads the clipboard's and the edit box's code.
    for (const auto& way : ways)
        if (way() < 0) return Fail(std::string(names[&way - ways]) + ": " + run.error());
    std::vector<double> times[kWays];
    for (int r = 0; r < rounds; ++r)
        // Each round starts with another way, so that none always follows the same other.
        for (int k = 0; k < kWays; ++k) {
            const int w = (r + k) % kWays;
            const double us = ways[w]();
            if (us < 0) return Fail(std::string(names[w]) + ": " + run.error());
            times[w].push_back(us);
        }
    // Typed and paced ran side by side in each round: their ratio there is steadier than the
    // ratio of two medians on a machine whose load changes.
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) ratios.push_back(times[1][r] / times[2][r]);
    std::printf("pasted=%.0f typed=%.0f paced=%.0f burst=%.0f ratio=%.4f\n", Median(times[0]),
                Median(times[1]), Median(times[2]), Median(times[3]), Median(ratios));
    return 0;
}
