// How the start grows with the number of buttons: from starting qiko.exe until its bar is drawn
// with 5,000 buttons against 500, each bar drawn in full (no cached image). Ten times the
// buttons should cost about ten times the work; a layout that sums slot positions afresh for
// every slot makes it a hundred. The stopwatch runs inside Wine (bench_startup_buttons_probe.exe),
// on a private display and prefix, taking the two starts in turns.
#include <cstdio>
#include <string>

#include "wine_probe.h"

namespace {

constexpr double kGoal = 12;
constexpr int kRounds = 5;
constexpr int kFew = 500, kMany = 5000;

int NoResult(const std::string& why) {
    std::printf("%s\nbench startup_buttons: no result\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR,
                      bench = QIKO_BENCH_BUILD_DIR;
    const std::string probe = windows + "/bench_startup_buttons_probe.exe", qiko = windows + "/qiko.exe";
    for (const std::string& f : {probe, qiko, windows + "/Qiko.dll"})
        if (!IsFile(f)) return NoResult("missing " + f + ": build the Windows build first");

    const std::string command = WineProbeCommand(
        source, bench + "/wineprefix-startup-buttons", probe,
        {WindowsPathOf(qiko), std::to_string(kRounds), std::to_string(kFew), std::to_string(kMany)},
        bench + "/startup_buttons_bench.log", 900);
    std::string text;
    if (!RunAndRead(command, text)) return NoResult("cannot run " + probe);

    double fewMs = -1, manyMs = -1;
    const std::string pattern =
        "buttons" + std::to_string(kFew) + "=%lf buttons" + std::to_string(kMany) + "=%lf";
    const std::size_t at = text.find("buttons");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, pattern.c_str(), &fewMs, &manyMs) != 2 ||
        fewMs <= 0)
        return NoResult("probe: " + text);
    std::printf("start until drawn: %d buttons %.0f ms, %d buttons %.0f ms (medians of %d)\n", kFew, fewMs,
                kMany, manyMs, kRounds);
    std::printf("bench startup_buttons: ratio %.2f (goal %g)\n", manyMs / fewMs, kGoal);
    return 0;
}
