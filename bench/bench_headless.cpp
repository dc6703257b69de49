// Headless speed: director frames per second of wall time, as a script run sees them
// (input dispatch, actions, timers, drawing into the null renderer). The figure that
// matters is simulated_x: seconds of game time per second of wall time (goal: 1000).
//   Sprites/N: N sprites (500 is the reference scene), each moving back and forth and
//   turning for ever.
//   GameLaunch: the game's own first screen, launched as `zindlemark --headless` does.
#include <benchmark/benchmark.h>

#include "engine/action/MoveActions.h"
#include "engine/action/Repeat.h"
#include "engine/action/RotateActions.h"
#include "engine/action/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "game/app/AppDelegate.h"

namespace {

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

void GameLaunch(benchmark::State& state) {
    zm::AppDelegate app;
    runFrames(state, app);
}
BENCHMARK(GameLaunch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
