// The level lab's hot paths: one swap resolved on the board model from a resting board (the
// unit of work of every player's search), a whole greedy run of a level, the search for
// every accepted swap of a board, and one decision of the MCTS player (80 % of the lab's
// time) on a level's opening board. The counters are swaps, runs, boards and decisions per
// second of one core; the label is the swap the decision chose, which a faster search must
// leave the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

#include "game/classic/ClassicRules.h"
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

// The swap search the searching players make on every board they try, side by side: the
// model's one pass over the board against asking the per-pair check (classic::SwapResult,
// what the game and the other callers ask) of each of the 97 neighbouring pairs. Both run on
// the settled opening boards of a few levels; the pass must find the same swaps.
std::vector<levels::BoardModel> openingBoards() {
    std::vector<levels::BoardModel> boards;
    for (int n : {3, 53, 120, 200, 260})
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            levels::BoardModel b =
                levels::BoardModel::start(levels::buildClassicLevel(levels::recipeFor(n)), seed);
            b.settle();
            boards.push_back(b);
        }
    return boards;
}

std::vector<levels::Swap> eachPairChecked(const levels::BoardModel& b) {
    std::array<BoardCell, classic::kCells> cells{};
    for (int c = 0; c < classic::kCells; ++c) {
        cells[static_cast<size_t>(c)].state = b.state(c);
        cells[static_cast<size_t>(c)].kind = b.kind(c);
    }
    std::vector<levels::Swap> out;
    for (int a = 0; a < classic::kCells; ++a)
        for (int n : {a + 1, a + classic::kColumns}) {
            if (!classic::AreNeighbours(a, n)) continue;
            const bool bothMarked = (b.marks(a) & 7) && (b.marks(n) & 7);
            if (classic::SwapResult(cells, a, n, bothMarked) > 0) out.push_back({a, n});
        }
    return out;
}

void BM_SwapSearch(benchmark::State& state) {
    const bool onePass = state.range(0) == 1;
    const std::vector<levels::BoardModel> boards = openingBoards();
    for (const auto& b : boards) {
        const auto x = b.acceptedSwaps(), y = eachPairChecked(b);
        if (!std::equal(x.begin(), x.end(), y.begin(), y.end(),
                        [](levels::Swap p, levels::Swap q) { return p.a == q.a && p.b == q.b; })) {
            state.SkipWithError("the one pass and the per-pair check found different swaps");
            return;
        }
    }
    std::vector<levels::Swap> out;
    int64_t searches = 0;
    size_t i = 0;
    for (auto _ : state) {
        const levels::BoardModel& b = boards[i++ % boards.size()];
        if (onePass)
            b.acceptedSwaps(out);
        else
            out = eachPairChecked(b);
        benchmark::DoNotOptimize(out.data());
        ++searches;
    }
    state.counters["boards/s"] =
        benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
    state.SetLabel(onePass ? "one pass (BoardModel::acceptedSwaps)" : "SwapResult per pair");
}
BENCHMARK(BM_SwapSearch)->Arg(0)->Arg(1);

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
