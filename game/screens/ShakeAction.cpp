/*
 * Moves a node to a random offset from its remembered start spot on every update, with a reach
 * that grows with progress t. Both factories go through initWithDuration, which rejects non-finite
 * values before they can reach a position. startWithTarget records the spot that update measures
 * from and stop restores.
 */
#include "game/screens/ShakeAction.h"

#include <cmath>

#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace {

// One draw as a fraction in [0, 1): the 31 random bits scaled by 2^-31.
float randomFraction() {
    return static_cast<float>(static_cast<double>(engine::Random()) / 2147483648.0);
}

}  // namespace

ShakeAction* ShakeAction::createBylength(float duration, float strengthX, float strengthY) {
    auto* action = new ShakeAction();
    if (!action->initWithDuration(duration, strengthX, strengthY)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

ShakeAction* ShakeAction::create(float duration, float strength) {
    return createBylength(duration, strength, strength);
}

bool ShakeAction::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!std::isfinite(duration) || !std::isfinite(strengthX) || !std::isfinite(strengthY)) return false;
    ActionInterval::initWithDuration(duration);
    m_fStrengthX = strengthX;
    m_fStrengthY = strengthY;
    return true;
}

void ShakeAction::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Read when the shake starts, not when it is created, so earlier moves of the node are
    // respected.
    m_fStartX = target->getPositionX();
    m_fStartY = target->getPositionY();
}

void ShakeAction::update(float t) {
    if (!m_target) return;
    // Two fresh draws every frame, measured from the start spot each time, so the node
    // never drifts away however long the shake runs.
    const float u = randomFraction();
    const float v = randomFraction();
    // Maps the draw to -1..1, then scales it. With strength 10, t = 0.5 and u = 0.75 the offset is
    // 0.5 x 10 x 0.5 = 2.5.
    const float dx = (2.f * u - 1.f) * m_fStrengthX * t;
    const float dy = (2.f * v - 1.f) * m_fStrengthY * t;
    m_target->setPosition(m_fStartX + dx, m_fStartY + dy);
}

void ShakeAction::stop() {
    // Restored before the base class stops, while m_target is still set.
    if (m_target) m_target->setPosition(m_fStartX, m_fStartY);
    ActionInterval::stop();
}

ShakeAction* ShakeAction::clone() const {
    return createBylength(m_duration, m_fStrengthX, m_fStrengthY);
}
