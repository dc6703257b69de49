// Test fixture that drives the real engine headless: a fresh director per test, whole
// 1/60 s frames, and helpers for touches and the back key that go through the same
// input queue as the platform loops.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace zmtest {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Director* director() { return engine::Director::getInstance(); }
    // Whole frames; advance rounds the seconds up to frames.
    void frames(uint64_t n);
    void advance(double seconds);

    void touchDown(int id, float x, float y);
    void touchMove(int id, float x, float y);
    void touchUp(int id, float x, float y);
    void touchCancel(int id, float x, float y);
    // Down, two frames, up, one frame.
    void tap(float x, float y);
    // Down at the start, a move every frame along the line, up at the end.
    void drag(float x1, float y1, float x2, float y2, double seconds);
    void back();

    // Log lines written since SetUp.
    const std::vector<std::string>& logLines() const { return m_log; }
    bool logContains(const std::string& text) const;

private:
    std::vector<std::string> m_log;
    engine::LogSink m_oldSink;
};

}  // namespace zmtest
