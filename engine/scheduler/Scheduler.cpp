/*
 * Keeps timers under their targets in a table and advances them by the scaled frame time. A timer
 * is known by its target and key together, and both scheduling calls share one path that either
 * changes a live timer or adds a new one. Unscheduling marks timers as removed and leaves the
 * dropping to the table's settle calls, so each lookup by key skips marked timers.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::add(Callback callback, Ref* target, float interval, bool oneShot, bool paused,
                    const std::string& key) {
    if (!target || !callback) return;
    Table::Entry& entry = m_table.entryFor(target, paused);
    // A live timer with this key takes only the new interval; its callback, one-shot flag and
    // accumulated time stay. With 0.4 s accumulated, going from 1 s to 0.5 s makes it fire 0.1 s
    // later.
    for (auto& r : entry.running) {
        if (!r.removed && r.item->key == key) {
            r.item->interval = interval;
            return;
        }
    }
    auto t = std::make_unique<Timer>();
    t->key = key;
    t->callback = std::move(callback);
    t->interval = interval;
    t->oneShot = oneShot;
    m_table.add(entry, std::move(t));
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, bool paused,
                         const std::string& key) {
    add(std::move(callback), target, std::max(0.f, interval), false, paused, key);
}

void Scheduler::scheduleOnce(Callback callback, Ref* target, float delay, bool paused,
                             const std::string& key) {
    add(std::move(callback), target, std::max(0.f, delay), true, paused, key);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    Table::Entry* entry = m_table.find(target);
    if (!entry) return;
    for (auto& r : entry->running) {
        if (!r.removed && r.item->key == key) r.removed = true;
    }
    m_table.settle(*entry);
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    Table::Entry* entry = m_table.find(target);
    if (!entry) return;
    for (auto& r : entry->running) r.removed = true;
    m_table.settle(*entry);
}

void Scheduler::unscheduleAll() {
    m_table.forEachEntry([](Table::Entry& e) {
        for (auto& r : e.running) r.removed = true;
    });
    m_table.settleAll();
}

// Both scheduling calls clamp the interval to 0 or more, so -1 can only mean "not found" and an
// every-update timer still counts as scheduled.
bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return getInterval(key, target) >= 0.f;
}

float Scheduler::getInterval(const std::string& key, const Ref* target) const {
    Table::Entry* entry = m_table.find(target);
    if (!entry) return -1.f;
    for (auto& r : entry->running)
        if (!r.removed && r.item->key == key) return r.item->interval;
    return -1.f;
}

size_t Scheduler::timerCount() const {
    return m_table.liveCount();
}

void Scheduler::pauseTarget(Ref* target) {
    m_table.setPaused(target, true);
}

void Scheduler::resumeTarget(Ref* target) {
    m_table.setPaused(target, false);
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    return m_table.isPaused(target);
}

void Scheduler::update(float dt) {
    dt *= m_timeScale;
    m_elapsed += dt;
    if (m_systemUpdate) m_systemUpdate(dt);

    m_table.update([dt](Table::Entry& entry, size_t j) {
        auto& r = entry.running[j];
        Timer* t = r.item.get();
        t->accumulated += dt;
        if (t->accumulated + kTimeEpsilon < t->interval) return;
        float elapsed = t->accumulated;
        // The excess is not carried over: a 0.1 s timer on a 0.25 s frame fires once, gets 0.25
        // and restarts at 0.
        t->accumulated = 0.f;
        // Marked before the callback runs, so a callback that schedules the same key again gets a
        // new timer.
        if (t->oneShot) r.removed = true;
        // The callback may unschedule this timer or reschedule it; copy it first.
        Callback cb = t->callback;
        cb(elapsed);
    });
}

}  // namespace engine
