// Small timing helpers: every figure is the median of repeated runs, and targets are ratios
// to a plain baseline measured in the same run.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// Median wall time of `runs` calls, in nanoseconds; `prepare` runs untimed before each call.
inline double medianNs(
    int runs, const std::function<void()> &work, const std::function<void()> &prepare = {})
{
    std::vector<double> times;
    times.reserve(std::size_t(runs));
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[std::size_t(runs / 2)];
}

inline void report(const char *what, double value, const char *unit)
{
    std::printf("  %-58s %12.3f %s\n", what, value, unit);
}

inline void target(const char *what, double ratio, double limit)
{
    std::printf("  %-58s %12.2f x  (target <= %.2f: %s)\n", what, ratio, limit,
        ratio <= limit ? "met" : "MISSED");
}

} // namespace bench
