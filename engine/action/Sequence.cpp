/*
 * Plays child actions back to back on one target. step counts seconds and update takes a progress
 * fraction from a driving action; both set m_local and leave the rest to advance, which starts,
 * updates and stops children. m_current moves only forward until startWithTarget resets it.
 */
#include "engine/action/Sequence.h"

#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {
constexpr float kEps = Scheduler::kTimeEpsilon;
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Sequence>(actions);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

// Durations 1, 0.5 and 2 give starts 0, 1 and 1.5 and a total of 3.5. Null entries add to neither
// vector, so the indexes of m_children and m_starts stay matched.
Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        m_children.emplace_back(a);
        m_starts.push_back(total);
        total += a->getDuration();
    }
    initWithDuration(total);
    m_done = m_children.empty();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_local = 0.f;
    m_childRunning = false;
    m_done = m_children.empty();
}

void Sequence::stop() {
    if (m_childRunning && m_current < m_children.size()) {
        // Cleared before the call, so a stop that re-enters from the child does not stop it twice.
        m_childRunning = false;
        m_children[m_current]->stop();
    }
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    if (m_done) return;
    m_elapsed += dt;
    // Time is kept per child (not as elapsed / duration) so rounding never grows with the
    // length of the sequence; the total still decides the end, whichever comes first.
    m_local += dt;
    advance(m_elapsed + kEps >= m_duration, false);
}

void Sequence::update(float t) {
    if (m_done) return;
    if (t == 1.f) {
        advance(true, false);
        return;
    }
    // With duration 4 and a child starting at 1, t = 0.5 gives 1 second into it. If an ease drops
    // t below the child's start, this is negative and the child gets negative progress.
    m_local = t * m_duration - m_starts[m_current];
    advance(false, t > 1.f);
}

void Sequence::advance(bool finish, bool overshoot) {
    const size_t n = m_children.size();
    while (m_current < n && m_target) {
        FiniteTimeAction* child = m_children[m_current].get();
        if (!m_childRunning) {
            child->startWithTarget(m_target);
            m_childRunning = true;
        }
        const float d = child->getDuration();
        const bool last = m_current + 1 == n;
        // Instant children always count as reached, which also keeps a zero duration out of the
        // division below.
        const bool instant = d <= kEps;
        bool reached = instant || m_local + kEps >= d;
        // An ease past 1 may still come back, so the last child stays open until t is exactly 1.
        if (last && !instant && overshoot) reached = false;
        if (!(finish || reached)) {
            child->update(m_local / d);
            return;
        }
        child->update(1.f);
        // The child may have stopped us (a callback that removed the node): stop here.
        if (!m_target) return;
        m_childRunning = false;
        child->stop();
        if (last) {
            m_done = true;
            return;
        }
        m_local -= d;
        ++m_current;
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(m_children.size());
    for (auto& c : m_children) copies.push_back(c->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(m_children.size());
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // One child without a reverse makes the whole sequence irreversible.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

}  // namespace engine
