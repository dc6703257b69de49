// Headless speed: seconds of game time per second of wall time (simulated_x).
//   ClassicPlay: the whole game as `zindlemark --headless --replay` runs it, replaying a
//   recorded session of real classic play (bench/sessions/classic-levels-1-3.rec: level 1
//   won, level 2 lost, retried and won, level 3 won, back to the level select, as its
//   description classic-levels-1-3.plays says and a test checks; 14,235 frames, 237 s of
//   game time). The launch is measured on its own in the same run and subtracted.
//   Goal: 2,000 x.
//   Sprites/N: N sprites (500 is the reference scene), each moving back and forth and
//   turning for ever, every frame drawn into the null renderer (the engine alone, with
//   the draw walk a window pays once per displayed frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/action/MoveActions.h"
#include "engine/action/Repeat.h"
#include "engine/action/RotateActions.h"
#include "engine/action/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/ScriptSession.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameScriptCommands.h"

namespace {

const std::string kSession = ZM_SOURCE_DIR "/bench/sessions/classic-levels-1-3.rec";

class SpriteFieldApp : public engine::Application {
public:
    explicit SpriteFieldApp(int count) : m_count(count) {}
    bool applicationDidFinishLaunching() override {
        engine::Image img;
        img.width = img.height = 32;
        img.rgba.assign(32 * 32 * 4, 200);
        engine::Texture* tex = engine::Texture::createWithImage(std::move(img), "bench.png");
        auto* scene = engine::Scene::create();
        for (int i = 0; i < m_count; ++i) {
            auto* s = engine::Sprite::createWithTexture(tex);
            s->setPosition(static_cast<float>(engine::Random() % 480),
                           static_cast<float>(engine::Random() % 800));
            auto* there = engine::MoveBy::create(1.0f + static_cast<float>(i % 7) * 0.25f, {40.f, -30.f});
            auto* back = engine::MoveBy::create(1.0f + static_cast<float>(i % 7) * 0.25f, {-40.f, 30.f});
            s->runAction(engine::RepeatForever::create(engine::Sequence::create({there, back})));
            s->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360.f)));
            scene->addChild(s, i % 5);
        }
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    int m_count;
};

void runFrames(benchmark::State& state, engine::Application& app) {
    engine::Director::reset();
    engine::AudioEngine::installHeadless();
    engine::HeadlessLoop loop(app);
    if (!loop.launch()) {
        state.SkipWithError("launch failed");
        return;
    }
    loop.frames(60);  // past the first frames' one-off work
    for (auto _ : state) loop.frames(1);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["simulated_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
    engine::Director::reset();
}

void Sprites(benchmark::State& state) {
    SpriteFieldApp app(static_cast<int>(state.range(0)));
    runFrames(state, app);
}
BENCHMARK(Sprites)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// One whole headless session of the game in this process, as the program makes it; its
// wall time in seconds, or -1.
double gameSession(const std::string& dataDir, long frames, bool replay) {
    zm::AppDelegate app;
    zm::app::GameScriptExtensions game;
    engine::ScriptSessionOptions o;
    o.dataDir = dataDir;
    o.frames = frames;
    if (replay) o.replay = kSession;
    std::filesystem::remove_all(dataDir);
    auto t0 = std::chrono::steady_clock::now();
    engine::ScriptSessionResult r = engine::runScriptSessionCaptured(app, o, &game);
    auto t1 = std::chrono::steady_clock::now();
    return r.exitCode == 0 ? std::chrono::duration<double>(t1 - t0).count() : -1.0;
}

void ClassicPlay(benchmark::State& state) {
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    const std::string dir = (std::filesystem::temp_directory_path() / "zm-bench-classic-play").string();
    constexpr long kFrames = 14235;  // the recording's last event
    double played = 0, launches = 0;
    for (auto _ : state) {
        double launch = gameSession(dir, 1, false);
        double whole = gameSession(dir, kFrames, true);
        if (launch < 0 || whole < 0) {
            state.SkipWithError("the session did not run (is bench/sessions/classic-levels-1-3.rec there?)");
            break;
        }
        state.SetIterationTime(whole);
        played += whole - launch;
        launches += launch;
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && played > 0) {
        state.counters["simulated_x"] = (kFrames / 60.0) * n / played;
        state.counters["launch_ms"] = launches / n * 1000.0;
    }
    std::filesystem::remove_all(dir);
    engine::setLogSink(nullptr);
}
BENCHMARK(ClassicPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
