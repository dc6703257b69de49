/*
 * Points the process clock at a function of the director's frame count, and puts an empty source
 * in its place on destruction.
 */
#include "engine/platform/FrameClock.h"

#include <cmath>

#include "engine/base/Random.h"
#include "engine/director/Director.h"

namespace engine {

FrameStepClock::FrameStepClock() {
    setProcessClockSource([] {
        const Director* d = Director::getInstance();
        const double interval = d->getAnimationInterval() > 0 ? d->getAnimationInterval() : 1.0 / 60.0;
        // Frame 90 at 1/60 s gives 1.5 s worth of clock ticks.
        return static_cast<clock_t>(
            std::llround(static_cast<double>(d->getTotalFrames()) * interval * CLOCKS_PER_SEC));
    });
}

FrameStepClock::~FrameStepClock() {
    setProcessClockSource({});
}

}  // namespace engine
