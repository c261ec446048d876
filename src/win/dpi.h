#pragma once
// The DPI of the screens, asked of the system functions each Windows version has: per monitor
// from Windows 8.1 (shcore) and 10 (user32), the system's DPI before. All are looked up at run
// time, so the program starts on systems that lack them.
#include <windows.h>

#include "core/dpi_scale.h"

// The system DPI (the screen's logical pixels per inch); 96 when it cannot be read.
int SystemDpi() noexcept;
// The DPI of the monitor the window is on, where the system tells monitors apart, else the
// system DPI; the system DPI for a null window.
int WindowDpi(HWND wnd) noexcept;
// The DPI of a monitor where the system tells monitors apart, else the system DPI.
int MonitorDpi(HMONITOR monitor) noexcept;
// The system metric (SM_CXSIZE, ...) for a screen of dpi: the system's own answer where it gives
// one per DPI, else its answer at the system DPI scaled.
int SystemMetricForDpi(int index, int dpi) noexcept;
// The non-client metrics (menu font, ...) for a screen of dpi, the same way; false when the
// system gives none.
bool NonClientMetricsForDpi(NONCLIENTMETRICSW& metrics, int dpi) noexcept;
