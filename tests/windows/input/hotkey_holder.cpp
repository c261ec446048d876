// Holds one global hotkey for the tests, as another program would: hotkey_holder <modifiers>
// <key> <title>, both numbers in hexadecimal. Registers the hotkey first and only then shows a
// window with the title, so a test that finds the window knows the hotkey is taken; exits with
// 2 without a window when the registration fails. Lives until the window is closed (or two
// minutes at most).
#include <windows.h>

#include <cwchar>

namespace {

constexpr UINT_PTR kLifetimeTimer = 1;

LRESULT CALLBACK HolderProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    switch (msg) {
        case WM_TIMER:
            if (wp == kLifetimeTimer) DestroyWindow(wnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(wnd, msg, wp, lp);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return 1;
    const auto mods = static_cast<UINT>(std::wcstoul(argv[1], nullptr, 16));
    const auto vk = static_cast<UINT>(std::wcstoul(argv[2], nullptr, 16));
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = HolderProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"QikoHotkeyHolder";
    if (!RegisterClassW(&wc)) return 1;
    HWND wnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    if (!wnd) return 1;
    if (!RegisterHotKey(wnd, 1, mods, vk)) return 2;
    SetWindowTextW(wnd, argv[3]);
    SetTimer(wnd, kLifetimeTimer, 120000, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    UnregisterHotKey(wnd, 1);
    return 0;
}
