#pragma once
// Runs the registered benchmarks and prints one ratio line: candidate time over baseline time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: a colour reset would otherwise stand before the ratio line.
    RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The median of the repetitions: one slow disk flush must not decide the ratio.
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

inline int RunWithRatio(int argc, char** argv, const char* name, const std::string& candidate,
                        const std::string& baseline, double goal) {
    // Repetitions run interleaved, so both sides see the same machine state.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    // No colour codes: the ratio line must start the line for whoever reads it.
    static char noColour[] = "--benchmark_color=false";
    args.push_back(noColour);
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto c = reporter.times.find(candidate), b = reporter.times.find(baseline);
    if (c == reporter.times.end() || b == reporter.times.end() || b->second <= 0) {
        std::printf("bench %s: no result\n", name);
        return 1;
    }
    std::printf("bench %s: ratio %.2f (goal %g)\n", name, c->second / b->second, goal);
    return 0;
}
