/*
 * Runs child actions side by side on one target. startWithTarget starts them together, update
 * turns shared progress into a position in seconds and finishes children as their time comes, and
 * stop ends those still running. The running flag keeps a finished child from being updated or
 * stopped again.
 */
#include "engine/action/Spawn.h"

#include <algorithm>

#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {
constexpr float kEps = Scheduler::kTimeEpsilon;
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Spawn>(actions);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        m_children.push_back(Child{a, false});
        longest = std::max(longest, a->getDuration());
    }
    initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& c : m_children) {
        c.action->startWithTarget(target);
        c.running = true;
    }
}

void Spawn::stop() {
    for (auto& c : m_children)
        if (c.running) {
            // Cleared first, so a nested stop skips this child.
            c.running = false;
            c.action->stop();
        }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float pos = t * m_duration;
    for (auto& c : m_children) {
        if (!m_target) return;  // a child's callback stopped the spawn
        if (!c.running) continue;
        FiniteTimeAction* a = c.action.get();
        const float d = a->getDuration();
        const bool full = d + kEps >= m_duration;
        // The longest children follow t as it is (an ease may overshoot); shorter ones end
        // when their own time is up.
        const bool instant = d <= kEps;
        // In a spawn of 4 seconds, t = 0.5 gives pos 2 and ends a 2-second child. A child as long
        // as the spawn ends only at exactly t = 1, so an ease can pass 1 and return. An instant
        // child waits while an ease holds t below 0.
        const bool ends = t == 1.f || (instant ? t >= 0.f : !full && pos + kEps >= d);
        if (!ends) {
            if (!instant) a->update(pos / d);
            continue;
        }
        a->update(1.f);
        if (!m_target) return;
        // The update above may have led to stop(), which has then already stopped this child.
        if (c.running) {
            c.running = false;
            a->stop();
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(m_children.size());
    for (auto& c : m_children) copies.push_back(c.action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(m_children.size());
    for (auto& c : m_children) {
        FiniteTimeAction* r = c.action->reverse();
        if (!r) return nullptr;
        // A 1-second child in a 3-second spawn ran from 0 to 1, so its reverse waits 2 seconds and
        // runs from 2 to 3. Differences within kEps get no delay.
        float pad = m_duration - r->getDuration();
        if (pad > kEps) r = Sequence::create({DelayTime::create(pad), r});
        reversed.push_back(r);
    }
    return create(reversed);
}

}  // namespace engine
