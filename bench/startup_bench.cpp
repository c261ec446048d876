// How fast the bar is on the screen: from starting qiko.exe with 200 buttons until its bar is
// drawn, with and without the cached bar image, against a minimal Win32 program that
// creates and paints one window. The stopwatch runs inside Wine (bench_startup_probe.exe),
// on a private display and prefix, taking the three starts in turns; then all of it once more
// on a screen of 192 DPI, where the bar's every size is doubled.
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

// The bar of 200 buttons on a screen of this DPI too, its every size doubled.
constexpr int kLargeDpi = 192;

int NoResult(const std::string& why, const std::string& suffix = "") {
    std::printf("%s\nbench startup_cached%s: no result\nbench startup_drawn%s: no result\n", why.c_str(),
                suffix.c_str(), suffix.c_str());
    return 1;
}

// One run of the probe at dpi on a prefix of its own; prints the ratios named with suffix.
int Measure(const std::string& source, const std::string& bench, const std::string& probe,
            const std::string& qiko, const std::string& minimal, int dpi, const std::string& suffix) {
    const std::string prefix = bench + "/wineprefix-startup" + (dpi == 96 ? "" : "-" + std::to_string(dpi));
    const std::string command = "env -u DISPLAY QIKO_WINEPREFIX='" + prefix + "' '" + source +
                                "/tools/wine-run.sh' '" + probe + "' '" + WindowsPathOf(qiko) + "' '" +
                                WindowsPathOf(minimal) + "' " + std::to_string(kRounds) + " " +
                                std::to_string(dpi) + " 2>>'" + bench + "/startup_bench.log'";
    std::string text;
    if (!RunAndRead(command, text)) return NoResult("cannot run " + probe, suffix);

    double minimalMs = -1, cachedMs = -1, drawnMs = -1;
    const std::size_t at = text.find("minimal=");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "minimal=%lf cached=%lf drawn=%lf", &minimalMs, &cachedMs, &drawnMs) !=
            3 ||
        minimalMs <= 0)
        return NoResult("probe: " + text, suffix);
    std::printf(
        "start until drawn at %d DPI: minimal Win32 window %.0f ms, bar of 200 buttons from its cache %.0f "
        "ms, "
        "drawn %.0f ms (medians of %d)\n",
        dpi, minimalMs, cachedMs, drawnMs, kRounds);
    std::printf("bench startup_cached%s: ratio %.2f (goal %g)\n", suffix.c_str(), cachedMs / minimalMs,
                kGoal);
    std::printf("bench startup_drawn%s: ratio %.2f (goal %g)\n", suffix.c_str(), drawnMs / minimalMs, kGoal);
    return 0;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR,
                      bench = QIKO_BENCH_BUILD_DIR;
    const std::string probe = windows + "/bench_startup_probe.exe", qiko = windows + "/qiko.exe",
                      minimal = windows + "/bench_minimal_win32.exe";
    for (const std::string& f : {probe, qiko, minimal, windows + "/Qiko.dll"})
        if (!IsFile(f)) return NoResult("missing " + f + ": build the Windows build first");

    const int plain = Measure(source, bench, probe, qiko, minimal, 96, "");
    const int large =
        Measure(source, bench, probe, qiko, minimal, kLargeDpi, "_" + std::to_string(kLargeDpi) + "dpi");
    return plain != 0 || large != 0 ? 1 : 0;
}
