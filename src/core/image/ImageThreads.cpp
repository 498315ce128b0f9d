/*
 * Spreads image work over up to eight threads: RunOnThreads gives each index past 0 its own
 * thread, runs the rest and index 0 on the caller, then joins; InBands splits a range for it.
 */
#include "core/image/ImageThreads.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

int ImageCoreCount() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

void RunOnThreads(int count, const std::function<void(int)>& work) {
    std::vector<std::thread> workers;
    int started = 1;
    try {
        for (; started < count; ++started) workers.emplace_back(work, started);
    } catch (const std::system_error&) {
        // No thread to be had: the rest is done here.
    }
    // Indices whose thread could not be started run here in turn, before index 0.
    for (int k = started; k < count; ++k) work(k);
    if (count > 0) work(0);
    for (std::thread& worker : workers) worker.join();
}

void InBands(int count, int threads, const std::function<void(int, int)>& work) {
    if (threads <= 1) {
        work(0, count);
        return;
    }
    RunOnThreads(threads, [&](int t) {
        // Widened so count * t cannot overflow: count 10, threads 3 gives [0, 3), [3, 6), [6, 10).
        work(static_cast<int>(static_cast<long long>(count) * t / threads),
             static_cast<int>(static_cast<long long>(count) * (t + 1) / threads));
    });
}
