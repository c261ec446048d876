#pragma once

// Real windows for the tests of window helpers: plans, owners, a hung window and a helper
// program of another process (launch_test_window.exe beside the tests).

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../test_support.h"
#include "win/win_handles.h"
#include "win/window_utils.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const wchar_t* kPlainClass = L"QikoLaunchTestPlain";

// Part milliseconds are cut off, so 1.9 ms counts as 1. The steady clock does not jump when the
// system time is set.
inline long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The process id keeps the names of test runs at the same time apart: process 1234 gets
// "QikoLT1234".
inline std::wstring Token() {
    return L"QikoLT" + std::to_wstring(GetCurrentProcessId());
}

// What a test window counts; kept in the window's user data.
struct WindowLog {
    int queryOpens = 0;
    // Counts down with each refusal. Set to 2, it refuses the first two attempts and lets the
    // third through, and queryOpens then stands at 3.
    int restoresToRefuse = 0;
};

inline LRESULT CALLBACK TestWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg == WM_QUERYOPEN) {
        // The user data is null until a test stores its log there, and the message then takes the
        // default path. The window does not own the log, which must live for as long as the
        // pointer is set.
        if (auto* log = reinterpret_cast<WindowLog*>(GetWindowLongPtrW(wnd, GWLP_USERDATA))) {
            ++log->queryOpens;
            if (log->restoresToRefuse > 0) {
                --log->restoresToRefuse;
                // FALSE in answer to WM_QUERYOPEN keeps the window minimized.
                return FALSE;
            }
        }
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

inline void EnsureClass(const wchar_t* name, UINT classStyle = 0) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    // A class can be registered only once per process under a name, so the first call decides: a
    // different classStyle in a later call for the same name has no effect.
    if (GetClassInfoW(instance, name, &wc)) return;
    wc.style = classStyle;
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

// Owns a window made by a test.
class TestWindow {
public:
    TestWindow() = default;
    explicit TestWindow(HWND wnd) : m_wnd(wnd) {}
    ~TestWindow() { reset(); }
    // The source is left empty, so that just one of the two objects destroys the window.
    TestWindow(TestWindow&& other) noexcept : m_wnd(std::exchange(other.m_wnd, nullptr)) {}
    TestWindow& operator=(TestWindow&& other) noexcept {
        if (this != &other) {
            reset();
            m_wnd = std::exchange(other.m_wnd, nullptr);
        }
        return *this;
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND get() const { return m_wnd; }
    void reset() {
        // The code under test may have closed the window already, hence the IsWindow check.
        // DestroyWindow works only on the thread that created the window, so this object has to be
        // released there.
        if (m_wnd && IsWindow(m_wnd)) DestroyWindow(m_wnd);
        m_wnd = nullptr;
    }

private:
    HWND m_wnd = nullptr;
};

struct WindowPlan {
    const wchar_t* cls = kPlainClass;
    bool ownClass = true;  // registered by the test; false for the system's classes
    const wchar_t* title = L"";
    DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    DWORD exStyle = 0;
    // Edges, not a size: 600 - 200 = 400 wide and 550 - 250 = 300 high.
    RECT rect{200, 250, 600, 550};
    // Without WS_CHILD in the style, Windows takes this window as the owner, not as a parent.
    HWND parent = nullptr;
};

inline TestWindow MakeWindow(const WindowPlan& s) {
    if (s.ownClass) EnsureClass(s.cls);
    HWND wnd = CreateWindowExW(s.exStyle, s.cls, s.title, s.style, s.rect.left, s.rect.top,
                               s.rect.right - s.rect.left, s.rect.bottom - s.rect.top, s.parent, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    // A failure is recorded but does not stop the test; the caller then gets a TestWindow that
    // holds null.
    EXPECT_NE(wnd, nullptr) << "could not create a window of class "
                            << testing::PrintToString(std::wstring(s.cls));
    Pump(20);
    return TestWindow(wnd);
}

// Returns a bare handle: Windows destroys a child along with its parent. The class must already be
// registered, and a failure comes back as null.
inline HWND MakeChild(HWND parent, const wchar_t* cls, RECT r) {
    return CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

inline bool IsTopmost(HWND wnd) {
    return (GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// Pumps this thread's messages until the condition holds, looking every 20 ms; whether it held
// within the time. What another thread or program does comes in its own time, which on a loaded
// machine can be seconds, so the time is generous.
template <class Condition>
bool PumpUntilHolds(Condition holds, int milliseconds = 10000) {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!holds()) {
        if (Clock::now() >= end) return false;
        Pump(20);
    }
    return true;
}

// Brings a window to the front for the set-up of a test; a loaded machine can take seconds.
inline void PutInFront(HWND wnd) {
    // Windows may refuse a request for the foreground, so it is repeated up to 150 times. The
    // assertion at the end leaves only this function; the calling test goes on.
    for (int i = 0; i < 150 && GetForegroundWindow() != wnd; ++i) {
        SetForegroundWindow(wnd);
        Pump(20);
    }
    ASSERT_EQ(GetForegroundWindow(), wnd) << "set-up: the window did not come to the front";
}

// A window whose thread stops answering messages until the object goes away.
class HungWindow {
public:
    explicit HungWindow(std::wstring title, RECT r = {650, 250, 950, 450})
        : m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_ready(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        // Messages go to the thread that created the window. This one creates it and then waits on
        // an event without reading its queue, which makes the window hang.
        m_thread = std::thread([this, title = std::move(title), r] {
            EnsureClass(kPlainClass);
            HWND wnd = CreateWindowExW(0, kPlainClass, title.c_str(), WS_OVERLAPPEDWINDOW, r.left, r.top,
                                       r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
            // Shown without activation: a hung window must not hold the foreground.
            ShowWindow(wnd, SW_SHOWNOACTIVATE);
            // Stored before the event is set, so that the handle is there once the constructor
            // stops waiting.
            m_wnd = wnd;
            SetEvent(m_ready.get());
            WaitForSingleObject(m_release.get(), 60000);
            // Done here because only the creating thread may destroy the window.
            DestroyWindow(wnd);
        });
        WaitForSingleObject(m_ready.get(), 10000);
    }
    ~HungWindow() {
        // Must come before the join, which would otherwise last until the thread's own wait of 60
        // seconds runs out.
        SetEvent(m_release.get());
        m_thread.join();
    }
    HungWindow(const HungWindow&) = delete;
    HungWindow& operator=(const HungWindow&) = delete;
    HWND get() const { return m_wnd; }

private:
    UniqueKernelHandle m_release, m_ready;
    // Atomic, as the window's thread writes it and the test's thread reads it. It stays null if
    // the window was not ready within 10 seconds.
    std::atomic<HWND> m_wnd{nullptr};
    std::thread m_thread;
};

inline std::wstring OwnFolder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    // Cuts off the last backslash as well: "C:\\t\\x.exe" gives "C:\\t".
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// A window of another process (the helper program beside the tests), with a focused edit box.
class HelperProcess {
public:
    explicit HelperProcess(const std::wstring& title) {
        std::wstring exe = OwnFolder() + L"\\launch_test_window.exe";
        std::wstring commandLine = L"\"" + exe + L"\" \"" + title + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info)) {
            ADD_FAILURE() << "could not start the helper program, error " << GetLastError();
            return;
        }
        m_process.reset(info.hProcess);
        UniqueKernelHandle thread(info.hThread);
        for (int i = 0; i < 500 && !m_wnd; ++i) {
            m_wnd = FindWindowW(L"QikoLaunchTestHelper", title.c_str());
            if (!m_wnd) Sleep(20);
        }
        EXPECT_NE(m_wnd, nullptr) << "the helper's window did not appear";
        // The window is found as soon as it exists; the helper then shows and activates it and
        // focuses the edit box, taking the front in its own time. A test starts once that is
        // over, so that the helper's start does not move the front or the focus midway.
        const DWORD helperThread = m_wnd ? GetWindowThreadProcessId(m_wnd, nullptr) : 0;
        bool started = false;
        for (int i = 0; i < 500 && m_wnd && !started; ++i) {
            GUITHREADINFO input{};
            input.cbSize = sizeof(input);
            started = GetGUIThreadInfo(helperThread, &input) && input.hwndFocus &&
                      input.hwndFocus == GetWindow(m_wnd, GW_CHILD);
            if (!started) Sleep(20);
        }
        EXPECT_TRUE(!m_wnd || started) << "the helper did not focus its edit box";
    }
    ~HelperProcess() {
        if (m_wnd) PostMessageW(m_wnd, WM_CLOSE, 0, 0);
        if (m_process && WaitForSingleObject(m_process.get(), 5000) != WAIT_OBJECT_0)
            TerminateProcess(m_process.get(), 1);
    }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;
    HWND window() const { return m_wnd; }

private:
    UniqueKernelHandle m_process;
    HWND m_wnd = nullptr;
};


}  // namespace
