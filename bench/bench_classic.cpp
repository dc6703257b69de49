// The classic board's hot paths on a full 56-cell board: one gravity scan tick, one line
// check, one possible-move search; and a whole headless move cycle (swap, cascade, settle)
// measured in frames per second of wall time.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/shell/GlobalStatic.h"

namespace {

// The test levels live beside the classic tests; find them from this file's place.
std::string fixtureDir() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/classic/fixtures").string();
}

GamePlayingLayer* openBoard(int level) {
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    engine::Director::reset();
    auto& fu = engine::FileUtils::getInstance();
    if (fu.searchRoots().size() < 3 || fu.searchRoots().back() != fixtureDir())
        fu.addSearchRoot(fixtureDir());
    GlobalStatic::instance()->setCurrentLevel(level);
    auto* director = engine::Director::getInstance();
    director->runWithScene(GamePlayingLayer::sceneWithLevelFile("boards.plist"));
    auto* scene = director->getRunningScene();
    auto* board =
        scene->getChildren().empty() ? nullptr : dynamic_cast<GamePlayingLayer*>(scene->getChildren()[0]);
    // Play starts when the target popup has gone; then the pop-in ends.
    for (int i = 0; i < 600 && board && !board->isTouchEnabled(); ++i) director->mainLoop();
    for (int i = 0; i < 40; ++i) director->mainLoop();
    return board;
}

void stopTimers(GamePlayingLayer* b) {
    for (const char* k : {"Check_Fruit_Cut", "Check_Blank_Data", "UpdateTotalScore", "Switch_Check_Blank"})
        b->unschedule(k);
}

constexpr int kSwapBoard = 0;
constexpr int kNoMove = 2;

// A full board: the scan visits all 56 cells and settles.
void BM_CheckBlankDataFullBoard(benchmark::State& state) {
    GamePlayingLayer* b = openBoard(kNoMove);
    stopTimers(b);
    for (auto _ : state) {
        b->m_bBoardSettled = 0;
        b->Check_Blank_Data(0.07f);
    }
    engine::Director::reset();
}
BENCHMARK(BM_CheckBlankDataFullBoard)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CheckTheLine(benchmark::State& state) {
    GamePlayingLayer* b = openBoard(kNoMove);
    stopTimers(b);
    int cell = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b->CheckTheLine(cell, 1));
        cell = (cell + 1) % 56;
    }
    engine::Director::reset();
}
BENCHMARK(BM_CheckTheLine)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The only move sits in the top row, which the search (bottom up) reaches last.
void BM_SwitchCheckBlankFullBoard(benchmark::State& state) {
    GamePlayingLayer* b = openBoard(kNoMove);
    stopTimers(b);
    b->m_cell[0].kind = b->m_cell[1].kind = b->m_cell[3].kind = 6;
    for (auto _ : state) {
        b->m_bBoardSettled = 1;
        b->Switch_Check_Blank(3.f);
    }
    if (b->getChildByTag(1000)) state.SkipWithError("the board was reshuffled: the search found no move");
    engine::Director::reset();
}
BENCHMARK(BM_SwitchCheckBlankFullBoard)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A whole move: the finger drags a fruit onto its neighbour, the line is cut, the board
// refills and cascades until it is settled again. Frames stepped per second of wall time.
void BM_MoveCycleHeadless(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GamePlayingLayer* b = openBoard(kSwapBoard);
        auto* director = engine::Director::getInstance();
        state.ResumeTiming();
        const engine::Vec2 from{240.f, 170.f}, to{300.f, 170.f};  // cells 52 and 53
        director->queueInput({engine::InputType::TouchDown, 0, from});
        for (int i = 1; i <= 12; ++i) {
            director->queueInput(
                {engine::InputType::TouchMove, 0, from + (to - from) * (static_cast<float>(i) / 12.f)});
            director->mainLoop();
            ++frames;
        }
        director->queueInput({engine::InputType::TouchUp, 0, to});
        // Until the board is settled and the end-of-move step has run (or 10 s).
        int n = 0;
        do {
            director->mainLoop();
            ++frames;
        } while (++n < 600 && (b->m_bBoardSettled == 0 || b->m_bSwapDone || b->isScheduled("SetStartDrop")));
        state.PauseTiming();
        if (b->m_nMoves != b->m_levelData.nMoves - 1) state.SkipWithError("the swap was not accepted");
        engine::Director::reset();
        state.ResumeTiming();
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames_per_cycle"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MoveCycleHeadless)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
