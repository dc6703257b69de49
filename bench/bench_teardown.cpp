// Scene teardown: replacing a running scene of N sprites, each with two running actions
// and a timer, by an empty one (the old scene's exit and clean-up, then its release). The
// figure that matters is ns_per_node: it must stay flat from 500 to 8,000 nodes (a cost
// that grows with N means each node's clean-up walks every other target).
#include <benchmark/benchmark.h>

#include "engine/action/MoveActions.h"
#include "engine/action/Repeat.h"
#include "engine/action/RotateActions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

engine::Scene* crowd(int n) {
    auto* scene = engine::Scene::create();
    for (int i = 0; i < n; ++i) {
        auto* s = engine::Node::create();
        s->setPosition(static_cast<float>(i % 480), static_cast<float>(i % 800));
        s->runAction(engine::RepeatForever::create(engine::MoveBy::create(1.f, {10.f, 0.f})));
        s->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.f, 360.f)));
        s->schedule([](float) {}, 0.5f, "tick");
        scene->addChild(s, i % 7);
    }
    return scene;
}

void Teardown(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Director::reset();
    auto* d = engine::Director::getInstance();
    d->setFrameDrawing(false);
    for (auto _ : state) {
        state.PauseTiming();
        d->runWithScene(crowd(n));
        d->mainLoop();  // the scene runs: its actions and timers have started
        d->replaceScene(engine::Scene::create());
        state.ResumeTiming();
        d->mainLoop();  // the switch: the crowd exits, is cleaned up and released
        state.PauseTiming();
        d->end();
        engine::AutoreleasePool::current().clear();
        state.ResumeTiming();
    }
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine::Director::reset();
}
BENCHMARK(Teardown)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
