// How building the main menu grows with its entries: ItemMenus::BuildMainMenu of 100,000 main-menu
// items against 10,000, both in one process under Wine (bench_menu_build_probe.exe on a prefix of
// its own). A build linear in its entries keeps the ratio near 10.
#include <cstdio>
#include <string>

#include "wine_probe.h"

namespace {

constexpr double kGoal = 12;
constexpr int kRounds = 5;
constexpr int kSmall = 10000, kLarge = 100000;

int NoResult(const std::string& why) {
    std::printf("%s\nbench menu_build: no result\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR,
                      bench = QIKO_BENCH_BUILD_DIR;
    const std::string probe = windows + "/bench_menu_build_probe.exe";
    if (!IsFile(probe)) return NoResult("missing " + probe + ": build the Windows build first");
    std::string text;
    if (!RunAndRead(WineProbeCommand(source, bench + "/wineprefix-menu-build", probe,
                                     {std::to_string(kRounds), std::to_string(kSmall), std::to_string(kLarge)},
                                     bench + "/menu_build_bench.log", 900),
                    text))
        return NoResult("cannot run " + probe);
    double smallUs = -1, largeUs = -1;
    const std::size_t at = text.find("small=");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "small=%lf large=%lf", &smallUs, &largeUs) != 2 ||
        smallUs <= 0)
        return NoResult("probe: " + text);
    std::printf("the main menu built with %d items %.0f us, with %d items %.0f us (medians of %d)\n", kLarge,
                largeUs, kSmall, smallUs, kRounds);
    std::printf("bench menu_build: ratio %.2f (goal %g)\n", largeUs / smallUs, kGoal);
    return 0;
}
