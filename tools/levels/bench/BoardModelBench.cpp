// The level lab's hot paths: one swap resolved on the board model from a resting board (the
// unit of work of every player's search), a whole greedy run of a level, and one decision
// of the MCTS player (80 % of the lab's time) on a level's opening board. The counters are
// swaps, runs and decisions per second of one core; the label is the swap the decision
// chose, which a faster search must leave the same.
#include <benchmark/benchmark.h>

#include <vector>

#include "tools/levels/BoardModel.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/LabRun.h"
#include "tools/levels/ModelPlayers.h"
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

void BM_MctsDecision(benchmark::State& state) {
    const levels::ClassicLevel level =
        levels::buildClassicLevel(levels::recipeFor(static_cast<int>(state.range(0))));
    levels::BoardModel start = levels::BoardModel::start(level, 1);
    start.settle();
    int64_t decisions = 0;
    levels::Swap chosen{};
    for (auto _ : state) {
        auto player = levels::makePlayer("mcts", 11);  // the same search every time
        chosen = player->choose(start, 0);
        ++decisions;
    }
    state.counters["decisions/s"] =
        benchmark::Counter(static_cast<double>(decisions), benchmark::Counter::kIsRate);
    state.SetLabel("chose " + std::to_string(chosen.a) + "-" + std::to_string(chosen.b));
}
BENCHMARK(BM_MctsDecision)->Arg(3)->Arg(53)->Arg(120)->Arg(200)->Arg(260)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
