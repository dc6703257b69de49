/*
 * Toggles a node's visibility from the fractional part of progress times the blink count,
 * restoring the recorded visibility at both ends and on stop.
 */
#include "engine/action/Blink.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

Blink* Blink::create(float duration, int times) {
    return makeAutoreleased<Blink>(duration, times);
}

Blink::Blink(float duration, int times) : m_times(std::max(0, times)) {
    initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!m_target) return;
    if (t >= 1.f || t <= 0.f || m_times == 0) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    float phase = t * static_cast<float>(m_times);
    // With 2 blinks, t = 0.3 gives phase 0.6 and t = 0.6 gives 0.2. A node hidden at the start
    // shows in the first half instead.
    phase -= std::floor(phase);
    m_target->setVisible(phase >= 0.5f ? m_originalVisible : !m_originalVisible);
}

void Blink::stop() {
    if (m_target) m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

Blink* Blink::clone() const {
    return create(m_duration, m_times);
}

}  // namespace engine
