// The slice board's hot paths. SliceFrame: one frame's slice work on a full board of 49
// fruit with a stroke under way and the trail at its longest (the blade test over every
// fruit, the trail's tick, drawing the band into the null renderer); budget_pct is its share
// of a 16.7 ms frame (goal: under 1 %). SliceDirectorFrame: the same frame as the director
// runs it (input, timers, actions, every sprite drawn). SliceLevel: whole slice levels played
// headless, each target fruit tapped in turn, to the result screen; simulated_x is seconds
// of game time per second of wall time (goal: 2000). The store commits durably at each
// level's end, so where it lives counts: ZM_BENCH_STORE_DIR=/dev/shm leaves the disk out.
// SliceLevelFileRead: what reading the level file costs each level start. The ...WithSpecials
// pair is the same two frames with five specials standing among the 49, on level 31 where
// every special timer runs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/FrameClock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "game/host/ScriptedHost.h"
#include "game/shell/GlobalStatic.h"
#include "game/slice/GlobalData.h"
#include "game/slice/PlayingGameScene.h"
#include "game/slice/SliceLevelFile.h"
#include "game/slice/SliceRules.h"

namespace {

std::string sourceDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().string();
}

// A quiet engine with a store in a temp folder and the scripted host, as a headless run has.
// The store commits durably after every write (a level writes it a few times); its folder is
// ZM_BENCH_STORE_DIR when set (a disk folder shows what the disk's syncs cost), else the
// system's temp folder.
struct SliceWorld {
    std::string dir;
    SliceWorld() {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        const char* base = getenv("ZM_BENCH_STORE_DIR");
        std::string pattern = ((base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
                               "zm-bench-XXXXXX")
                                  .string();
        dir = mkdtemp(pattern.data()) ? pattern : std::string();
        engine::KeyValueStore::getInstance().open(dir);
        engine::Director::reset();
        engine::AudioEngine::installHeadless();
        zm::host::installScriptedHost();
        auto& fu = engine::FileUtils::getInstance();
        const std::string fixtures = sourceDir() + "/tests/slice/fixtures";
        if (fu.searchRoots().empty() || fu.searchRoots().back() != fixtures) fu.addSearchRoot(fixtures);
        GlobalStatic::resetForTests();
        GlobalData::resetForTests();
        GlobalStatic::instance()->LoadPlayerData();
    }
    ~SliceWorld() {
        engine::Director::reset();
        engine::KeyValueStore::getInstance().close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

PlayingGameScene* openSlice(const std::string& file) {
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = PlayingGameScene::sceneWithLevelFile(file);
    if (!scene) return nullptr;
    director->runWithScene(scene);
    director->mainLoop();
    return dynamic_cast<PlayingGameScene*>(scene->getChildren()[0]);
}

// Wall time per iteration as a share of one 60 Hz frame, in percent.
double BudgetPercent(std::chrono::steady_clock::time_point start, int64_t iterations) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return iterations > 0 ? seconds / static_cast<double>(iterations) * 60.0 * 100.0 : 0.0;
}

// The finger runs to and fro along the line between the top two rows: 30 pixels from every
// fruit, so the blade test walks the whole board and cuts nothing.
float fingerX(int64_t i) {
    const int64_t t = i % 120;
    return 30.f + 3.5f * static_cast<float>(t < 60 ? t : 120 - t);
}
constexpr float kFingerY = 510.f;

// The full board of full_board.plist as level 31 of a file of its own (every special timer
// runs there: specials, changes, refills), with every tip spent so none pauses the specials.
// Everything is asked for, so however the fruit change the level is neither won nor lost
// while the finger cuts nothing.
// Returns the file, in the world's folder.
std::string fullBoardAtLevel31(SliceWorld& world) {
    std::string line;
    for (int i = 0; i < 49; ++i) {
        const int kind = i % 9 + 1;
        if (i) line += ',';
        line += std::to_string(60 + 60 * (i % 7));
        line += ',';
        line += std::to_string(580 - 60 * (i / 7));
        line += ',';
        line += std::to_string(kind);
        line += ',';
        line += std::to_string(zm::slice::FruitColourGroup(kind));
    }
    const std::string file = world.dir + "/full_board_31.plist";
    std::ofstream f(file, std::ios::trunc);
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "<key>LevelDataList</key>\n<array>\n";
    for (int level = 0; level < 31; ++level)
        f << "<array><dict><key>NumOfTarget</key><string>14</string><key>LineData</key><string>" << line
          << "</string></dict></array>\n";
    f << "</array>\n</dict>\n</plist>\n";
    f.close();
    GlobalData* gd = GlobalData::instance();
    gd->SetLevelCurrentNum(31 - gd->GetLevelOfCurrent());
    for (int tip = 0; tip < 6; ++tip)
        while (gd->GetIsTipShow(tip) > 0) gd->SetIsTipShow(tip);
    return file;
}

// Five of the full board's fruit made into specials the way the board makes them, grown.
int standSpecials(PlayingGameScene* b) {
    std::vector<engine::Node*> picked;
    int k = 0;
    for (const auto& [serial, e] : b->m_mapFruit)
        if (k++ % 10 == 3) picked.push_back(e.sprite.get());
    for (engine::Node* s : picked) b->SpecialFruitCall(s);
    for (int f = 0; f < 40; ++f) engine::Director::getInstance()->mainLoop();
    int specials = 0;
    for (const auto& [serial, e] : b->m_mapFruit) specials += e.data.type > zm::slice::kLastFruit;
    return specials;
}

void FrameBody(benchmark::State& state, bool withSpecials) {
    SliceWorld world;
    PlayingGameScene* b = openSlice(withSpecials ? fullBoardAtLevel31(world) : "full_board.plist");
    if (!b || b->m_mapFruit.size() != 49) {
        state.SkipWithError("the full board did not open");
        return;
    }
    if (withSpecials) state.counters["specials"] = static_cast<double>(standSpecials(b));
    // The process clock of a 60 frames a second loop, moved by hand.
    std::clock_t now = 0;
    engine::setProcessClockSource([&now] { return now; });
    b->m_blast.Num2BlastState(0, 0, static_cast<int>(fingerX(0)), static_cast<int>(kFingerY));
    engine::NullRenderer renderer;
    int64_t i = 0;
    for (int warm = 0; warm < 60; ++warm, ++i) {
        now += CLOCKS_PER_SEC / 60;
        b->m_blast.TargetBlastFade();
    }
    int64_t longest = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        now += CLOCKS_PER_SEC / 60;
        const float x = fingerX(i++);
        b->m_ptTouch = {x, kFingerY};
        b->m_blast.m_nCurX = static_cast<int>(x);
        b->Check_Fruit_Cut(0.01f);
        b->m_blast.TargetBlastFade();
        renderer.beginFrame({0, 0, 0, 255});
        b->draw(renderer, engine::AffineTransform::identity());
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.trianglesThisFrame());
        longest = std::max<int64_t>(longest, b->m_blast.m_nCount);
    }
    if (b->m_mapFruit.size() != 49 || b->IsLevelOver()) state.SkipWithError("the blade cut something");
    state.counters["trail_points"] = static_cast<double>(longest);
    state.counters["budget_pct"] = BudgetPercent(start, state.iterations());
    engine::setProcessClockSource({});
}

