// Reading and writing a settings file of 10,000 items in the Windows build (2-byte wchar_t,
// the system code page, Win32 file calls) against plain reading and writing of the same
// bytes, both under Wine: bench_settings_probe.exe on a prefix of its own.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "wine_probe.h"

namespace {

// Runs the settings probe under Wine in a fresh temporary folder, reads the times from its printed
// text and reports them as a ratio. Each step that fails ends in NoResult, so a missing probe or
// unreadable output gives exit code 1 and no ratio. The goal is only printed: a ratio above it
// still exits with 0.
constexpr double kGoal = 2.0;
constexpr int kRounds = 31;

int NoResult(const std::string& why) {
    std::printf("%s\nbench settings_load_save_windows: no result\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR, bench = QIKO_BENCH_BUILD_DIR;
    const std::string probe = windows + "/bench_settings_probe.exe";
    if (!IsFile(probe)) return NoResult("missing " + probe + ": build the Windows build first");
    char pattern[] = "/tmp/qiko-bench-win-XXXXXX";
    if (!mkdtemp(pattern)) return NoResult("no temporary folder");
    const std::string folder = pattern;

    std::string text;
    const bool ran = RunAndRead(WineProbeCommand(source, bench + "/wineprefix-settings", probe,
                                                 {WindowsPathOf(folder), std::to_string(kRounds)},
                                                 bench + "/settings_bench.log", 600),
                                text);
    ::rmdir(folder.c_str());
    if (!ran) return NoResult("cannot run " + probe);
    double settingsUs = -1, plainUs = -1, paired = -1;
    // The probe prints its phases line first, so the search skips to the result; an "error=" text
    // has no "settings=" and ends in NoResult.
    const std::size_t at = text.find("settings=");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "settings=%lf plain=%lf paired=%lf", &settingsUs, &plainUs, &paired) != 3 ||
        plainUs <= 0 || paired <= 0)
        return NoResult("probe: " + text);
    std::printf("load and save of 10,000 items: settings %.0f us, plain %.0f us (medians of %d)\n", settingsUs,
                plainUs, kRounds);
    if (const std::size_t phases = text.find("phases "); phases != std::string::npos)
        std::printf("%s", text.substr(phases, text.find('\n', phases) - phases + 1).c_str());
    // The two ratios can differ: settings times 200, 330, 400 against plain 100, 150, 400 give 2,
    // 2.2 and 1 by round, median 2, while the medians give 330 / 150 = 2.2.
    std::printf("bench settings_load_save_windows: ratio %.2f (goal %g; median of the ratios within each round; "
                "ratio of the medians %.2f)\n",
                paired, kGoal, settingsUs / plainUs);
    return 0;
}
