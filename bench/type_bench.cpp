// How fast a clipboard item typed as keystrokes fills another program's edit box: from its hotkey
// on the real qiko.exe until the box holds all 1,000 characters, against the same characters
// posted straight into the box with the least pacing a typed item keeps (1 ms and a wait for the
// target's input idle after each one): a ratio near 1 means the bar adds nothing of its own to
// that pacing. Also shown: the same item pasted through the clipboard, and the characters posted
// all at once, which is how fast the box itself can take them. The stopwatch runs inside Wine
// (bench_type_probe.exe), on a private display and prefix, in turns.
#include <cstdio>
#include <string>

#include "wine_probe.h"

namespace {

constexpr double kGoal = 1.1;
constexpr int kRounds = 9;
constexpr int kLength = 1000;
// About six seconds a round, most of it the two paced sides.
constexpr int kTimeoutSeconds = 400;

int NoResult(const std::string& why) {
    std::printf("%s\nbench type: no result\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR,
                      bench = QIKO_BENCH_BUILD_DIR;
    const std::string probe = windows + "/bench_type_probe.exe", qiko = windows + "/qiko.exe",
                      target = windows + "/bench_type_target.exe";
    for (const std::string& f : {probe, qiko, windows + "/Qiko.dll", target})
        if (!IsFile(f)) return NoResult("missing " + f + ": build the Windows build first");

    std::string text;
    if (!RunAndRead(WineProbeCommand(source, bench + "/wineprefix-type", probe,
                                     {WindowsPathOf(qiko), WindowsPathOf(target), std::to_string(kRounds),
                                      std::to_string(kLength)},
                                     bench + "/type_bench.log", kTimeoutSeconds),
                    text))
        return NoResult("cannot run " + probe);
    double pastedUs = -1, typedUs = -1, pacedUs = -1, burstUs = -1, ratio = -1;
    const std::size_t at = text.find("pasted=");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "pasted=%lf typed=%lf paced=%lf burst=%lf ratio=%lf", &pastedUs, &typedUs,
                    &pacedUs, &burstUs, &ratio) != 5 ||
        pastedUs <= 0 || pacedUs <= 0 || burstUs <= 0 || ratio <= 0)
        return NoResult(text.empty() ? "probe: no answer within " + std::to_string(kTimeoutSeconds) + " s"
                                     : "probe: " + text);
    std::printf(
        "%d characters into another program's edit box, from the hotkey until all are there (medians of %d): "
        "typed by the bar %.0f ms, pasted by the bar %.1f ms; posted straight with the least pacing %.0f ms, "
        "all at once %.0f ms\n",
        kLength, kRounds, typedUs / 1000, pastedUs / 1000, pacedUs / 1000, burstUs / 1000);
    std::printf(
        "bench type: ratio %.2f (goal %g; typed by the bar against the least pacing, median of the ratios within "
        "each round); typed/pasted %.0f, typed/all at once %.2f (the box's own limit)\n",
        ratio, kGoal, typedUs / pastedUs, typedUs / burstUs);
    return 0;
}
