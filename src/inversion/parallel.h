#pragma once
// What the resampling inversions share to be deterministic on any number of threads: a small generator
// whose stream is the same on every platform, and a pool where each job's result depends on its number alone.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// splitmix64.
inline uint64_t mix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Runs job(thread, i) for every i in [0, count), each thread taking the next i when it is free.
template <class Job> void inParallel(int count, int threads, const Job& job) {
    threads = std::clamp(threads, 1, std::max(1, count));
    std::atomic<int> next{0};
    auto worker = [&](int t) {
        for (int i = next++; i < count; i = next++)
            job(t, i);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker, t);
    worker(0);
    for (auto& th : pool)
        th.join();
}

// threads 0: every core.
inline int threadCount(int threads) {
    return threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
