// What a drop of 100 shortcuts on the bar costs beyond reading and drawing their icons: the drop
// through the bar's drop target (items, shortcuts read, icon files stored, the bar image) against
// drawing the same 100 shortcuts' icons alone, both in one process under Wine
// (bench_drop_probe.exe on a prefix of its own).
#include <cstdio>
#include <string>

#include "wine_probe.h"

namespace {

constexpr double kGoal = 1.3;
constexpr int kRounds = 5;

int NoResult(const std::string& why) {
    std::printf("%s\nbench drop: no result\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR, bench = QIKO_BENCH_BUILD_DIR;
    const std::string probe = windows + "/bench_drop_probe.exe";
    if (!IsFile(probe)) return NoResult("missing " + probe + ": build the Windows build first");
    std::string text;
    if (!RunAndRead(WineProbeCommand(source, bench + "/wineprefix-drop", probe, {std::to_string(kRounds)},
                                     bench + "/drop_bench.log", 900),
                    text))
        return NoResult("cannot run " + probe);
    double dropUs = -1, iconsUs = -1;
    const std::size_t at = text.find("drop=");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "drop=%lf icons=%lf", &dropUs, &iconsUs) != 2 ||
        iconsUs <= 0)
        return NoResult("probe: " + text);
    std::printf("100 shortcuts dropped on the bar %.0f us, their icons drawn alone %.0f us (medians of %d)\n",
                dropUs, iconsUs, kRounds);
    std::printf("bench drop: ratio %.2f (goal %g)\n", dropUs / iconsUs, kGoal);
    return 0;
}
