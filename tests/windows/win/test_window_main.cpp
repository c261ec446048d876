// A window of another process for the window helpers' tests: a top-level window titled by the
// first argument, with a focused edit box and a button, that lives until it is closed (or a
// minute at most).
#include <windows.h>

namespace {

constexpr UINT_PTR kLifetimeTimer = 1;

LRESULT CALLBACK HelperProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    switch (msg) {
        case WM_TIMER:
            if (wp == kLifetimeTimer) DestroyWindow(wnd);
            return 0;
        case WM_SETFOCUS:
            // Activation gives the focus to the frame; hand it on to the edit box.
            if (HWND edit = FindWindowExW(wnd, nullptr, L"EDIT", nullptr)) SetFocus(edit);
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
    const wchar_t* title = argc > 1 ? argv[1] : L"Qiko test window";
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = HelperProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"QikoLaunchTestHelper";
    if (!RegisterClassW(&wc)) return 1;
    HWND wnd = CreateWindowExW(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 300, 320,
                               200, nullptr, nullptr, instance, nullptr);
    if (!wnd) return 1;
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, wnd,
                                nullptr, instance, nullptr);
    // A child with a text of its own, which is not the program's title.
    CreateWindowExW(0, L"BUTTON", L"Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 60, 120, 40, wnd, nullptr,
                    instance, nullptr);
    SetFocus(edit);
    SetTimer(wnd, kLifetimeTimer, 60000, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
