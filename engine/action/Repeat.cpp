/*
 * Plays an inner action repeatedly by starting, driving and stopping it for each iteration. Repeat
 * can be driven by step with a time increment or by update with overall progress; both set m_local
 * and leave the work to advance. RepeatForever steps its inner action directly and loops while
 * that reports done. In both, m_innerRunning records whether a started inner action still needs
 * its stop.
 */
#include "engine/action/Repeat.h"

#include <algorithm>

#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {
constexpr float kEps = Scheduler::kTimeEpsilon;
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    return makeAutoreleased<Repeat>(action, times);
}

// A null action forces the count to 0, so isDone() holds from the start and step and update return
// before touching m_inner.
Repeat::Repeat(FiniteTimeAction* action, unsigned times) : m_inner(action), m_times(action ? times : 0) {
    initWithDuration(action ? action->getDuration() * static_cast<float>(m_times) : 0.f);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_iteration = 0;
    m_local = 0.f;
    m_innerRunning = false;
}

void Repeat::stop() {
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    if (isDone()) return;
    m_elapsed += dt;
    m_local += dt;
    advance(m_elapsed + kEps >= m_duration, false);
}

void Repeat::update(float t) {
    if (isDone()) return;
    if (t == 1.f) {
        advance(true, false);
        return;
    }
    // Turns overall progress into time within the iteration: for 4 runs of 0.5 s, t = 0.6 with
    // m_iteration at 2 gives 1.2 - 1.0 = 0.2.
    m_local = t * m_duration - m_inner->getDuration() * static_cast<float>(m_iteration);
    advance(false, t > 1.f);
}

void Repeat::advance(bool finish, bool overshoot) {
    const float d = m_inner->getDuration();
    // A duration this short counts as reached at once, which also keeps a zero d out of the
    // division below.
    const bool instant = d <= kEps;
    // With d = 0.5, m_local = 1.2 and at least three iterations left, two finish here and the
    // third gets progress 0.2 / 0.5 = 0.4.
    while (m_iteration < m_times && m_target) {
        if (!m_innerRunning) {
            m_inner->startWithTarget(m_target);
            m_innerRunning = true;
        }
        const bool last = m_iteration + 1 == m_times;
        bool reached = instant || m_local + kEps >= d;
        // Past t = 1 the last iteration stays open and gets progress above 1, so an overshooting
        // ease shows in the inner action and a later t = 1 can still finish it.
        if (last && !instant && overshoot) reached = false;
        if (!(finish || reached)) {
            m_inner->update(m_local / d);
            return;
        }
        m_inner->update(1.f);
        if (!m_target) return;  // the inner action's callback stopped us
        m_innerRunning = false;
        m_inner->stop();
        ++m_iteration;
        m_local -= d;
    }
}

Repeat* Repeat::clone() const {
    return create(m_inner->clone(), m_times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = m_inner->reverse();
    return r ? create(r, m_times) : nullptr;
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    return makeAutoreleased<RepeatForever>(action);
}

RepeatForever::RepeatForever(ActionInterval* action) : m_inner(action) {}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (!m_inner) return;
    m_inner->startWithTarget(target);
    m_innerRunning = true;
}

void RepeatForever::stop() {
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!m_inner || !m_target) return;
    if (!m_innerRunning) {
        m_inner->startWithTarget(m_target);
        m_innerRunning = true;
    }
    m_inner->step(dt);
    while (m_target && m_inner->isDone()) {
        // Carry what the iteration ran past its end into the next one.
        const float over = std::max(0.f, m_inner->getElapsed() - m_inner->getDuration());
        m_innerRunning = false;
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        m_innerRunning = true;
        // An inner action of no duration would finish for ever within this step. Others
        // take their first step now, even of zero time, so what sits at their start (a
        // callback) happens at the boundary.
        if (m_inner->getDuration() <= kEps) break;
        m_inner->step(over);
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(m_inner ? m_inner->clone() : nullptr);
}

RepeatForever* RepeatForever::reverse() const {
    if (!m_inner) return nullptr;
    // The inner reverse() may give null or an action that is not an interval; the cast turns both
    // into null.
    auto* r = dynamic_cast<ActionInterval*>(m_inner->reverse());
    return r ? create(r) : nullptr;
}

}  // namespace engine
