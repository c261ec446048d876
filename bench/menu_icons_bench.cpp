// How fast the menu icons come back from their cache image: MenuIcons::Rebuild of 1,000 item
// icons (11 cache rows) against LoadImageW of the same bitmap file into a memory DC, both in
// one process under Wine (bench_menu_icons_probe.exe on a prefix of its own).
#include <cstdio>
#include <string>

#include "wine_probe.h"

namespace {

constexpr double kGoal = 1.2;
constexpr int kRounds = 31;

int NoResult(const std::string& why) {
    std::printf("%s\nbench menu_icons_cache: no result\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR,
                      bench = QIKO_BENCH_BUILD_DIR;
    const std::string probe = windows + "/bench_menu_icons_probe.exe";
    if (!IsFile(probe)) return NoResult("missing " + probe + ": build the Windows build first");
    std::string text;
    if (!RunAndRead(WineProbeCommand(source, bench + "/wineprefix-menu-icons", probe,
                                     {std::to_string(kRounds)}, bench + "/menu_icons_bench.log", 300),
                    text))
        return NoResult("cannot run " + probe);
    double rebuildUs = -1, plainUs = -1;
    const std::size_t at = text.find("rebuild=");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "rebuild=%lf plain=%lf", &rebuildUs, &plainUs) != 2 || plainUs <= 0)
        return NoResult("probe: " + text);
    std::printf(
        "1,000 menu icons from the cache image: MenuIcons::Rebuild %.0f us, LoadImageW into a DC %.0f us "
        "(medians of %d)\n",
        rebuildUs, plainUs, kRounds);
    std::printf("bench menu_icons_cache: ratio %.2f (goal %g)\n", rebuildUs / plainUs, kGoal);
    return 0;
}
