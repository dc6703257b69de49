// Repeat and RepeatForever: run an action again and again.
//
// Each iteration restarts the inner action on the target (so a relative inner action
// such as MoveBy keeps going from where the last one ended). When a step crosses the end
// of an iteration, that iteration is finished and the next one starts within the same
// step with the remainder of the time; a long step may play several iterations, each
// finished in order.
#pragma once

#include "engine/action/Action.h"

namespace engine {

// Runs a finite action `times` times; the duration is times x the inner duration.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat(FiniteTimeAction* action, unsigned times);

    const char* typeName() const override { return "Repeat"; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override { return m_iteration >= m_times; }
    Repeat* clone() const override;
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }
    unsigned getTimes() const { return m_times; }

private:
    void advance(bool finish, bool overshoot);

    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times;
    unsigned m_iteration = 0;
    float m_local = 0.f;  // time into the current iteration
    bool m_innerRunning = false;
};

// Runs an interval action for ever: never done, ends only when stopped. An inner action
// of no duration runs once per step.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    explicit RepeatForever(ActionInterval* action);

    const char* typeName() const override { return "RepeatForever"; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    // Repeats the reverse of the inner action; null when it has none.
    RepeatForever* reverse() const;

    ActionInterval* getInnerAction() const { return m_inner.get(); }

private:
    RefPtr<ActionInterval> m_inner;
    bool m_innerRunning = false;
};

}  // namespace engine
