// The menu-open benchmark's baseline: a strip window that, pressed with the left button, shows a
// plain popup menu (text entries drawn by the system) of the same captions as the bar's main
// menu, with TrackPopupMenuEx at the same place relative to the window as the bar shows its own.
//   bench_menu_plain.exe ITEMS
// The menu is built once at start, as the bar builds its main menu before the first click.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "menu_bench_items.h"
#include "win/win_handles.h"

namespace {

UniqueMenu g_menu;

void ShowPlainMenu(HWND wnd) {
    RECT window{};
    GetWindowRect(wnd, &window);
    const int x = std::min<int>(window.right + 64, GetSystemMetrics(SM_CXSCREEN));
    TrackPopupMenuEx(g_menu.get(), TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, x,
                     window.bottom, wnd, nullptr);
}

LRESULT CALLBACK PlainMenuWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    switch (msg) {
        case WM_LBUTTONDOWN:
            ShowPlainMenu(wnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(wnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR line, int) {
    const int items = std::max(1, static_cast<int>(std::wcstol(line, nullptr, 10)));
    g_menu.reset(CreatePopupMenu());
    if (!g_menu) return 1;
    for (int i = 1; i <= items; ++i)
        if (!AppendMenuW(g_menu.get(), MF_STRING, static_cast<UINT_PTR>(i), MenuBenchCaption(i).c_str()))
            return 1;

    WNDCLASSW cls{};
    cls.lpfnWndProc = PlainMenuWndProc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    cls.lpszClassName = kMenuPlainClass;
    if (!RegisterClassW(&cls)) return 1;
    // Below the bar, as wide as a bar of one button and the menu slot, so both menus open at
    // the same distance from their window.
    HWND wnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, cls.lpszClassName,
                               L"Plain menu", WS_POPUP | WS_VISIBLE, 0, kMenuPlainTop, kMenuPlainWidth,
                               kMenuPlainHeight, nullptr, nullptr, instance, nullptr);
    if (!wnd) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
