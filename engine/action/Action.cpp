/*
 * Time flows from startWithTarget(), which resets progress, through step(), which turns elapsed
 * seconds into t for update(), until isDone() reports the end.
 */
#include "engine/action/Action.h"

#include <algorithm>

#include "engine/scheduler/Scheduler.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
}

void Action::stop() {
    // m_originalTarget stays set, since ActionManager::removeAction() finds the action's table
    // entry by it.
    m_target = nullptr;
}

void Action::update(float /*t*/) {}

bool Action::isDone() const {
    return true;
}

void ActionInterval::initWithDuration(float d) {
    m_duration = std::max(0.f, d);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.f;
}

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    float t = m_duration > Scheduler::kTimeEpsilon ? std::clamp(m_elapsed / m_duration, 0.f, 1.f) : 1.f;
    // isDone() allows the same slack, so the step that finishes the action also applies exactly t
    // = 1, not 0.9999.
    if (m_elapsed + Scheduler::kTimeEpsilon >= m_duration) t = 1.f;
    update(t);
}

bool ActionInterval::isDone() const {
    return m_elapsed + Scheduler::kTimeEpsilon >= m_duration;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float /*dt*/) {
    m_done = true;
    update(1.f);
}

}  // namespace engine
