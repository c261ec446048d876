// The idle benchmark's baseline: one window and a message loop, nothing else.
// Idling beside qiko.exe under the same Wine, it shows what any Win32 program
// costs there, so the difference is what the bar itself costs.
#include <windows.h>

namespace {

LRESULT CALLBACK MinimalWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = MinimalWndProc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    cls.lpszClassName = L"QikoBenchMinimal";
    if (!RegisterClassW(&cls)) return 1;
    // A topmost strip like the bar, below it, so both windows are on the screen.
    HWND wnd =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, cls.lpszClassName, L"Minimal",
                        WS_POPUP | WS_VISIBLE, 0, 40, 400, 20, nullptr, nullptr, instance, nullptr);
    if (!wnd) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
