#include "win/dpi.h"

#include "win/system_library.h"
#include "win/win_handles.h"

namespace {

// Declared here: the mingw headers of Windows 7's level leave them out.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

HMODULE User32() noexcept {
    static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32;
}

GetDpiForMonitorFn MonitorDpiFunction() noexcept {
    // Kept for the run: the pointer must stay valid.
    static UniqueModule shcore = LoadSystemLibrary(L"shcore.dll");
    static const auto fn = GetProc<GetDpiForMonitorFn>(shcore.get(), "GetDpiForMonitor");
    return fn;
}

int Plausible(long long dpi) noexcept {
    return dpi >= 24 && dpi <= 2400 ? static_cast<int>(dpi) : 0;
}

}  // namespace

int SystemDpi() noexcept {
    // Fixed for the process's life; asked once, as every layout step needs it.
    static const int system = [] {
        WindowDc screen(nullptr);
        const int dpi = screen.get() ? Plausible(GetDeviceCaps(screen.get(), LOGPIXELSX)) : 0;
        return dpi ? dpi : kBaseDpi;
    }();
    return system;
}

int MonitorDpi(HMONITOR monitor) noexcept {
    if (const auto forMonitor = MonitorDpiFunction(); forMonitor && monitor) {
        UINT x = 0, y = 0;
        if (SUCCEEDED(forMonitor(monitor, kEffectiveDpi, &x, &y)))
            if (const int dpi = Plausible(x)) return dpi;
    }
    return SystemDpi();
}

int WindowDpi(HWND wnd) noexcept {
    if (!wnd) return SystemDpi();
    static const auto forWindow = GetProc<GetDpiForWindowFn>(User32(), "GetDpiForWindow");
    if (forWindow)
        if (const int dpi = Plausible(forWindow(wnd))) return dpi;
    if (const auto forMonitor = MonitorDpiFunction()) {
        UINT x = 0, y = 0;
        if (SUCCEEDED(forMonitor(MonitorFromWindow(wnd, MONITOR_DEFAULTTOPRIMARY), kEffectiveDpi, &x, &y)))
            if (const int dpi = Plausible(x)) return dpi;
    }
    return SystemDpi();
}

int SystemMetricForDpi(int index, int dpi) noexcept {
    const int system = SystemDpi();
    // The system's own answer where the DPI is its own, as it has always been read.
    if (dpi == system) return GetSystemMetrics(index);
    static const auto forDpi = GetProc<GetSystemMetricsForDpiFn>(User32(), "GetSystemMetricsForDpi");
    if (forDpi) return forDpi(index, static_cast<UINT>(dpi));
    return MulDiv(GetSystemMetrics(index), dpi, system);
}

bool NonClientMetricsForDpi(NONCLIENTMETRICSW& metrics, int dpi) noexcept {
    metrics = {};
    metrics.cbSize = sizeof metrics;
    const int system = SystemDpi();
    static const auto forDpi = GetProc<SystemParametersInfoForDpiFn>(User32(), "SystemParametersInfoForDpi");
    if (dpi != system && forDpi &&
        forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)))
        return true;
    metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return false;
    if (dpi != system) {
        // The fonts are given at the system DPI; their heights follow the screen's.
        for (LOGFONTW* font : {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont,
                               &metrics.lfStatusFont, &metrics.lfMessageFont})
            font->lfHeight = MulDiv(font->lfHeight, dpi, system);
    }
    return true;
}
