// Helper for the hook tests: another process that creates and shows one top-level window.
// It ends when the window is closed (exit code 0) or after a while on its own (exit code 2),
// so a test that never closes it cannot leave it behind.
#include <windows.h>

namespace {

constexpr wchar_t kClassName[] = L"QikoHookPeer";
constexpr UINT_PTR kGiveUpTimer = 1;
constexpr UINT kGiveUpMs = 20000;
int g_exitCode = 0;

LRESULT CALLBACK PeerWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    switch (msg) {
        case WM_TIMER:
            if (wp != kGiveUpTimer) break;
            g_exitCode = 2;
            DestroyWindow(wnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(g_exitCode);
            return 0;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PeerWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    if (!RegisterClassW(&wc)) return 3;
    HWND wnd = CreateWindowExW(0, kClassName, L"Qiko hook peer", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200,
                               nullptr, nullptr, instance, nullptr);
    if (!wnd) return 4;
    ShowWindow(wnd, SW_SHOW);
    UpdateWindow(wnd);
    SetTimer(wnd, kGiveUpTimer, kGiveUpMs, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
