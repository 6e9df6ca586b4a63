/*
 * Times repeated work on the steady clock, so changes to the system time cannot distort a round.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// The median of `rounds` timings of `work`, in seconds.
inline double TimeMedian(int rounds, const std::function<void()>& work) {
    std::vector<double> seconds;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    // Needs at least one round; an even count takes the upper middle: 4 rounds give the third
    // smallest.
    return seconds[seconds.size() / 2];
}
