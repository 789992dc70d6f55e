#pragma once
// What the frame benchmarks share: a port provider with no ports, and the
// timing loop of the plain (Windows) benchmark programs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/SerialDevice.h"

namespace framebench {

class NoPorts : public SerialPortProvider {
public:
    std::unique_ptr<SerialDevice> OpenPort(int, SerialOpenError*) override { return nullptr; }
};

// Runs step rounds times after a tenth as many to warm up, and prints the
// median and the 99th percentile.
template <typename Step>
void Measure(const char* name, int rounds, Step step)
{
    for (int i = 0; i < rounds / 10; ++i)
        step();  // warm-up: caches filled, fonts made
    std::vector<double> ms;
    ms.reserve(size_t(rounds));
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    std::printf("%-22s median %7.3f ms   p99 %7.3f ms   (%d rounds)\n", name, median, p99, rounds);
}

}  // namespace framebench
