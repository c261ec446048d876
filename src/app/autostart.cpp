/*
 * Starts the items of the autostart list one per timer expiry, and runs the autoclose list in a
 * plain loop. StartAutostart decides whether the list runs at all and arms the first timer; each
 * AutostartTick then starts one item, advances g_nextAutostart and arms the timer again until the
 * list's count is reached. The owner pointer travels from tick to tick as the timer's context, so
 * the object behind it must live until the last item has been started. Both lists go through
 * RunListItem, and holding Shift skips either one.
 */
#include "app/autostart.h"

#include <lm.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "win/callback_guard.h"
#include "win/do_events.h"
#include "app/program_start.h"
#include "win/clsCallBackTimer.h"
#include "core/lists.h"
#include "core/options.h"
#include "core/program_state.h"
#include "win/win_handles.h"
#include "launch/execute.h"
#include "win/system_library.h"

namespace {

std::int32_t g_nextAutostart = 0;

// Three minutes as a fraction of a day, about 0.00208, because TimeSinceLogon measures in days.
constexpr double kLogonLimitDays = 3.0 / (24.0 * 60.0);
constexpr DWORD kBootLimitMs = 180000;
constexpr double kSecondsPerDay = 86400.0;
// Added to both times that TimeSinceLogon subtracts, so it cancels out in the difference.
constexpr double kDayOfUnixEpoch = 25569.0;

bool ShiftHeld() {
    // The high bit means the key is down at this moment; the mask drops the low bit, which tells
    // of earlier presses.
    return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
}

// The list's own fields decide; the title search and the forced state belong to buttons.
void RunListItem(const LaunchOwner& owner, int list, std::int32_t index) {
    Item item;
    if (!Lists[static_cast<std::size_t>(list)].GetItem(index, item)) return;
    ExecuteCommand(owner, item.Path, item.WrkDir, item.Style, std::wstring());
}

double UtcNowAsDays() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks{};
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    // 100 ns steps since 1601; 11644473600 s lie between 1601 and 1970.
    const double unixSeconds = static_cast<double>(ticks.QuadPart) / 1e7 - 11644473600.0;
    return unixSeconds / kSecondsPerDay + kDayOfUnixEpoch;
}

}  // namespace

int NextAutostartIndex() {
    return g_nextAutostart;
}
void ResetAutostart() {
    g_nextAutostart = 0;
}

// Each failure returns 0, which reads as "logged on just now": the time limit then does not skip
// the list.
double TimeSinceLogon() {
    if (!IsNT) return 0;
    wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD computerChars = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(computer, &computerChars)) computer[0] = L'\0';
    wchar_t user[257] = {};
    DWORD userChars = 257;
    if (!GetUserNameW(user, &userChars)) return 0;

    std::wstring server(computer);
    // "PC1" becomes "\\PC1"; an empty name stays empty and is passed on as null, which means the
    // local computer.
    if (!server.empty() && server.rfind(L"\\\\", 0) != 0) server = L"\\\\" + server;

    // Loaded when needed, from the system folder: the library is absent on the Windows 95 family.
    UniqueModule netapi = LoadSystemLibrary(L"netapi32.dll");
    // Both functions are needed before the query, since the buffer it allocates can only be
    // released by NetApiBufferFree.
    auto getInfo = GetProc<decltype(&NetUserGetInfo)>(netapi.get(), "NetUserGetInfo");
    auto freeBuffer = GetProc<decltype(&NetApiBufferFree)>(netapi.get(), "NetApiBufferFree");
    if (!getInfo || !freeBuffer) return 0;

    LPBYTE buffer = nullptr;
    const DWORD status = getInfo(server.empty() ? nullptr : server.c_str(), user, 3, &buffer);
    if (status != 0 || !buffer) {
        if (buffer) freeBuffer(buffer);
        return 0;
    }
    const DWORD lastLogon = reinterpret_cast<const USER_INFO_3*>(buffer)->usri3_last_logon;
    freeBuffer(buffer);
    // A user who never logged on has no time to measure from.
    if (lastLogon == 0) return 0;
    // The last logon counts seconds since 1970 in UTC, hence the UTC clock. A logon 120 s ago
    // gives 120 / 86400, about 0.00139 days, which is under the limit.
    return UtcNowAsDays() - (static_cast<double>(lastLogon) / kSecondsPerDay + kDayOfUnixEpoch);
}

void StartAutostart(const LaunchOwner* owner) {
    bool skip = NoAutostart;
    if (!skip && Opt.ASTimeLimit)
        skip = IsNT ? TimeSinceLogon() > kLogonLimitDays : GetTickCount() > kBootLimitMs;
    if (Lists[kAutostartList].Count() == 0) skip = true;
    // Shift is how the user skips the list; the beep says it was heard.
    if (ShiftHeld()) {
        MessageBeep(MB_OK);
        skip = true;
    }
    if (skip) return;
    // This changes the option itself: a pause of zero becomes 0.1 s, which AutostartTick rounds to
    // 100 ms.
    if (Opt.ASPause == 0.0f) Opt.ASPause = 0.1f;
    g_nextAutostart = 0;
    CallBackTimers.CreateTimer(static_cast<UINT>(Opt.ASDelay) * 1000u, AutostartTick,
                               const_cast<LaunchOwner*>(owner));
}

void CALLBACK AutostartTick(HWND, UINT, UINT_PTR, DWORD) noexcept {
    // A throw gives up the remaining items.
    Guarded([] {
        auto* owner = static_cast<const LaunchOwner*>(CallBackTimers.Context(AutostartTick));
        // The context is read before the timer is deleted. Deleting it before the launch and
        // creating a new one afterwards makes the pause run from the end of one launch to the
        // start of the next.
        CallBackTimers.DeleteTimer(AutostartTick);
        RunListItem(owner ? *owner : LaunchOwner{}, kAutostartList, g_nextAutostart);
        ++g_nextAutostart;
        if (g_nextAutostart < Lists[kAutostartList].Count()) {
            const long pauseMs = std::lround(static_cast<double>(Opt.ASPause) * 1000.0);
            CallBackTimers.CreateTimer(static_cast<UINT>(pauseMs > 0 ? pauseMs : 0), AutostartTick,
                                       const_cast<LaunchOwner*>(owner));
        } else {
            // The started programs' folders must not stay locked by the bar's current folder.
            SetCurrentDirectoryW(L"C:\\");
        }
    });
}

void RunAutoclose(const LaunchOwner& owner) {
    if (Opt.ACSkip && ClosedManually) return;
    if (ShiftHeld()) {
        MessageBeep(MB_OK);
        return;
    }
    const std::int32_t count = Lists[kAutocloseList].Count();
    for (std::int32_t i = 0; i < count; ++i) {
        RunListItem(owner, kAutocloseList, i);
        // Pending messages are handled between two items, so the program still responds while the
        // list runs.
        DoEvents();
    }
}
