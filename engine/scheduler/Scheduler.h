// Scheduler: timers per target, with a global time scale.
//
// A repeating timer accumulates the (scaled) time of each update and fires at most once
// per update, when its accumulated time reaches its interval (0 = every update); the
// callback gets the accumulated time and accumulation starts again from zero, so a slow
// frame never fires a timer twice. A one-shot timer fires once when its accumulated time
// reaches its delay and is then gone. Scheduling a key that a target already has changes
// that timer's interval instead of adding a second timer. Timers added during an update
// first run on the next one; unscheduling is safe from inside any callback.
//
// System updates (the action manager) run before the timers in every update.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/TargetTable.h"

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    // Time comparisons allow this much float slack, so a 0.1 s timer fires on the sixth 1/60 s frame.
    static constexpr float kTimeEpsilon = 1e-5f;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Repeating timer. The target is retained while it has timers.
    void schedule(Callback callback, Ref* target, float interval, bool paused, const std::string& key);
    // One-shot timer after delay.
    void scheduleOnce(Callback callback, Ref* target, float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const Ref* target) const;
    // The interval of a scheduled timer (its delay for a one-shot), or -1.
    float getInterval(const std::string& key, const Ref* target) const;
    size_t timerCount() const;

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Runs every update before the timers, with the scaled dt (the action manager uses it).
    void setSystemUpdate(std::function<void(float)> update) { m_systemUpdate = std::move(update); }

    void setTimeScale(float s) { m_timeScale = s; }
    float getTimeScale() const { return m_timeScale; }

    // Advances every timer by dt * timeScale.
    void update(float dt);
    // Sum of the scaled dt of every update so far.
    double getElapsedTime() const { return m_elapsed; }

private:
    struct Timer {
        std::string key;
        Callback callback;
        float interval = 0.f;
        bool oneShot = false;
        float accumulated = 0.f;
    };
    using Table = TargetTable<Ref, std::unique_ptr<Timer>>;

    void add(Callback callback, Ref* target, float interval, bool oneShot, bool paused,
             const std::string& key);

    Table m_table;
    std::function<void(float)> m_systemUpdate;
    float m_timeScale = 1.f;
    double m_elapsed = 0.0;
};

}  // namespace engine
