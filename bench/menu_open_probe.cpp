// The menu-open benchmark's stopwatch, run under Wine: how long from pressing the left mouse
// button on the main-menu slot of the real qiko.exe (ITEMS main-menu items, every third with an
// icon) until its menu is on the screen and painted, against the same press on a window of
// bench_menu_plain.exe showing a plain popup menu of the same captions, in turns.
//   bench_menu_probe.exe QIKO.EXE PLAIN.EXE ROUNDS ITEMS [HOLD_MS]
// HOLD_MS keeps each first menu open that long, for a screenshot from outside.
// Prints "bar=<us> plain=<us>", medians in microseconds, or "error=<why>".
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "probe_clock.h"
#include "bar_probe.h"
#include "menu_bench_items.h"

namespace {

constexpr const wchar_t* kBarClass = L"QikoBarWindow";
constexpr const wchar_t* kMenuClass = L"#32768";
constexpr DWORD kStartTimeoutMs = 30000;
constexpr double kOpenTimeoutUs = 20e6;
// The bar drops a second press within 100 ms; its first save follows a second after the start.
constexpr DWORD kRoundSpacingMs = 600;
constexpr DWORD kSettleAfterStartMs = 2500;
// The main-menu slot of a bar of one button: the second 22-pixel slot, 20 high.
constexpr int kMenuSlotX = 22 + 11, kSlotMiddleY = 10;
// A place no window or menu covers (the bar's menu opens at the right edge, the plain one at the
// left): a press there ends the menu.
constexpr int kAwayX = 640, kAwayY = 790;

std::string Narrow(const std::wstring& w) {
    return std::string(w.begin(), w.end());
}

int Fail(const std::string& why) {
    std::printf("error=%s\n", why.c_str());
    return 1;
}

bool SendMouse(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    return SendInput(1, &in, sizeof in) == 1;
}

Started StartWith(const std::wstring& exe, const std::wstring& arguments) {
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    std::wstring line = L"\"" + exe + L"\" " + arguments;
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return {};
    UniqueKernelHandle thread(pi.hThread);
    return {UniqueKernelHandle(pi.hProcess), pi.dwProcessId};
}

// The screen's pixels in the rectangle, 0x00RRGGBB, through one copy from the screen.
std::vector<std::uint32_t> ScreenPixels(const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return {};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    void* bits = nullptr;
    WindowDc screen(nullptr);
    UniqueBitmap dib(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemDc mem(CreateCompatibleDC(screen.get()));
    if (!dib || !mem || !bits) return {};
    {
        SelectGuard keep(mem.get(), dib.get());
        if (!BitBlt(mem.get(), 0, 0, w, h, screen.get(), r.left, r.top, SRCCOPY)) return {};
        GdiFlush();
    }
    const auto* px = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> out(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::uint32_t& p : out) p &= 0x00FFFFFF;
    return out;
}

std::uint32_t DibColour(COLORREF c) {
    return static_cast<std::uint32_t>(GetRValue(c)) << 16 | static_cast<std::uint32_t>(GetGValue(c)) << 8 |
           GetBValue(c);
}

// A band of entries reads as painted when most of it is the menu's background and some of it
// the menu's text colour: an unpainted window shows neither the one nor the other (Xvfb's root
// and a fresh X window are black or patterned, never the menu colour with text on it).
bool BandPainted(const std::vector<std::uint32_t>& px, int width, int top, int bottom) {
    const std::uint32_t back = DibColour(GetSysColor(COLOR_MENU)),
                        text = DibColour(GetSysColor(COLOR_MENUTEXT));
    std::size_t backs = 0, texts = 0, all = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x)];
            ++all;
            if (p == back) ++backs;
            if (p == text) ++texts;
        }
    return all > 0 && backs * 2 > all && texts >= 20;
}

