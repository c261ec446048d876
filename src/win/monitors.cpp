/*
 * Builds the list of screens. EnumDisplayMonitors calls AddMonitor for each display monitor before
 * it returns, and the address of the local vector travels through the LPARAM, so the callback
 * fills that vector directly. If nothing was added, one primary screen is put together from
 * system-wide values. Either way the list passes through NumberedMonitors before it is returned.
 */
#include "win/monitors.h"

#include "win/callback_guard.h"
#include "win/dpi.h"

namespace {

ScreenRect RectOf(const RECT& rc) {
    return {rc.left, rc.top, rc.right, rc.bottom};
}

// A named CALLBACK, not a lambda: 32-bit Windows calls it stdcall.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM lp) noexcept {
    return Guarded(FALSE, [&]() -> BOOL {
        auto* list = reinterpret_cast<std::vector<MonitorFacts>*>(lp);
        MONITORINFOEXW info{};
        // The size tells GetMonitorInfoW that this is the larger MONITORINFOEXW; with the size of
        // a plain MONITORINFO, szDevice would stay empty.
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(monitor, &info)) return TRUE;
        MonitorFacts facts;
        facts.rect = RectOf(info.rcMonitor);
        facts.work = RectOf(info.rcWork);
        facts.name = info.szDevice;
        facts.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
        facts.dpi = MonitorDpi(monitor);
        list->push_back(std::move(facts));
        return TRUE;
    });
}

}  // namespace

std::vector<MonitorFacts> EnumerateMonitors() {
    std::vector<MonitorFacts> list;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
    if (list.empty()) {
        // A system without the monitor functions' answer: the one screen it has.
        MonitorFacts only;
        only.rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        RECT work{};
        only.work = SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) ? RectOf(work) : only.rect;
        only.primary = true;
        only.dpi = SystemDpi();
        list.push_back(std::move(only));
    }
    return NumberedMonitors(std::move(list));
}
