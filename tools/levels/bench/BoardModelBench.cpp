// The level lab's hot paths: one swap resolved on the board model from a resting board (the
// unit of work of every player's search), and a whole greedy run of a level. The counters
// are swaps and runs per second of one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "tools/levels/BoardModel.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/LabRun.h"
#include "tools/levels/Rng.h"

namespace {

void BM_ModelSwap(benchmark::State& state) {
    const levels::ClassicLevel level =
        levels::buildClassicLevel(levels::recipeFor(static_cast<int>(state.range(0))));
    levels::BoardModel start = levels::BoardModel::start(level, 1);
    start.settle();
    const std::vector<levels::Swap> swaps = start.acceptedSwaps();
    if (swaps.empty()) {
        state.SkipWithError("no swap on the opening board");
        return;
    }
    levels::Rng rng(7);
    int64_t moves = 0;
    for (auto _ : state) {
        levels::BoardModel b = start;
        b.draws() = levels::ModelDraws(rng.next());
        benchmark::DoNotOptimize(
            b.play(swaps[static_cast<size_t>(rng.below(static_cast<int>(swaps.size())))]));
        ++moves;
    }
    state.counters["swaps/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ModelSwap)->Arg(3)->Arg(53)->Arg(120)->Arg(200)->Arg(260);

void BM_GreedyRun(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const levels::ClassicLevel level = levels::buildClassicLevel(levels::recipeFor(n));
    int run = 0;
    int64_t swaps = 0, runs = 0;
    for (auto _ : state) {
        const levels::RunRecord r =
            levels::playModel(level, "greedy", levels::runSeed(n, "greedy", 0, run++));
        swaps += r.movesMade + r.refused;
        ++runs;
    }
    state.counters["runs/s"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
    state.counters["swaps/s"] = benchmark::Counter(static_cast<double>(swaps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GreedyRun)->Arg(3)->Arg(53)->Arg(120)->Arg(200)->Arg(260);

}  // namespace

BENCHMARK_MAIN();
