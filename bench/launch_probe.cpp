// The launch benchmark's stopwatch, run under Wine: how long from asking for a program until
// that program's entry point runs, once through the executor (ExecuteCommand) and once through
// a plain CreateProcessW of the same program, in turns.
//   bench_launch_probe.exe TARGET.EXE ROUNDS
// Prints "execute=<us> create=<us>", the medians in microseconds, or "error=<why>".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launch_stopwatch.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::printf("error=usage: bench_launch_probe TARGET.EXE ROUNDS\n");
        return 2;
    }
    const std::wstring target = argv[1];
    const int rounds = std::max(1, static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
    if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("error=missing %s\n", Narrow(target).c_str());
        return 1;
    }
    const StampBlock block(L"QikoLaunchBench");
    if (!block.stamp()) {
        std::printf("error=%s\n", block.error().c_str());
        return 1;
    }

    LaunchStopwatch probe(target, block.name(), block.stamp());
    // One start of each first, unmeasured: the first loads the shell's and the target's files.
    std::vector<double> executor, create;
    bool ok = probe.ThroughExecutor() >= 0 && probe.ThroughCreateProcess() >= 0;
    for (int i = 0; ok && i < rounds; ++i) {
        // Alternating which goes first, so neither always follows the other's tear-down.
        const double a = i % 2 ? probe.ThroughCreateProcess() : probe.ThroughExecutor();
        const double b = i % 2 ? probe.ThroughExecutor() : probe.ThroughCreateProcess();
        ok = a >= 0 && b >= 0;
        executor.push_back(i % 2 ? b : a);
        create.push_back(i % 2 ? a : b);
    }
    if (!ok) {
        std::printf("error=%s\n", probe.error().c_str());
        return 1;
    }
    std::printf("execute=%.0f create=%.0f\n", Median(executor), Median(create));
    return 0;
}
