/*
 * Moves a node by computing its position from a start captured in startWithTarget; MoveBy corrects
 * that start on each update, whereas MoveTo keeps it, so its writes replace other movement.
 */
#include "engine/action/MoveActions.h"

#include "engine/action/Interpolate.h"
#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return makeAutoreleased<MoveBy>(duration, delta);
}

MoveBy::MoveBy(float duration, const Vec2& delta) : m_delta(delta) {
    initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin equal so that the first update sees no outside movement.
    m_start = m_previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!m_target) return;
    // Whatever moved the node since our last step moves our path along with it.
    m_start += m_target->getPosition() - m_previous;
    // With m_delta.x = 100 and a start of 0, x is 50 at t = 0.5; if something then adds 10, the
    // update at t = 0.6 makes m_start.x 10 and x 70.
    Vec2 p = m_start + m_delta * t;
    m_target->setPosition(p);
    m_previous = p;
}

MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}
MoveBy* MoveBy::reverse() const {
    return create(m_duration, -m_delta);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return makeAutoreleased<MoveTo>(duration, position);
}

MoveTo::MoveTo(float duration, const Vec2& position) : m_end(position) {
    initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (m_target) m_target->setPosition(tween::lerp(m_start, m_end, t));
}

MoveTo* MoveTo::clone() const {
    return create(m_duration, m_end);
}

}  // namespace engine
