// Level start: wall time from the tap on a level button of the level select to the
// board's scene running (the fade played out, the board built and its first frame
// stepped), as the real game does it headless. Goal: 5 ms for the first start of a
// session, the same as later ones.
//   FirstStart: the first start in this process (one sample per run of the program: run
//   it a few times and take the median).
//   LaterStart: back to the level select and level 1 again, again and again.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/host/HostBridge.h"
#include "game/host/ScriptedHost.h"
#include "game/screens/SelectLevelLayer.h"

namespace {

class Session {
public:
    Session() {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        std::string pattern = (std::filesystem::temp_directory_path() / "zm-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_dir = pattern;
        engine::Director::reset();
        engine::Director::getInstance()->setFrameDrawing(false);
        engine::KeyValueStore::getInstance().open(m_dir);
        zm::host::installScriptedHost();
        engine::AudioEngine::installHeadless();
        m_ok = m_loop.launch();
        m_loop.frames(120);
        tap(240, 460);  // Play
        m_loop.frames(120);
    }
    ~Session() {
        engine::Director::reset();
        zm::host::installBackend(nullptr);
        engine::KeyValueStore::getInstance().close();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    bool ok() const { return m_ok; }

    // Taps level 1 and steps until its board runs; the seconds it took, or -1.
    double startLevel() {
        auto t0 = std::chrono::steady_clock::now();
        tap(100, 600);
        for (int i = 0; i < 120 && !boardRunning(); ++i) m_loop.frames(1);
        auto t1 = std::chrono::steady_clock::now();
        return boardRunning() ? std::chrono::duration<double>(t1 - t0).count() : -1.0;
    }
    // From the board back to the level select, as its home button leads there.
    void leaveBoard() {
        engine::Director::getInstance()->replaceScene(SelectLevelLayer::scene());
        m_loop.frames(60);
    }
    bool selectRunning() const {
        auto* s = engine::Director::getInstance()->getRunningScene();
        return s && !s->getChildren().empty() &&
               std::string(s->getChildren()[0]->typeName()) == "SelectLevelLayer";
    }

private:
    bool boardRunning() const {
        auto* s = engine::Director::getInstance()->getRunningScene();
        return s && !s->getChildren().empty() && dynamic_cast<GamePlayingLayer*>(s->getChildren()[0]);
    }
    void tap(float x, float y) {
        auto* d = engine::Director::getInstance();
        d->queueInput({engine::InputType::TouchDown, 0, {x, y}});
        m_loop.frames(2);
        d->queueInput({engine::InputType::TouchUp, 0, {x, y}});
        m_loop.frames(1);
    }

    zm::AppDelegate m_app;
    engine::HeadlessLoop m_loop{m_app};
    std::string m_dir;
    bool m_ok = false;
};

void FirstStart(benchmark::State& state) {
    for (auto _ : state) {
        Session s;
        if (!s.ok()) {
            state.SkipWithError("launch failed");
            return;
        }
        double t = s.startLevel();
        if (t < 0) {
            state.SkipWithError("the board never ran");
            return;
        }
        state.SetIterationTime(t);
    }
}
// Registered first: it must be the process's first level start.
BENCHMARK(FirstStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void LaterStart(benchmark::State& state) {
    Session s;
    if (!s.ok() || s.startLevel() < 0) {
        state.SkipWithError("launch failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        s.leaveBoard();
        if (!s.selectRunning()) {
            state.SkipWithError("could not get back to the level select");
            return;
        }
        state.ResumeTiming();
        double t = s.startLevel();
        if (t < 0) {
            state.SkipWithError("the board never ran");
            return;
        }
        state.SetIterationTime(t);
    }
}
BENCHMARK(LaterStart)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
