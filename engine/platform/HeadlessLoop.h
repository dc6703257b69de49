// The headless platform: no window, no sleeping, exactly one 1/60 s step per frame (the
// process clock too, see FrameClock.h).
// Frames made while the app is in the background advance nothing (the animation is
// stopped), as on a device.
#pragma once

#include <cstdint>

#include "engine/platform/FrameClock.h"

namespace engine {

class Application;

class HeadlessLoop {
public:
    explicit HeadlessLoop(Application& app) : m_app(app) {}
    // Calls the launch hook; false when the application refused to start.
    bool launch();
    // n frames (each one director step unless the animation is stopped).
    void frames(uint64_t n);
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return m_background; }
    uint64_t framesRun() const { return m_framesRun; }

private:
    Application& m_app;
    bool m_background = false;
    uint64_t m_framesRun = 0;
    // The process clock follows the steps while the loop lives.
    FrameStepClock m_processClock;
};

}  // namespace engine
