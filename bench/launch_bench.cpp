// How much the executor adds to starting a program: from ExecuteCommand until the started
// program's entry point runs, against a plain CreateProcessW of the same program. The stopwatch
// runs inside Wine (bench_launch_probe.exe), on a private display and prefix, in turns.
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <string>

#include "wine_probe.h"

namespace {

constexpr double kGoal = 1.2;
constexpr int kRounds = 21;

int NoResult(const std::string& why) {
    std::printf("%s\nbench launch: no result\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR,
                      bench = QIKO_BENCH_BUILD_DIR;
    const std::string probe = windows + "/bench_launch_probe.exe",
                      target = windows + "/bench_launch_target.exe";
    for (const std::string& f : {probe, target})
        if (!IsFile(f)) return NoResult("missing " + f + ": build the Windows build first");

    const std::string command = "env -u DISPLAY QIKO_WINEPREFIX='" + bench + "/wineprefix-launch' '" +
                                source + "/tools/wine-run.sh' '" + probe + "' '" + WindowsPathOf(target) +
                                "' " + std::to_string(kRounds) + " 2>>'" + bench + "/launch_bench.log'";
    std::string text;
    if (!RunAndRead(command, text)) return NoResult("cannot run " + probe);

    double executeUs = -1, createUs = -1;
    const std::size_t at = text.find("execute=");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "execute=%lf create=%lf", &executeUs, &createUs) != 2 || createUs <= 0)
        return NoResult("probe: " + text);
    std::printf(
        "start until the program's entry point: executor %.0f us, CreateProcessW %.0f us (medians of %d)\n",
        executeUs, createUs, kRounds);
    std::printf("bench launch: ratio %.2f (goal %g)\n", executeUs / createUs, kGoal);
    return 0;
}
