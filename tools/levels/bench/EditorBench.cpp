// The level editor's hot paths: one brush stroke on a cell with the checker run again on the
// level (what every touch of a painting finger costs), and one quick-lab run of each player
// as a worker plays it. The counters are strokes and runs per second of one core.
#include <benchmark/benchmark.h>

#include <string>

#include "tools/levels/EditorDocument.h"
#include "tools/levels/EditorLab.h"
#include "tools/levels/HandMadeLevels.h"

namespace {

namespace ed = levels::editor;

void BM_PaintAndCheck(benchmark::State& state) {
    ed::Document doc;
    ed::OpenOptions o;
    o.mode = ed::Mode::Classic;
    o.file = std::string(ZM_LEVELS_DATA_DIR) + "/LevelOfClassic.plist";
    o.level = static_cast<int>(state.range(0));
    std::string error;
    if (!doc.open(o, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const ed::Brush& a = *ed::brushNamed(ed::Mode::Classic, "fruit1");
    const ed::Brush& b = *ed::brushNamed(ed::Mode::Classic, "fruit2");
    int64_t strokes = 0;
    for (auto _ : state) {
        doc.setBrush(strokes % 2 ? a : b);
        benchmark::DoNotOptimize(doc.paint(24));
        ++strokes;
    }
    state.counters["strokes/s"] =
        benchmark::Counter(static_cast<double>(strokes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintAndCheck)->Arg(30)->Arg(177)->Arg(260);

// Task 0.. are greedy runs, from greedyRuns on MCTS runs.
void BM_QuickLabRun(benchmark::State& state) {
    const levels::ClassicLevel level = levels::shippedClassicLevel(static_cast<int>(state.range(0)));
    ed::QuickLabOptions o;
    o.greedyRuns = 1000;
    o.mctsRuns = 200;
    const bool mcts = state.range(1) != 0;
    int task = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ed::QuickLab::playTask(level, o, mcts ? 1000 + task % 200 : task % 1000));
        ++task;
    }
    state.counters["runs/s"] = benchmark::Counter(static_cast<double>(task), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuickLabRun)->Args({30, 0})->Args({177, 0})->Args({30, 1})->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
