/*
 * Runs the engine one frame at a time for a test and feeds it input through the director's queue.
 * Touch and key helpers only queue an event; it takes effect when frames() next runs the main
 * loop, which is why tap, drag and back run frames themselves. Log lines are collected from SetUp
 * until TearDown.
 */
#include "support/EngineFixture.h"

#include <cmath>

#include "engine/base/Ref.h"

namespace zmtest {

void EngineFixture::SetUp() {
    engine::Director::reset();
    m_oldSink =
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { m_log.push_back(line); });
}

void EngineFixture::TearDown() {
    engine::Director::reset();
    engine::AutoreleasePool::current().clear();
    // The sink installed in SetUp captures this fixture, so the old one must return before the
    // fixture dies; doing it last still records what the teardown logs.
    engine::setLogSink(m_oldSink);
}

void EngineFixture::frames(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i)
        if (director()->isAnimating()) director()->mainLoop();
}

void EngineFixture::advance(double seconds) {
    // The 1e-9 keeps a product a hair above a whole number from costing an extra frame: 0.5 s is
    // 30 frames, 0.51 s (30.6) is 31.
    frames(static_cast<uint64_t>(std::ceil(seconds * 60.0 - 1e-9)));
}

void EngineFixture::touchDown(int id, float x, float y) {
    director()->queueInput({engine::InputType::TouchDown, id, {x, y}});
}
void EngineFixture::touchMove(int id, float x, float y) {
    director()->queueInput({engine::InputType::TouchMove, id, {x, y}});
}
void EngineFixture::touchUp(int id, float x, float y) {
    director()->queueInput({engine::InputType::TouchUp, id, {x, y}});
}
void EngineFixture::touchCancel(int id, float x, float y) {
    director()->queueInput({engine::InputType::TouchCancel, id, {x, y}});
}

void EngineFixture::tap(float x, float y) {
    touchDown(0, x, y);
    frames(2);
    touchUp(0, x, y);
    frames(1);
}

void EngineFixture::drag(float x1, float y1, float x2, float y2, double seconds) {
    // With 0.1 s this is 6 moves, the last exactly on the end point, and 8 frames in all. Zero
    // seconds skips the loop, and with it the division by n.
    auto n = static_cast<int>(std::ceil(seconds * 60.0 - 1e-9));
    touchDown(0, x1, y1);
    frames(1);
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        touchMove(0, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        frames(1);
    }
    touchUp(0, x2, y2);
    frames(1);
}

void EngineFixture::back() {
    director()->queueInput({engine::InputType::KeyBack, 0, {}});
    frames(1);
}

bool EngineFixture::logContains(const std::string& text) const {
    for (auto& l : m_log)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace zmtest
