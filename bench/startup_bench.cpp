// How fast the bar is on the screen: from starting qiko.exe with 200 buttons until its bar is
// drawn, with and without the cached bar image, against a minimal Win32 program that
// creates and paints one window. The stopwatch runs inside Wine (bench_startup_probe.exe),
// on a private display and prefix, taking the three starts in turns.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "wine_probe.h"

namespace {

constexpr double kGoal = 1.5;
constexpr int kRounds = 7;

int NoResult(const std::string& why) {
    std::printf("%s\nbench startup_cached: no result\nbench startup_drawn: no result\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR,
                      bench = QIKO_BENCH_BUILD_DIR;
    const std::string probe = windows + "/bench_startup_probe.exe", qiko = windows + "/qiko.exe",
                      minimal = windows + "/bench_minimal_win32.exe";
    for (const std::string& f : {probe, qiko, minimal, windows + "/Qiko.dll"})
        if (!IsFile(f)) return NoResult("missing " + f + ": build the Windows build first");

    const std::string command = "env -u DISPLAY QIKO_WINEPREFIX='" + bench + "/wineprefix-startup' '" +
                                source + "/tools/wine-run.sh' '" + probe + "' '" + WindowsPathOf(qiko) + "' '" +
                                WindowsPathOf(minimal) + "' " + std::to_string(kRounds) + " 2>>'" + bench +
                                "/startup_bench.log'";
    std::string text;
    if (!RunAndRead(command, text)) return NoResult("cannot run " + probe);

    double minimalMs = -1, cachedMs = -1, drawnMs = -1;
    const std::size_t at = text.find("minimal=");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "minimal=%lf cached=%lf drawn=%lf", &minimalMs, &cachedMs, &drawnMs) !=
            3 ||
        minimalMs <= 0)
        return NoResult("probe: " + text);
    std::printf(
        "start until drawn: minimal Win32 window %.0f ms, bar of 200 buttons from its cache %.0f ms, "
        "drawn %.0f ms (medians of %d)\n",
        minimalMs, cachedMs, drawnMs, kRounds);
    std::printf("bench startup_cached: ratio %.2f (goal %g)\n", cachedMs / minimalMs, kGoal);
    std::printf("bench startup_drawn: ratio %.2f (goal %g)\n", drawnMs / minimalMs, kGoal);
    return 0;
}
