#pragma once
// What every end-to-end test needs: a program folder from the build, the
// pointer placed, screenshots into the build folder.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "qiko_driver.h"

namespace e2e {

// The header line every settings file the program writes starts with.
inline constexpr char kSettingsHeader[] = "; Zelvorant V1.00\r\n";
// Long enough for the one-second position timer to have ticked twice.
inline constexpr DWORD kTimerRunsMs = 2500;

// The names of the files in folder that match the pattern ("*.ini"), in directory order.
inline std::vector<std::wstring> FilesMatching(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\" + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.push_back(data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

// The text lower-cased, for comparing file names as Windows does.
inline std::wstring Lower(std::wstring s) {
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return s;
}

// A text's UTF-8 bytes, as a settings file holding texts beyond the ANSI code page stores them.
inline std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// A plain top-level window of the test, standing for the program the user works in. Made on the
// test's thread, it answers only while the test reads its messages (WaitUntil), not while it types
// or sleeps; a user program that must get the front back lives on a thread of its own
// (WindowOnItsThread below).
inline UniqueWindow MakeUserWindow(int x, int y, int w, int h) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = DefWindowProcW;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"QikoE2eUserProgram";
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClassW(&cls);  // fails harmlessly when already registered
    return UniqueWindow(CreateWindowExW(0, cls.lpszClassName, L"e2e user program",
                                        WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                                        cls.hInstance, nullptr));
}

// A window that `make` creates on a thread of its own, which answers at once, as a real
// program's does while the test waits or sleeps. The window goes with the object.
// Under Wine, a window that loses the X focus while its thread does not read its events learns of
// it only later; if it has got the front back by then, Wine gives the front to the desktop.
class WindowOnItsThread {
public:
    explicit WindowOnItsThread(std::function<UniqueWindow()> make) {
        m_thread = std::thread([this, make = std::move(make)] {
            UniqueWindow wnd = make();
            m_window = wnd.get();
            m_threadId = GetCurrentThreadId();
            // The queue must exist before the quit message can be posted to it.
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
            m_ready = true;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        });
        while (!m_ready) Sleep(10);
    }
    ~WindowOnItsThread() {
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    WindowOnItsThread(const WindowOnItsThread&) = delete;
    WindowOnItsThread& operator=(const WindowOnItsThread&) = delete;
    HWND get() const { return m_window; }
    explicit operator bool() const { return m_window != nullptr; }

private:
    std::thread m_thread;
    std::atomic<bool> m_ready{false};
    HWND m_window = nullptr;
    DWORD m_threadId = 0;
};

inline int ScreenWidth() {
    return GetSystemMetrics(SM_CXSCREEN);
}
inline int ScreenHeight() {
    return GetSystemMetrics(SM_CYSCREEN);
}

// Another bar on this desktop would be closed by every start here.
inline HWND AnyBarWindow() {
    return FindWindowW(L"QikoBarWindow", L"Qiko");
}

// The bar's right end stays this far left of the screen's right edge (the room of a
// maximized window's caption buttons) unless the settings force another gap.
inline int BarRightGap() {
    return 3 * GetSystemMetrics(SM_CXSIZE) + 4;
}

// True once at least a third of the bar's rectangle on the screen shows the bar's
// face colour (the default background and button face): the bar paints after it is shown.
inline bool WaitForBarDrawn(HWND bar, DWORD timeoutMs = 3000) {
    return WaitUntil(
        [bar] {
            auto rect = WindowRect(bar);
            if (!rect) return false;
            const auto pixels = ScreenArea(*rect);
            const auto face = GetSysColor(COLOR_BTNFACE);
            const auto same = std::count(pixels.begin(), pixels.end(), face);
            return !pixels.empty() && static_cast<std::size_t>(same) * 3 >= pixels.size();
        },
        timeoutMs);
}

// The tooltip's current text, read through memory in its own process: the message carries a
// pointer that only means something there.
inline std::wstring TooltipText(HWND tooltip, DWORD pid) {
    UniqueKernelHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
    if (!process) return L"<no access>";
    constexpr std::size_t kChars = 512;
    const std::size_t size = sizeof(TTTOOLINFOW) + kChars * sizeof(wchar_t);
    void* remote = VirtualAllocEx(process.get(), nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return L"<no memory>";
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(TTTOOLINFOW));
    std::wstring text;
    // The first tool's record (its window and id), then its text.
    tool.lpszText = nullptr;
    if (WriteProcessMemory(process.get(), remote, &tool, sizeof tool, nullptr) &&
        SendMessageW(tooltip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(remote)) &&
        ReadProcessMemory(process.get(), remote, &tool, sizeof tool, nullptr)) {
        tool.lpszText = remoteText;
        std::vector<wchar_t> buffer(kChars, L'\0');
        if (WriteProcessMemory(process.get(), remoteText, buffer.data(), kChars * sizeof(wchar_t), nullptr) &&
            WriteProcessMemory(process.get(), remote, &tool, sizeof tool, nullptr)) {
            SendMessageW(tooltip, TTM_GETTEXTW, kChars, reinterpret_cast<LPARAM>(remote));
            if (ReadProcessMemory(process.get(), remoteText, buffer.data(), kChars * sizeof(wchar_t), nullptr)) {
                buffer.back() = L'\0';
                text = buffer.data();
            }
        }
    }
    VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
    return text;
}

// The tooltip window of process pid (comctl32's class), if it has one; balloon: the balloon of
// the first start instead of the bar's ordinary tooltip.
inline HWND TooltipOf(DWORD pid, bool balloon = false) {
    struct Search {
        DWORD pid;
        bool balloon;
        HWND found;
    } search{pid, balloon, nullptr};
    EnumWindows(
        [](HWND wnd, LPARAM lp) noexcept CALLBACK -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(wnd, &owner);
            wchar_t cls[64] = {};
            GetClassNameW(wnd, cls, 64);
            const bool isBalloon = (GetWindowLongW(wnd, GWL_STYLE) & TTS_BALLOON) != 0;
            if (owner == s->pid && std::wstring(cls) == TOOLTIPS_CLASSW && isBalloon == s->balloon) {
                s->found = wnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline bool PointerIn(const RECT& rect) {
    POINT pt;
    return GetCursorPos(&pt) && PtInRect(&rect, pt);
}

inline bool StartsWith(const std::string& bytes, const std::string& prefix) {
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

// The visible popup menus (class "#32768") on the desktop.
inline std::vector<HWND> OpenMenus() {
    std::vector<HWND> menus;
    EnumWindows(
        [](HWND wnd, LPARAM lp) noexcept CALLBACK -> BOOL {
            wchar_t cls[16]{};
            GetClassNameW(wnd, cls, 16);
            if (IsWindowVisible(wnd) && std::wstring(cls) == L"#32768")
                reinterpret_cast<std::vector<HWND>*>(lp)->push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&menus));
    return menus;
}

// A click as a person makes it: the button held a moment, long enough for a program that polls
// the buttons to see it.
inline void HeldClick(int x, int y) {
    MovePointer(x, y);
    Sleep(100);
    MouseButtonDown();
    Sleep(80);
    MouseButtonUp();
}

class QikoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two ctest runs of one build share this prefix and its desktop: one test at a time.
        m_turn.reset(CreateMutexW(nullptr, FALSE, L"QikoE2eDesktopTurn"));
        ASSERT_TRUE(m_turn);
        const DWORD waited = WaitForSingleObject(m_turn.get(), 300000);
        ASSERT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) << "the desktop stayed busy";
        m_haveTurn = true;
        ASSERT_TRUE(WaitUntil([] { return AnyBarWindow() == nullptr; }, 5000))
            << "a bar of another run is on this desktop";
        RemoveFoldersOfEndedRuns();
        // An older configuration left by an ended run would be taken over by every start
        // without a settings file.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VB and VBA Program Settings\\Qiko");
        // A run ended from outside may have left its screen DPI for the programs started next.
        const DWORD dpi96 = 96;
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &dpi96,
                        sizeof dpi96);
        CreateDirectoryW(ShotFolder().c_str(), nullptr);
    }

    void TearDown() override {
        if (m_haveTurn) ReleaseMutex(m_turn.get());
    }

    // A fresh program folder with the build's qiko.exe; nullopt (and a failure) when it cannot be made.
    std::optional<ProgramFolder> MakeFolder(const FolderOptions& options = {}) {
        auto folder = ProgramFolder::Create(TestName(), WindowsPath(QIKO_BUILD_DIR), options);
        if (!folder) ADD_FAILURE() << "program folder could not be prepared from " << QIKO_BUILD_DIR;
        return folder;
    }

    // qiko.exe started with these settings from a fresh folder, the pointer away from the bar;
    // its bar once visible wherever it lies, or null. The caller keeps the folder and process.
    HWND StartVisibleBar(const std::string& settings, std::optional<ProgramFolder>& folder,
                         std::optional<QikoProcess>& qiko) {
        folder = MakeFolder({true, settings});
        if (!folder) return nullptr;
        PointerAway();
        qiko = QikoProcess::Start(*folder);
        if (!qiko) return nullptr;
        HWND bar = qiko->WaitForBar();
        if (bar) WaitUntil([bar] { return IsWindowVisible(bar) != 0; }, kStartTimeoutMs);
        return bar;
    }

    // Saves the screen as <build>/tests/windows/e2e/screenshots/<test>-<what>.bmp.
    void Screenshot(const std::wstring& what) {
        const std::wstring file = ShotFolder() + L"\\" + TestName() + L"-" + what + L".bmp";
        EXPECT_TRUE(SaveScreenshot(file));
    }

    // Where the position timer may save: away from the bar and from any message box.
    static void PointerAway() { ASSERT_TRUE(MovePointer(ScreenWidth() / 2, ScreenHeight() - 40)); }
    // Where the bar of an empty configuration appears: its last slot, left of the right gap.
    // There the position timer must not save.
    static void PointerOnBar() { ASSERT_TRUE(MovePointer(ScreenWidth() - BarRightGap() - 5, 10)); }

    static std::wstring TestName() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/' || c == '\\' || c == ':') c = '_';
        return std::wstring(name.begin(), name.end());
    }

private:
    // A test process ended from outside leaves its program folders behind; with the
    // turn held, no other test of this prefix is using one.
    static void RemoveFoldersOfEndedRuns() {
        wchar_t temp[MAX_PATH + 1];
        if (GetTempPathW(MAX_PATH + 1, temp) == 0) return;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(std::filesystem::path(temp), ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->path().filename().wstring().rfind(L"qiko-e2e-", 0) != 0) continue;
            std::error_code ignored;
            std::filesystem::remove_all(it->path(), ignored);
        }
    }

    UniqueKernelHandle m_turn;
    bool m_haveTurn = false;
    static std::wstring ShotFolder() { return WindowsPath(QIKO_E2E_SHOT_DIR); }
};

}  // namespace e2e
