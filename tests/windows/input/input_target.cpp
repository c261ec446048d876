// A small program for the paste and typing tests: a window titled by the first argument with a
// form of three fields: a one-line edit box (focused), a multi-line edit box and a rich edit box.
// Tab moves between them; the window lives until it is closed (or two minutes at most).
//   input_target.exe [TITLE [BLOCK LENGTH]]
//   input_target.exe TITLE late|slow MS
// With late or slow, the one-line field reads the clipboard for its paste message MS late (late:
// after answering the message; slow: before answering it), a negative MS never; and a fourth
// field, no edit box, takes the clipboard's text as its own on Ctrl+V, as late or slowly.
// With BLOCK and LENGTH it stamps the moment the one-line field holds LENGTH characters into the
// shared block of that name, for a stopwatch in another process, and lives ten minutes at most:
// a stopwatch fills the field many times.
#include <windows.h>

#include <cwchar>

#include "input_target_stamp.h"

namespace {

constexpr UINT_PTR kLifetimeTimer = 1;
constexpr int kStampedField = 1;
constexpr UINT_PTR kLateReadTimer = 2;
constexpr int kLateField = 4;
HWND g_lastFocus = nullptr;
bool g_slow = false;
int g_readDelayMs = -1;
WNDPROC g_editProc = nullptr;
FieldFilledStamp* g_stamp = nullptr;
int g_stampLength = 0;

// The stopwatch's shared block, open for the whole run.
struct StampBlock {
    explicit StampBlock(const wchar_t* name)
        : mapping(name ? OpenFileMappingW(FILE_MAP_WRITE, FALSE, name) : nullptr),
          view(mapping ? static_cast<FieldFilledStamp*>(
                             MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(FieldFilledStamp)))
                       : nullptr) {}
    ~StampBlock() {
        if (view) UnmapViewOfFile(view);
        if (mapping) CloseHandle(mapping);
    }
    StampBlock(const StampBlock&) = delete;
    StampBlock& operator=(const StampBlock&) = delete;
    HANDLE mapping;
    FieldFilledStamp* view;
};

// The counter first: the time spent here is not the sender's.
void StampWhenFilled(HWND field) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (!g_stamp || InterlockedCompareExchange(&g_stamp->done, 0, 0) != 0) return;
    if (GetWindowTextLengthW(field) < g_stampLength) return;
    g_stamp->counter = now.QuadPart;
    InterlockedExchange(&g_stamp->done, 1);
}

// The wait before the clipboard is read: a sleep for a slow reader, a timer for a late one.
// False when it is never read.
bool ReadSoonOrLater(HWND field) {
    if (g_readDelayMs < 0) return false;
    if (g_slow) {
        Sleep(static_cast<DWORD>(g_readDelayMs));
        return true;
    }
    SetTimer(field, kLateReadTimer, static_cast<UINT>(g_readDelayMs), nullptr);
    return false;
}

LRESULT CALLBACK LateEditProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    if (msg == WM_PASTE) {
        if (!ReadSoonOrLater(wnd)) return 0;
    } else if (msg == WM_TIMER && wp == kLateReadTimer) {
        KillTimer(wnd, kLateReadTimer);
        msg = WM_PASTE;
        wp = lp = 0;
    }
    return CallWindowProcW(g_editProc, wnd, msg, wp, lp);
}

void TakeClipboardText(HWND field) {
    if (!OpenClipboard(field)) return;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            SetWindowTextW(field, text);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
}

LRESULT CALLBACK LateFieldProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    switch (msg) {
        case WM_KEYDOWN:
            if (wp == 'V' && (GetKeyState(VK_CONTROL) & 0x8000) && ReadSoonOrLater(wnd))
                TakeClipboardText(wnd);
            return 0;
        case WM_TIMER:
            if (wp == kLateReadTimer) {
                KillTimer(wnd, kLateReadTimer);
                TakeClipboardText(wnd);
            }
            return 0;
        case WM_LBUTTONDOWN:
            SetFocus(wnd);
            return 0;
        default:
            return DefWindowProcW(wnd, msg, wp, lp);
    }
}

LRESULT CALLBACK TargetProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    switch (msg) {
        case WM_TIMER:
            if (wp == kLifetimeTimer) DestroyWindow(wnd);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE) g_lastFocus = GetFocus();
            return 0;
        case WM_SETFOCUS:
            // Activation gives the focus to the frame; hand it back to the field that had it.
            SetFocus(g_lastFocus && IsChild(wnd, g_lastFocus) ? g_lastFocus : GetDlgItem(wnd, 1));
            return 0;
        case WM_COMMAND:
            if (HIWORD(wp) == EN_CHANGE && LOWORD(wp) == kStampedField) StampWhenFilled(reinterpret_cast<HWND>(lp));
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
    const wchar_t* title = argc > 1 ? argv[1] : L"Qiko input target";
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const bool lateMode =
        argc > 3 && (std::wcscmp(argv[2], L"late") == 0 || std::wcscmp(argv[2], L"slow") == 0);
    if (lateMode) {
        g_slow = std::wcscmp(argv[2], L"slow") == 0;
        g_readDelayMs = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
    }
    const StampBlock block(argc > 3 && !lateMode ? argv[2] : nullptr);
    if (argc > 3 && !lateMode) {
        g_stamp = block.view;
        g_stampLength = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
        if (!g_stamp || g_stampLength <= 0) return 1;
    }
    LoadLibraryW(L"riched20.dll");
    WNDCLASSW wc{};
    wc.lpfnWndProc = TargetProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"QikoInputTarget";
    if (!RegisterClassW(&wc)) return 1;
    HWND wnd = CreateWindowExW(WS_EX_CONTROLPARENT, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600,
                               300, 420, 260, nullptr, nullptr, instance, nullptr);
    if (!wnd) return 1;
    const DWORD field = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    CreateWindowExW(0, L"EDIT", L"", field | ES_AUTOHSCROLL, 10, 10, 380, 24, wnd, reinterpret_cast<HMENU>(1),
                    instance, nullptr);
    CreateWindowExW(0, L"EDIT", L"", field | ES_MULTILINE | ES_WANTRETURN, 10, 44, 380, 60, wnd,
                    reinterpret_cast<HMENU>(2), instance, nullptr);
    CreateWindowExW(0, L"RichEdit20W", L"", field | ES_MULTILINE, 10, 114, 380, 60, wnd, reinterpret_cast<HMENU>(3),
                    instance, nullptr);
    if (lateMode) {
        g_editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(GetDlgItem(wnd, 1), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LateEditProc)));
        WNDCLASSW late{};
        late.lpfnWndProc = LateFieldProc;
        late.hInstance = instance;
        late.lpszClassName = L"QikoLateField";
        if (!RegisterClassW(&late)) return 1;
        CreateWindowExW(0, late.lpszClassName, L"", field, 10, 184, 380, 24, wnd,
                        reinterpret_cast<HMENU>(kLateField), instance, nullptr);
    }
    SetFocus(GetDlgItem(wnd, 1));
    SetTimer(wnd, kLifetimeTimer, g_stamp ? 600000 : 120000, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(wnd, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
