#include "engine/action/RotateActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    return makeAutoreleased<RotateTo>(duration, degrees);
}

RotateTo::RotateTo(float duration, float degrees) : m_end(degrees) {
    initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    // The short way: the difference folded into [-180, 180).
    float diff = std::fmod(m_end - m_start, 360.f);
    if (diff >= 180.f) diff -= 360.f;
    if (diff < -180.f) diff += 360.f;
    m_diff = diff;
}

void RotateTo::update(float t) {
    if (!m_target) return;
    // At the end the angle is the one asked for, which looks the same as start + diff
    // (they differ by whole turns) but is what callers compare against.
    m_target->setRotation(t == 1.f ? m_end : m_start + m_diff * t);
}

RotateTo* RotateTo::clone() const {
    return create(m_duration, m_end);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return makeAutoreleased<RotateBy>(duration, degrees);
}

RotateBy::RotateBy(float duration, float degrees) : m_angle(degrees) {
    initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getRotation();
}

void RotateBy::update(float t) {
    if (!m_target) return;
    m_start += m_target->getRotation() - m_previous;
    m_previous = m_start + m_angle * t;
    m_target->setRotation(m_previous);
}

RotateBy* RotateBy::clone() const {
    return create(m_duration, m_angle);
}
RotateBy* RotateBy::reverse() const {
    return create(m_duration, -m_angle);
}

}  // namespace engine