void SliceFrame(benchmark::State& state) {
    FrameBody(state, false);
}
BENCHMARK(SliceFrame)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame with five specials among the 49 (a freeze, peach, cut-all, green peach or
// bomb, as level 31 makes them).
void SliceFrameWithSpecials(benchmark::State& state) {
    FrameBody(state, true);
}
BENCHMARK(SliceFrameWithSpecials)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void DirectorFrameBody(benchmark::State& state, bool withSpecials) {
    SliceWorld world;
    engine::FrameStepClock clock;
    PlayingGameScene* b = openSlice(withSpecials ? fullBoardAtLevel31(world) : "full_board.plist");
    if (!b) {
        state.SkipWithError("the full board did not open");
        return;
    }
    if (withSpecials) state.counters["specials"] = static_cast<double>(standSpecials(b));
    auto* director = engine::Director::getInstance();
    director->queueInput({engine::InputType::TouchDown, 0, {fingerX(0), kFingerY}});
    int64_t i = 1;
    for (int warm = 0; warm < 60; ++warm, ++i) {
        director->queueInput({engine::InputType::TouchMove, 0, {fingerX(i), kFingerY}});
        director->mainLoop();
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        director->queueInput({engine::InputType::TouchMove, 0, {fingerX(i++), kFingerY}});
        director->mainLoop();
    }
    // With specials the board changes by itself (a green peach smokes away, a refill comes
    // back): only a decided level means the blade cut something.
    if ((!withSpecials && b->m_mapFruit.size() != 49) || b->IsLevelOver())
        state.SkipWithError("the blade cut something");
    state.counters["budget_pct"] = BudgetPercent(start, state.iterations());
}

void SliceDirectorFrame(benchmark::State& state) {
    DirectorFrameBody(state, false);
}
BENCHMARK(SliceDirectorFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The director's frame on level 31 with specials standing and every special timer running:
// specials made and changed back, fruit changing kind, their shrinks and growths.
void SliceDirectorFrameWithSpecials(benchmark::State& state) {
    DirectorFrameBody(state, true);
}
BENCHMARK(SliceDirectorFrameWithSpecials)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Levels 1..5 of the game's own file in turn: each target fruit tapped, then on to the
// result screen. Counts the frames run.
void SliceLevel(benchmark::State& state) {
    SliceWorld world;
    engine::FrameStepClock clock;
    auto* director = engine::Director::getInstance();
    int64_t frames = 0, levels = 0;
    auto step = [&](int n) {
        for (int k = 0; k < n; ++k, ++frames) director->mainLoop();
    };
    for (auto _ : state) {
        GlobalData* gd = GlobalData::instance();
        gd->ReStartTheMode();
        gd->SetLevelCurrentNum(static_cast<int>(levels % 5));
        PlayingGameScene* b = openSlice(PlayingGameScene::kLevelFile);
        if (!b) {
            state.SkipWithError("a level did not open");
            return;
        }
        engine::RefPtr<engine::Node> keep(b);
        ++frames;
        while (!b->IsLevelOver() && frames < 100000000) {
            engine::Vec2 target{-1.f, -1.f};
            for (const auto& [serial, e] : b->m_mapFruit)
                if (zm::slice::MatchCount(b->m_vecTarget, e.data.type, e.data.cube) > 0) {
                    target = e.sprite->getPosition();
                    break;
                }
            if (target.x < 0) {
                step(1);
                continue;
            }
            director->queueInput({engine::InputType::TouchDown, 0, target});
            step(2);
            director->queueInput({engine::InputType::TouchUp, 0, target});
            step(10);
        }
        step(40);  // the fade and the result screen's buttons
        ++levels;
    }
    state.counters["levels"] = static_cast<double>(levels);
    state.counters["simulated_x"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(SliceLevel)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void SliceLevelFileRead(benchmark::State& state) {
    SliceWorld world;
    for (auto _ : state) {
        SliceLevelVariant v;
        std::string error;
        benchmark::DoNotOptimize(LoadSliceLevel(
            PlayingGameScene::kLevelFile, 3, [] { return 1L; }, v, error));
    }
}
BENCHMARK(SliceLevelFileRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
