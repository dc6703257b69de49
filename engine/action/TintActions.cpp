/*
 * Animates a node's colour channel by channel. Both actions capture the colour in startWithTarget
 * and compute each update from that capture, so colour changes made by others meanwhile are
 * overwritten, not added to as in ScaleBy.
 */
#include "engine/action/TintActions.h"

#include "engine/action/Interpolate.h"
#include "engine/scene/Node.h"

namespace engine {

TintTo* TintTo::create(float duration, const Color3B& color) {
    return makeAutoreleased<TintTo>(duration, color);
}

TintTo::TintTo(float duration, const Color3B& color) : m_end(color) {
    initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target) return;
    m_target->setColor(Color3B{tween::lerpChannel(m_start.r, m_end.r, t),
                               tween::lerpChannel(m_start.g, m_end.g, t),
                               tween::lerpChannel(m_start.b, m_end.b, t)});
}

TintTo* TintTo::clone() const {
    return create(m_duration, m_end);
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return makeAutoreleased<TintBy>(duration, dr, dg, db);
}

TintBy::TintBy(float duration, int16_t dr, int16_t dg, int16_t db) : m_dr(dr), m_dg(dg), m_db(db) {
    initWithDuration(duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getColor();
}

void TintBy::update(float t) {
    if (!m_target) return;
    // Works in float so that negative deltas and fractions survive until toChannel. From 200 with
    // delta 100, t = 0.5 gives 250, while t = 1 reaches 300 and is held at 255.
    auto channel = [t](uint8_t from, int16_t delta) {
        return tween::toChannel(static_cast<float>(from) + static_cast<float>(delta) * t);
    };
    m_target->setColor(Color3B{channel(m_start.r, m_dr), channel(m_start.g, m_dg), channel(m_start.b, m_db)});
}

TintBy* TintBy::clone() const {
    return create(m_duration, m_dr, m_dg, m_db);
}

// Negates the deltas, not the colours seen. Where the forward run hit a limit the start does not
// come back: 200 plus 100 stops at 255, and the reverse ends at 155.
TintBy* TintBy::reverse() const {
    return create(m_duration, static_cast<int16_t>(-m_dr), static_cast<int16_t>(-m_dg),
                  static_cast<int16_t>(-m_db));
}

}  // namespace engine
