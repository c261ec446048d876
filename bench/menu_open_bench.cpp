// How fast the main menu opens: from pressing the left button on the main-menu slot of the real
// qiko.exe with 1,000 main-menu items until the menu is on the screen and painted, against the
// same press on a minimal program that shows a plain popup menu of the same captions. The
// stopwatch runs inside Wine (bench_menu_probe.exe), on a private display and prefix, in turns.
#include <cstdio>
#include <string>

#include "wine_probe.h"

namespace {

constexpr double kGoal = 1.5;
constexpr int kRounds = 15;
constexpr int kItems = 1000;
constexpr int kTimeoutSeconds = 600;

int NoResult(const std::string& why) {
    std::printf("%s\nbench menu_open: no result\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR,
                      bench = QIKO_BENCH_BUILD_DIR;
    const std::string probe = windows + "/bench_menu_probe.exe", qiko = windows + "/qiko.exe",
                      plain = windows + "/bench_menu_plain.exe";
    for (const std::string& f : {probe, qiko, windows + "/Qiko.dll", plain})
        if (!IsFile(f)) return NoResult("missing " + f + ": build the Windows build first");

    std::string text;
    if (!RunAndRead(WineProbeCommand(source, bench + "/wineprefix-menu", probe,
                                     {WindowsPathOf(qiko), WindowsPathOf(plain), std::to_string(kRounds),
                                      std::to_string(kItems)},
                                     bench + "/menu_bench.log", kTimeoutSeconds),
                    text))
        return NoResult("cannot run " + probe);
    double barUs = -1, plainUs = -1;
    const std::size_t at = text.find("bar=");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "bar=%lf plain=%lf", &barUs, &plainUs) != 2 || plainUs <= 0)
        return NoResult(text.empty() ? "probe: no answer within " + std::to_string(kTimeoutSeconds) + " s"
                                     : "probe: " + text);
    std::printf(
        "press until the menu of %d items is painted: the bar's main menu %.1f ms, a plain popup menu "
        "%.1f ms (medians of %d)\n",
        kItems, barUs / 1000, plainUs / 1000, kRounds);
    std::printf("bench menu_open: ratio %.2f (goal %g)\n", barUs / plainUs, kGoal);
    return 0;
}
