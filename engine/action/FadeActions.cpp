/*
 * Fades a node by reading its opacity at start and writing an interpolated one on each update; the
 * variants with a fixed end inherit both steps.
 */
#include "engine/action/FadeActions.h"

#include "engine/action/Interpolate.h"
#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return makeAutoreleased<FadeTo>(duration, opacity);
}

FadeTo::FadeTo(float duration, uint8_t opacity) : m_end(opacity) {
    initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

// From 255 to 0, t = 0.5 gives 127.5, set as 128; t = 1.1 gives -25.5, held at 0.
void FadeTo::update(float t) {
    if (m_target) m_target->setOpacity(tween::lerpChannel(m_start, m_end, t));
}

FadeTo* FadeTo::clone() const {
    return create(m_duration, m_end);
}

FadeIn* FadeIn::create(float duration) {
    return makeAutoreleased<FadeIn>(duration);
}
FadeIn* FadeIn::clone() const {
    return create(m_duration);
}
// The reverse fades to 0, not back to the opacity this action found at its start.
FiniteTimeAction* FadeIn::reverse() const {
    return FadeOut::create(m_duration);
}

FadeOut* FadeOut::create(float duration) {
    return makeAutoreleased<FadeOut>(duration);
}
FadeOut* FadeOut::clone() const {
    return create(m_duration);
}
FiniteTimeAction* FadeOut::reverse() const {
    return FadeIn::create(m_duration);
}

}  // namespace engine
