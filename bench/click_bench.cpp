// How much a click on the bar, or a button's global hotkey, adds to starting its program: from
// releasing the mouse button over a button of the real qiko.exe (or from the hotkey's key event)
// until the system makes the program's process inside CreateProcessW, and until the program's
// entry point runs, against ExecuteCommand starting the same program with the same command line.
// The goal is judged on the first: the child's own start, in the second, varies by milliseconds
// from one round to the next. The stopwatch runs inside Wine (bench_click_probe.exe), on a private
// display and prefix, in turns. Built once per way of running the button: QIKO_BENCH_HOTKEY picks
// the hotkey.
#include <cstdio>
#include <cstring>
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

constexpr double kGoalAddedMs = 1;
// Enough for the median of the differences to hold to a few tenths of a millisecond.
constexpr int kRounds = 101;
// Each round waits out the bar's repeat filters, about a second per round with both sides.
constexpr int kTimeoutSeconds = 300;

// One line of the probe's answer: medians in microseconds, and the bounds of the added median.
struct Measure {
    double clickUs = -1, executeUs = -1, addedUs = 0, lowUs = 0, highUs = 0;
    bool Read(const std::string& text, const char* name) {
        const std::size_t at = text.find(name);
        return at != std::string::npos &&
               std::sscanf(text.c_str() + at + std::strlen(name), " click=%lf execute=%lf added=%lf low=%lf high=%lf",
                           &clickUs, &executeUs, &addedUs, &lowUs, &highUs) == 5 &&
               executeUs > 0;
    }
    void Print(const char* until, const char* trigger) const {
        std::printf("%s: %s %.2f ms, ExecuteCommand %.2f ms; adds %.2f ms (95%% of medians within %.2f to %.2f; "
                    "medians of %d)\n",
                    until, trigger, clickUs / 1000, executeUs / 1000, addedUs / 1000, lowUs / 1000, highUs / 1000,
                    kRounds);
    }
};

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

    Measure created, entry;
    if (!created.Read(text, "create:") || !entry.Read(text, "entry:"))
        return NoResult(text.empty() ? "probe: no answer within " + std::to_string(kTimeoutSeconds) + " s"
                                     : "probe: " + text);
    created.Print("until CreateProcessW", kTrigger);
    entry.Print("until the entry point", kTrigger);
    // The goal as a ratio too, so that this line reads like the others.
    std::printf("bench %s: ratio %.2f (goal %.2f); adds %.2f ms over ExecuteCommand until CreateProcessW (goal %g "
                "ms, median of the differences within each round)\n",
                kName, (created.executeUs + created.addedUs) / created.executeUs,
                (created.executeUs + kGoalAddedMs * 1000) / created.executeUs, created.addedUs / 1000,
                kGoalAddedMs);
    return 0;
}
