// Action: something that changes a node over time. The action manager steps it every
// update with the scaled dt. Interval actions see progress t = elapsed / duration in
// [0, 1]; instant actions finish on their first step. An action is started when it is run
// and first advances on the first update that begins after that.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual const char* typeName() const { return "Action"; }

    // Called when the action is run on a target, and again by a parent action
    // (sequence, repeat) each time it restarts its child.
    virtual void startWithTarget(Node* target);
    // Called when the action is removed from its target (finished or stopped).
    virtual void stop();
    // Advances by dt seconds of scaled time.
    virtual void step(float dt) = 0;
    // Applies progress t (0..1 for interval actions).
    virtual void update(float t);
    virtual bool isDone() const;
    // A fresh copy that can run on another node (autoreleased).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;
    Node* m_target = nullptr;  // not retained; the action manager keeps it alive
    Node* m_originalTarget = nullptr;
    int m_tag = kInvalidTag;
};

// An action with a duration (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float d) { m_duration = d; }
    // The action that undoes this one, where that makes sense (autoreleased), else null.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float m_duration = 0.f;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return m_elapsed; }
    ActionInterval* clone() const override = 0;

protected:
    void initWithDuration(float d);
    float m_elapsed = 0.f;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }
    ActionInstant* clone() const override = 0;

protected:
    bool m_done = false;
};

}  // namespace engine
