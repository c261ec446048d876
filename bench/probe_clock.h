#pragma once
// The stopwatch of the Windows probes: microseconds from the performance counter, and the median
// of a run's rounds.
#include <windows.h>

#include <algorithm>
#include <vector>

inline double NowUs() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER t{};
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1e6 / static_cast<double>(frequency);
}

// -1 for no rounds.
inline double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
