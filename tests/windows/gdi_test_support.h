#pragma once
#include <windows.h>

#include <functional>

// Dispatches this thread's messages until done() holds or the time is up; whether it held.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

inline void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

// GDI objects of this process. Wine does not implement GetGuiResources, so there the handle
// table is probed instead: Wine resolves a GDI handle by its low 16 bits alone.
inline DWORD ProcessGdiObjects() {
    SetLastError(0);
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (reported != 0 || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return reported;
    DWORD count = 0;
    for (ULONG_PTR index = 1; index < 0x10000; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++count;
    return count;
}

// The system makes some GDI objects once per process on first use (the screen's DC, default
// fonts); a leak check counts from after them.
inline void WarmUpGdi() {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT box{0, 0, 8, 8};
    DrawTextW(dc, L"W", 1, &box, 0);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// A plain top-level window standing in for the bar; counts the WM_CLOSE it receives.
class TestWindow {
public:
    explicit TestWindow(int x = 100, int y = 0, int width = 300, int height = 22, DWORD exStyle = 0) {
        static const ATOM cls = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"QikoBarTestWindow";
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            return RegisterClassW(&wc);
        }();
        (void)cls;
        m_wnd = CreateWindowExW(exStyle, L"QikoBarTestWindow", L"bar", WS_POPUP, x, y, width, height, nullptr,
                                nullptr, GetModuleHandleW(nullptr), this);
    }
    ~TestWindow() {
        if (m_wnd && IsWindow(m_wnd)) DestroyWindow(m_wnd);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND get() const { return m_wnd; }
    int closes() const { return m_closes; }
    WPARAM lastCloseWParam() const { return m_closeWParam; }

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
        if (msg == WM_NCCREATE)
            SetWindowLongPtrW(
                wnd, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
        auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
        if (msg == WM_CLOSE && self) {
            ++self->m_closes;
            self->m_closeWParam = wp;
        }
        if (msg == WM_NCDESTROY) SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
        return DefWindowProcW(wnd, msg, wp, lp);
    }

    HWND m_wnd = nullptr;
    int m_closes = 0;
    WPARAM m_closeWParam = ~WPARAM{0};
};
