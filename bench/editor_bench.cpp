// Opening the item editor with 1,000 icon files in Icons against a minimal program loading the
// same files, and one redraw of its strip while scrolling against a tenth of a 60 Hz frame, both
// under Wine (bench_editor_probe.exe on a prefix of its own).
#include <cstdio>
#include <string>

#include "wine_probe.h"

namespace {

constexpr double kOpenGoal = 1.5;
constexpr double kScrollGoal = 1.0;
constexpr double kTenthOfAFrameUs = 1e6 / 60 / 10;
constexpr int kRounds = 7;
constexpr int kIconFiles = 1000;

int NoResult(const std::string& why) {
    std::printf("%s\nbench editor_open: no result\nbench editor_scroll: no result\n", why.c_str());
    return 1;
}

}  // namespace

int main() {
    const std::string source = QIKO_SOURCE_DIR, windows = QIKO_WINDOWS_BUILD_DIR, bench = QIKO_BENCH_BUILD_DIR;
    const std::string probe = windows + "/bench_editor_probe.exe";
    if (!IsFile(probe)) return NoResult("missing " + probe + ": build the Windows build first");
    std::string text;
    if (!RunAndRead(WineProbeCommand(source, bench + "/wineprefix-editor", probe,
                                     {std::to_string(kRounds), std::to_string(kIconFiles)},
                                     bench + "/editor_bench.log", 900),
                    text))
        return NoResult("cannot run " + probe);
    double editorUs = -1, baselineUs = -1, scrollUs = -1;
    const std::size_t at = text.find("editor=");
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "editor=%lf baseline=%lf scroll=%lf", &editorUs, &baselineUs, &scrollUs) != 3 ||
        baselineUs <= 0 || scrollUs <= 0)
        return NoResult("probe: " + text);
    std::printf("the editor opened with %d icon files in %.0f us, the minimal program loaded them in %.0f us "
                "(medians of %d); one strip step redrawn in %.1f us\n",
                kIconFiles, editorUs, baselineUs, kRounds, scrollUs);
    std::printf("bench editor_open: ratio %.2f (goal %g)\n", editorUs / baselineUs, kOpenGoal);
    std::printf("bench editor_scroll: ratio %.2f (goal %g)\n", scrollUs / kTenthOfAFrameUs, kScrollGoal);
    return 0;
}
