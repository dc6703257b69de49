// The key-value store's write path as the game uses it: every set is followed by a flush
// (a durable commit). Times 1,000 set+flush pairs one by one and reports their median;
// argument 1 writes them as bests (the progress keys: the flush keeps the larger value).
// The store goes in $ZM_BENCH_DIR if set (to measure a particular disk), else in a
// temporary directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/KeyValueStore.h"

namespace {

std::string benchDir() {
    const char* base = std::getenv("ZM_BENCH_DIR");
    std::string pattern =
        (base && *base ? std::string(base) : std::filesystem::temp_directory_path().string()) +
        "/zm-bench-store-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = ::mkdtemp(buf.data());
    return made ? made : "";
}

void BM_SetFlushPairs(benchmark::State& state) {
    const std::string dir = benchDir();
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::vector<double> micros;
    {
        engine::KeyValueStore store;
        if (!store.open(dir)) {
            state.SkipWithError("the store did not open");
            return;
        }
        for (auto _ : state) {
            micros.clear();
            for (int i = 0; i < 1000; ++i) {
                auto t0 = std::chrono::steady_clock::now();
                const std::string key = "Mode1_Level" + std::to_string(i % 260) + "_Score";
                if (state.range(0) == 1)
                    store.setBestForKey(key, i);
                else
                    store.setIntegerForKey(key, i);
                bool ok = store.flush();
                auto t1 = std::chrono::steady_clock::now();
                if (!ok) {
                    state.SkipWithError("a flush failed");
                    break;
                }
                micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            }
        }
    }
    std::filesystem::remove_all(dir);
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["pairs"] = static_cast<double>(micros.size());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p90_us"] = micros[micros.size() * 9 / 10];
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_SetFlushPairs)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
