/*
 * Keeps timers grouped by target: m_targets owns the entries and sets the firing order, m_index
 * finds an entry by target pointer. Unscheduling only marks timers as removed. Outside an update
 * they are swept at once; during one, the sweep waits until the loops end, because update works
 * with indexes and raw pointers into these lists. Sweeps detach everything first and release it
 * last, as destructors may call back in.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetEntry* Scheduler::find(const Ref* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

void Scheduler::add(Callback callback, Ref* target, float interval, bool oneShot, bool paused,
                    const std::string& key) {
    if (!target || !callback) return;
    TargetEntry* entry = find(target);
    if (!entry) {
        auto e = std::make_unique<TargetEntry>();
        e->target = target;
        // Applies to a new entry only; a target that already has one keeps its pause state.
        e->paused = paused;
        entry = e.get();
        m_index[target] = entry;
        m_targets.push_back(std::move(e));
    }
    for (auto& t : entry->timers) {
        // Only the interval changes: callback, kind and accumulated time stay, so a timer at 0.4 s
        // cut from 1 s to 0.5 s fires after 0.1 s more. Removed timers are passed over, so a key
        // unscheduled inside a callback can be scheduled anew at once.
        if (!t->removed && t->key == key) {
            t->interval = interval;
            return;
        }
    }
    auto t = std::make_unique<Timer>();
    t->key = key;
    t->callback = std::move(callback);
    t->interval = interval;
    t->oneShot = oneShot;
    t->fresh = m_updating;
    entry->timers.push_back(std::move(t));
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, bool paused,
                         const std::string& key) {
    // Clamping keeps stored intervals from going negative, which isScheduled relies on:
    // getInterval answers -1 for no timer.
    add(std::move(callback), target, std::max(0.f, interval), false, paused, key);
}

void Scheduler::scheduleOnce(Callback callback, Ref* target, float delay, bool paused,
                             const std::string& key) {
    add(std::move(callback), target, std::max(0.f, delay), true, paused, key);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    TargetEntry* entry = find(target);
    if (!entry) return;
    for (auto& t : entry->timers) {
        if (!t->removed && t->key == key) t->removed = true;
    }
    if (!m_updating) compactTarget(entry);
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    TargetEntry* entry = find(target);
    if (!entry) return;
    for (auto& t : entry->timers) t->removed = true;
    if (!m_updating) compactTarget(entry);
}

void Scheduler::unscheduleAll() {
    for (auto& e : m_targets)
        for (auto& t : e->timers) t->removed = true;
    if (!m_updating) compact();
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return getInterval(key, target) >= 0.f;
}

float Scheduler::getInterval(const std::string& key, const Ref* target) const {
    TargetEntry* entry = find(target);
    if (!entry) return -1.f;
    for (auto& t : entry->timers)
        if (!t->removed && t->key == key) return t->interval;
    return -1.f;
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (auto& e : m_targets)
        for (auto& t : e->timers) n += t->removed ? 0 : 1;
    return n;
}

void Scheduler::pauseTarget(Ref* target) {
    if (TargetEntry* e = find(target)) e->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (TargetEntry* e = find(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    TargetEntry* e = find(target);
    return e && e->paused;
}

void Scheduler::update(float dt) {
    dt *= m_timeScale;
    m_elapsed += dt;
    // Runs before m_updating is set, so timers it adds already count this dt.
    if (m_systemUpdate) m_systemUpdate(dt);

    m_updating = true;
    for (auto& t : m_targets)
        for (auto& timer : t->timers) timer->fresh = false;
    // Entries added while iterating are appended; index-based loops keep them valid.
    for (size_t i = 0; i < m_targets.size(); ++i) {
        TargetEntry* entry = m_targets[i].get();
        if (entry->paused) continue;
        RefPtr<Ref> keepAlive = entry->target;
        for (size_t j = 0; j < entry->timers.size(); ++j) {
            Timer* t = entry->timers[j].get();
            if (t->removed || t->fresh) continue;
            t->accumulated += dt;
            if (t->accumulated + kTimeEpsilon < t->interval) continue;
            float elapsed = t->accumulated;
            // Time past the interval is not carried over: 0.35 s on a 0.1 s timer makes one call
            // with 0.35.
            t->accumulated = 0.f;
            // Marked before the call, so a callback that schedules its own key again gets a new
            // timer instead of altering this spent one.
            if (t->oneShot) t->removed = true;
            // The callback may unschedule this timer or reschedule it; copy it first.
            Callback cb = t->callback;
            cb(elapsed);
            // A callback that pauses its target stops the target's remaining timers, which do not
            // gain this dt either.
            if (entry->paused) break;
        }
    }
    // Cleared before the sweep, so unschedules made by destructors during it are swept directly.
    m_updating = false;
    compact();
}

void Scheduler::compactTarget(TargetEntry* entry) {
    std::vector<std::unique_ptr<Timer>> deadTimers;
    RefPtr<Ref> deadTarget;
    auto& timers = entry->timers;
    for (auto& t : timers)
        if (t->removed) deadTimers.push_back(std::move(t));
    timers.erase(std::remove(timers.begin(), timers.end(), nullptr), timers.end());
    // The emptied slot stays in m_targets but leaves the index, so scheduling the target again
    // appends a new entry. The target check keeps a slot from being counted twice.
    if (timers.empty() && entry->target) {
        m_index.erase(entry->target.get());
        deadTarget = std::move(entry->target);
        entry->target.reset();
        ++m_emptySlots;
    }
    // Empty slots are swept when they outnumber the targets, so a run of unschedules
    // without an update costs time in proportion to the unschedules.
    if (m_emptySlots > 64 && m_emptySlots * 2 > m_targets.size()) compact();
    // A timer's callback may hold the last reference to something whose destruction
    // unschedules: release after the lists are consistent.
    deadTimers.clear();
    deadTarget.reset();
}

void Scheduler::compact() {
    std::vector<std::unique_ptr<Timer>> deadTimers;
    for (auto& e : m_targets) {
        auto& timers = e->timers;
        for (auto& t : timers)
            if (t->removed) deadTimers.push_back(std::move(t));
        timers.erase(std::remove(timers.begin(), timers.end(), nullptr), timers.end());
    }
    // Releasing a target may destroy it, and its destructor may unschedule: collect first.
    std::vector<std::unique_ptr<TargetEntry>> dead;
    for (auto& e : m_targets) {
        if (e->timers.empty()) {
            // Slots emptied by compactTarget have no target and left the index earlier.
            if (e->target) m_index.erase(e->target.get());
            dead.push_back(std::move(e));
        }
    }
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), nullptr), m_targets.end());
    m_emptySlots = 0;
    deadTimers.clear();
    dead.clear();
}

}  // namespace engine