// The menu's top and bottom bands across all its columns, as they are on the screen: the last
// entries of each column are painted last.
bool MenuPainted(HWND menu) {
    RECT r{};
    if (!GetWindowRect(menu, &r)) return false;
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const RECT inside{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
    RECT seen{};
    if (!IntersectRect(&seen, &inside, &screen)) return false;
    constexpr int kBand = 60;
    if (seen.bottom - seen.top < 2 * kBand) return false;
    const int w = seen.right - seen.left;
    const std::vector<std::uint32_t> top = ScreenPixels({seen.left, seen.top, seen.right, seen.top + kBand});
    if (top.empty() || !BandPainted(top, w, 0, kBand)) return false;
    const std::vector<std::uint32_t> bottom =
        ScreenPixels({seen.left, seen.bottom - kBand, seen.right, seen.bottom});
    return !bottom.empty() && BandPainted(bottom, w, 0, kBand);
}

bool NoMenuOf(DWORD pid) {
    return VisibleWindowOf(kMenuClass, pid) == nullptr;
}

class Target {
public:
    Target(const wchar_t* windowClass, int slotX) : m_class(windowClass), m_slotX(slotX) {}
    ~Target() { Close(m_process, m_class); }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // Starts the program and waits until its window stands still; false on time-out.
    bool Start(const std::wstring& exe, const std::wstring& arguments) {
        m_process = StartWith(exe, arguments);
        if (!m_process.process) return false;
        const DWORD begin = GetTickCount();
        RECT last{-1, -1, -1, -1};
        DWORD stillSince = 0;
        while (GetTickCount() - begin < kStartTimeoutMs) {
            if (WaitForSingleObject(m_process.process.get(), 0) == WAIT_OBJECT_0) return false;
            HWND wnd = VisibleWindowOf(m_class, m_process.pid);
            RECT rc;
            if (wnd && GetWindowRect(wnd, &rc)) {
                if (!EqualRect(&rc, &last)) {
                    last = rc;
                    stillSince = GetTickCount();
                } else if (GetTickCount() - stillSince > 500) {
                    m_at = {rc.left + m_slotX, rc.top + kSlotMiddleY};
                    return true;
                }
            }
            Sleep(10);
        }
        return false;
    }

    // Microseconds from the press on the slot until its menu is shown and painted; the menu is
    // closed again before the answer. Empty on a time-out or a refused input.
    std::optional<double> OpenMenu(DWORD holdMs = 0) {
        const DWORD since = GetTickCount() - m_lastRound;
        if (since < kRoundSpacingMs) Sleep(kRoundSpacingMs - since);
        if (!SetCursorPos(m_at.x, m_at.y)) return std::nullopt;
        Sleep(100);
        const double begin = NowUs();
        if (!SendMouse(MOUSEEVENTF_LEFTDOWN)) return std::nullopt;
        std::optional<double> took;
        while (NowUs() - begin < kOpenTimeoutUs) {
            HWND menu = VisibleWindowOf(kMenuClass, m_process.pid);
            if (menu && MenuPainted(menu)) {
                took = NowUs() - begin;
                break;
            }
            Sleep(0);
        }
        if (!took) {
            HWND menu = VisibleWindowOf(kMenuClass, m_process.pid);
            RECT r{};
            if (menu) GetWindowRect(menu, &r);
            m_error = menu ? "a menu " + std::to_string(r.right - r.left) + " x " +
                                 std::to_string(r.bottom - r.top) + " at " + std::to_string(r.left) + "," +
                                 std::to_string(r.top) + " not painted"
                           : "no menu window";
        }
        // A click away from every window ends the menu, made as a person makes it: a press right
        // after the release often leaves the menu open under Wine.
        Sleep(100);
        SendMouse(MOUSEEVENTF_LEFTUP);
        Sleep(holdMs + 200);
        SetCursorPos(kAwayX, kAwayY);
        Sleep(100);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        Sleep(80);
        SendMouse(MOUSEEVENTF_LEFTUP);
        const DWORD closing = GetTickCount();
        while (!NoMenuOf(m_process.pid) && GetTickCount() - closing < 5000) Sleep(5);
        m_lastRound = GetTickCount();
        if (!NoMenuOf(m_process.pid)) {
            m_error = "the menu stayed open";
            return std::nullopt;
        }
        return took;
    }

    const std::string& error() const { return m_error; }
    bool Running() const { return WaitForSingleObject(m_process.process.get(), 0) == WAIT_TIMEOUT; }

private:
    const wchar_t* m_class;
    int m_slotX;
    Started m_process;
    POINT m_at{};
    DWORD m_lastRound = 0;
    std::string m_error;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) return Fail("usage: bench_menu_probe QIKO.EXE PLAIN.EXE ROUNDS ITEMS [HOLD_MS]");
    const std::wstring qiko = argv[1], plain = argv[2];
    const int rounds = std::max(1, static_cast<int>(std::wcstol(argv[3], nullptr, 10)));
    const int items = std::max(1, static_cast<int>(std::wcstol(argv[4], nullptr, 10)));
    const DWORD holdMs = argc > 5 ? static_cast<DWORD>(std::wcstol(argv[5], nullptr, 10)) : 0;
    const std::wstring dll = DllBeside(qiko);
    if (const std::wstring missing = FirstMissing({qiko, dll, plain}); !missing.empty())
        return Fail("missing " + Narrow(missing));
    timeBeginPeriod(1);

    const std::wstring folder = TempFolder(L"qiko-menu-open");
    if (!CopyFileW(qiko.c_str(), (folder + L"\\qiko.exe").c_str(), FALSE) ||
        !CopyFileW(dll.c_str(), (folder + L"\\Qiko.dll").c_str(), FALSE) ||
        !WriteFileBytes(folder + L"\\qiko.ini", MenuBenchSettings(items)))
        return Fail("the program folder could not be made");
    std::vector<double> barUs, plainUs;
    {
        Target bar(kBarClass, kMenuSlotX), baseline(kMenuPlainClass, kMenuSlotX);
        if (!bar.Start(folder + L"\\qiko.exe", L"")) return Fail("the bar was not shown");
        if (!baseline.Start(plain, std::to_wstring(items))) return Fail("the plain window was not shown");
        // The bar's first save (settings and icon cache) is behind it before the first press.
        Sleep(kSettleAfterStartMs);

        // One of each first, unmeasured: the first open loads fonts and the menu's classes.
        if (!bar.OpenMenu(holdMs)) return Fail("the bar's menu: " + bar.error());
        if (!baseline.OpenMenu(holdMs)) return Fail("the plain menu: " + baseline.error());
        for (int i = 0; i < rounds; ++i) {
            // Alternating which goes first, so neither always follows the other's tear-down.
            const bool barFirst = i % 2 == 0;
            const auto a = barFirst ? bar.OpenMenu() : baseline.OpenMenu();
            const auto b = barFirst ? baseline.OpenMenu() : bar.OpenMenu();
            if (!a || !b)
                return Fail("a menu was not shown and painted in time: " + bar.error() + baseline.error());
            barUs.push_back(barFirst ? *a : *b);
            plainUs.push_back(barFirst ? *b : *a);
        }
        if (!bar.Running()) return Fail("qiko.exe ended");
    }
    RemoveFolder(folder);
    timeEndPeriod(1);
    std::printf("bar=%.0f plain=%.0f\n", Median(barUs), Median(plainUs));
    return 0;
}
