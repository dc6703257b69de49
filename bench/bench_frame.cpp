// One director frame step with 2,000 nodes, each running two actions (a repeating
// move and a repeating rotation) and one timer: the cost of the engine's core per frame.
#include <benchmark/benchmark.h>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace {

void BM_FrameStep2000Nodes(benchmark::State& state) {
    engine::Director::reset();
    auto* director = engine::Director::getInstance();
    auto* scene = engine::Scene::create();
    director->runWithScene(scene);
    long ticks = 0;
    for (int i = 0; i < 2000; ++i) {
        auto* n = engine::Node::create();
        n->setPosition(static_cast<float>(i % 480), static_cast<float>(i % 800));
        scene->addChild(n, i % 7);
        n->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(0.5f, {10, 0}), engine::MoveBy::create(0.5f, {-10, 0})})));
        n->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90.f)));
        n->schedule([&ticks](float) { ++ticks; }, 0.1f, "tick");
    }
    director->mainLoop();
    for (auto _ : state) director->mainLoop();
    benchmark::DoNotOptimize(ticks);
    engine::Director::reset();
}
BENCHMARK(BM_FrameStep2000Nodes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
