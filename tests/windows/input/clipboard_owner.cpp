// Owns the clipboard for the tests as a program that renders one format late would, and hangs
// when asked for it: clipboard_owner <title>. Puts a text and a promised format of its own on
// the clipboard, then shows a window with the title, so a test that finds the window knows the
// clipboard is its. Asked to render the text, it does at once; asked for the promised format, it
// stops answering for a minute. Ends when killed (or after two minutes).
#include <windows.h>

#include <cstring>

namespace {

constexpr wchar_t kOwnersText[] = L"the hung owner's text";
constexpr UINT_PTR kLifetimeTimer = 1;

HGLOBAL OwnersText() {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof kOwnersText);
    if (!memory) return nullptr;
    std::memcpy(GlobalLock(memory), kOwnersText, sizeof kOwnersText);
    GlobalUnlock(memory);
    return memory;
}

LRESULT CALLBACK OwnerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    switch (msg) {
        case WM_RENDERFORMAT:
            if (wp == CF_UNICODETEXT)
                SetClipboardData(CF_UNICODETEXT, OwnersText());
            else
                Sleep(60000);
            return 0;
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
    if (argc < 2) return 2;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"QikoClipboardOwner";
    if (!RegisterClassW(&wc)) return 1;
    HWND wnd =
        CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    if (!wnd) return 1;
    bool owned = false;
    for (int attempt = 0; attempt < 100 && !owned; ++attempt) {
        if (OpenClipboard(wnd)) {
            owned = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, OwnersText());
            SetClipboardData(RegisterClipboardFormatW(L"Qiko Hung Owner Format"), nullptr);
            CloseClipboard();
        }
        if (!owned) Sleep(20);
    }
    if (!owned) return 1;
    SetWindowTextW(wnd, argv[1]);
    SetTimer(wnd, kLifetimeTimer, 120000, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
