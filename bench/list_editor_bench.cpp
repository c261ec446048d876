// The list editor with 10,000 buttons, under Wine (bench_list_editor_probe.exe on a prefix of its
// own): opening it against a minimal program that fills a list box of the same class with the
// same lines, and its OK after moving a block of lines against a plain settings save of that list.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "wine_probe.h"

namespace {

constexpr double kGoal = 1.5;
constexpr int kRounds = 7;
constexpr int kButtons = 10000;

int NoResult(const std::string& why) {
    std::printf("%s\nbench list_editor_open: no result\nbench list_editor_ok: no result\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR,
                      bench = QIKO_BENCH_BUILD_DIR;
    const std::string probe = windows + "/bench_list_editor_probe.exe";
    if (!IsFile(probe)) return NoResult("missing " + probe + ": build the Windows build first");
    const std::string folder = bench + "/list_editor_files";
    ::mkdir(folder.c_str(), 0755);
    std::string text;
    if (!RunAndRead(
            WineProbeCommand(source, bench + "/wineprefix-list-editor", probe,
                             {WindowsPathOf(folder), std::to_string(kRounds), std::to_string(kButtons)},
                             bench + "/list_editor_bench.log", 900),
            text))
        return NoResult("cannot run " + probe);
    double open = -1, fill = -1, ok = -1, save = -1;
    const std::size_t at = text.find("open=");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "open=%lf fill=%lf ok=%lf save=%lf", &open, &fill, &ok, &save) != 4 ||
        fill <= 0 || save <= 0)
        return NoResult("probe: " + text);
    std::printf(
        "the list editor opened on %d buttons in %.0f us, a minimal list box of the same lines filled in "
        "%.0f us (medians of %d)\n",
        kButtons, open, fill, kRounds);
    std::printf("bench list_editor_open: ratio %.2f (goal %g)\n", open / fill, kGoal);
    std::printf(
        "OK after moving a block of %d lines took %.0f us, a plain settings save of the list %.0f us\n",
        kButtons / 10, ok, save);
    std::printf("bench list_editor_ok: ratio %.2f (goal %g)\n", ok / save, kGoal);
    return 0;
}
