/*
 * Animates a node's x and y scale from progress values t. Both actions read the node's scale in
 * startWithTarget, so that must run before update. ScaleTo then writes absolute values, replacing
 * whatever else changed the scale in between, while ScaleBy first folds such changes into its
 * base.
 */
#include "engine/action/ScaleActions.h"

#include "engine/action/Interpolate.h"
#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return makeAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY) : m_endX(scaleX), m_endY(scaleY) {
    initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(tween::lerp(m_startX, m_endX, t));
    m_target->setScaleY(tween::lerp(m_startY, m_endY, t));
}

ScaleTo* ScaleTo::clone() const {
    return create(m_duration, m_endX, m_endY);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return makeAutoreleased<ScaleBy>(duration, factorX, factorY);
}

ScaleBy::ScaleBy(float duration, float factorX, float factorY) : m_factorX(factorX), m_factorY(factorY) {
    initWithDuration(duration);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = m_previousX = target->getScaleX();
    m_startY = m_previousY = target->getScaleY();
    // The factor becomes a fixed amount to add: scale 2 with factor 3 gives a delta of 4 and ends
    // at 6. Two of these with factor 2 from scale 1 each add 1 and end at 3, not 4.
    m_deltaX = m_startX * m_factorX - m_startX;
    m_deltaY = m_startY * m_factorY - m_startY;
}

void ScaleBy::update(float t) {
    if (!m_target) return;
    // Whatever differs from the last value set here came from elsewhere, so it moves the base. If
    // 1.5 was set and the node now has 1.7, the base rises by 0.2.
    m_startX += m_target->getScaleX() - m_previousX;
    m_startY += m_target->getScaleY() - m_previousY;
    m_previousX = m_startX + m_deltaX * t;
    m_previousY = m_startY + m_deltaY * t;
    m_target->setScaleX(m_previousX);
    m_target->setScaleY(m_previousY);
}

ScaleBy* ScaleBy::clone() const {
    return create(m_duration, m_factorX, m_factorY);
}

ScaleBy* ScaleBy::reverse() const {
    // A single zero axis is enough to refuse, since its inverse would divide by zero; callers must
    // handle null.
    if (m_factorX == 0.f || m_factorY == 0.f) return nullptr;
    return create(m_duration, 1.f / m_factorX, 1.f / m_factorY);
}

}  // namespace engine
