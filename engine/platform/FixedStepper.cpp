#include "engine/platform/FixedStepper.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"

namespace engine {
namespace {

constexpr int kMaxStepsPerFrame = 8;

}  // namespace

int FixedStepper::advance(double realSeconds, const std::function<bool()>& mayStep) {
    Director* d = Director::getInstance();
    const double interval = d->getAnimationInterval() > 0 ? d->getAnimationInterval() : 1.0 / 60.0;
    if (!d->isAnimating()) {
        m_accumulator = 0.0;
        return 0;
    }
    if (std::abs(realSeconds - interval) < 0.0005) realSeconds = interval;
    m_accumulator += std::max(0.0, realSeconds);
    int steps = 0;
    const bool drawing = d->isFrameDrawing();
    d->setFrameDrawing(false);
    // Fast-forward makes a step cost a fraction of its interval; the speed is read again
    // after every step, so the step that ends it is the last fast one.
    auto cost = [&] { return interval / std::max(1, d->getStepsPerFrame()); };
    while (m_accumulator + 1e-9 >= cost() && d->isAnimating()) {
        if (mayStep && !mayStep()) break;
        const double paid = cost();
        d->mainLoop();
        m_accumulator -= paid;
        if (++steps >= kMaxStepsPerFrame * std::max(1, d->getStepsPerFrame())) {
            m_accumulator = 0.0;
            break;
        }
    }
    if (m_accumulator < 0.0) m_accumulator = 0.0;
    d->setFrameDrawing(drawing);
    return steps;
}

}  // namespace engine
