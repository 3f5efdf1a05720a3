#ifndef bench_Timing_h
#define bench_Timing_h

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

/// The milliseconds of each run of one measured step.
struct Timing {
    std::vector<double> samples;

    /// Both need at least one sample.
    double fastest() const { return *std::min_element(samples.begin(), samples.end()); }
    double mean() const
    {
        double total = 0;
        for (double sample : samples) {
            total += sample;
        }
        return total / samples.size();
    }
};

/// Runs `body` once, adds its wall-clock milliseconds to `timing` and hands
/// back what it returned.
template<typename F>
auto Measure(Timing *timing, F const &body) -> decltype(body())
{
    auto start = std::chrono::steady_clock::now();
    auto result = body();
    timing->samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return result;
}

}

#endif
