#include "engine/action/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/action/FrameDisplay.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    return makeAutoreleased<Animate>(animation);
}

Animate::Animate(Animation* animation) : m_animation(animation) {
    initWithDuration(animation ? animation->getDuration() : 0.f);
    if (!animation) return;
    const float total = animation->getTotalDelayUnits();
    float units = 0.f;
    for (const auto& f : animation->getFrames()) {
        // Frames of no length all share the loop's start when every frame is empty.
        m_splits.push_back(total > 0.f ? units / total : 0.f);
        units += f.delayUnits;
    }
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_display = dynamic_cast<FrameDisplay*>(target);
    m_currentFrame = -1;
    m_executedLoops = 0;
    if (m_display && m_animation && m_animation->getRestoreOriginalFrame())
        m_originalFrame = m_display->getDisplayFrameName();
}

void Animate::stop() {
    if (m_display && m_animation && m_animation->getRestoreOriginalFrame() && m_target)
        m_display->setDisplayFrameByName(m_originalFrame);
    m_display = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!m_display || !m_animation || m_splits.empty()) return;
    const auto& frames = m_animation->getFrames();
    const unsigned loops = m_animation->getLoops();
    if (loops == 0) return;
    t = std::clamp(t, 0.f, 1.f);
    // Frame start times get the scheduler's slack, so a frame due at 0.1 s shows on the
    // sixth 1/60 s step and not one step late through rounding.
    const float loopDuration = m_animation->getLoopDuration();
    const float slack = loopDuration > 0.f ? Scheduler::kTimeEpsilon / loopDuration : 0.f;
    // Position within the current loop; the very end belongs to the last loop, not a new one.
    const float loopPos = t * static_cast<float>(loops);
    unsigned loop = static_cast<unsigned>(std::floor(loopPos + slack));
    if (loop >= loops) loop = loops - 1;
    const float local = t >= 1.f ? 1.f : std::max(0.f, loopPos - static_cast<float>(loop));
    if (loop > m_executedLoops) {
        m_executedLoops = loop;
        m_currentFrame = -1;
    }
    int frame = m_currentFrame;
    for (size_t i = static_cast<size_t>(m_currentFrame + 1); i < m_splits.size(); ++i) {
        if (m_splits[i] > local + slack) break;
        frame = static_cast<int>(i);
    }
    if (frame != m_currentFrame && frame >= 0) {
        m_currentFrame = frame;
        m_display->setDisplayFrameByName(frames[static_cast<size_t>(frame)].name);
    }
}

Animate* Animate::clone() const {
    return create(m_animation ? m_animation->clone() : nullptr);
}

Animate* Animate::reverse() const {
    return create(m_animation ? m_animation->reversed() : nullptr);
}

}  // namespace engine
