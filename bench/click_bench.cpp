// How much a click on the bar, or a button's global hotkey, adds to starting its program: from
// releasing the mouse button over a button of the real qiko.exe (or from the hotkey's key event)
// until the program's entry point runs, against ExecuteCommand starting the same program. The
// stopwatch runs inside Wine (bench_click_probe.exe), on a private display and prefix, in turns.
// Built once per way of running the button: QIKO_BENCH_HOTKEY picks the hotkey.
#include <cstdio>
#include <string>

#include "wine_probe.h"

namespace {

#ifdef QIKO_BENCH_HOTKEY
constexpr const char* kName = "hotkey";
constexpr const char* kTrigger = "Ctrl+Shift+F9 pressed";
#else
constexpr const char* kName = "click";
constexpr const char* kTrigger = "mouse-up on the bar";
#endif

constexpr double kGoalAddedMs = 5;
constexpr int kRounds = 31;
// Each round waits out the bar's repeat filters, about a second per round with both sides.
constexpr int kTimeoutSeconds = 300;

int NoResult(const std::string& why) {
    std::printf("%s\nbench %s: no result\n", why.c_str(), kName);
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR,
                      bench = QIKO_BENCH_BUILD_DIR;
    const std::string probe = windows + "/bench_click_probe.exe", qiko = windows + "/qiko.exe",
                      target = windows + "/bench_launch_target.exe";
    for (const std::string& f : {probe, qiko, windows + "/Qiko.dll", target})
        if (!IsFile(f)) return NoResult("missing " + f + ": build the Windows build first");

    const std::string command =
        WineProbeCommand(source, bench + "/wineprefix-" + kName, probe,
                         {WindowsPathOf(qiko), WindowsPathOf(target), std::to_string(kRounds), kName},
                         bench + "/" + kName + "_bench.log", kTimeoutSeconds);
    std::string text;
    if (!RunAndRead(command, text)) return NoResult("cannot run " + probe);

    double clickUs = -1, executeUs = -1, addedUs = 0;
    const std::size_t at = text.find("click=");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "click=%lf execute=%lf added=%lf", &clickUs, &executeUs, &addedUs) != 3 ||
        executeUs <= 0)
        return NoResult(text.empty() ? "probe: no answer within " + std::to_string(kTimeoutSeconds) + " s"
                                     : "probe: " + text);
    const double addedMs = addedUs / 1000;
    std::printf(
        "until the entry point: %s %.1f ms, ExecuteCommand %.1f ms (medians of %d)\n", kTrigger,
        clickUs / 1000, executeUs / 1000, kRounds);
    // The goal as a ratio too, so that this line reads like the others.
    std::printf("bench %s: ratio %.2f (goal %.2f); adds %.1f ms over ExecuteCommand (goal %g ms, median of the "
                "differences within each round)\n",
                kName, (executeUs + addedUs) / executeUs, (executeUs + kGoalAddedMs * 1000) / executeUs, addedMs,
                kGoalAddedMs);
    return 0;
}
