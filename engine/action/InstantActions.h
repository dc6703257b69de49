// Instant actions: they act once, in the first step they get (in a sequence: the step in
// which their time is reached), and are then done.
//   CallFunc     calls a function
//   CallFuncN    calls a function with the target node
//   Show / Hide  make the node visible / invisible
//   ToggleVisibility  flips visibility
//   Place        puts the node at a position
//   RemoveSelf   removes the node from its parent (with clean-up by default, which stops
//                its actions: anything after it in a sequence does not run)
// A callback may remove its own node: the action manager keeps the node alive until the
// callback has returned.
#pragma once

#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func);
    explicit CallFunc(std::function<void()> func) : m_func(std::move(func)) {}

    const char* typeName() const override { return "CallFunc"; }
    void update(float t) override;
    CallFunc* clone() const override { return create(m_func); }
    CallFunc* reverse() const override { return clone(); }

private:
    std::function<void()> m_func;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> func);
    explicit CallFuncN(std::function<void(Node*)> func) : m_func(std::move(func)) {}

    const char* typeName() const override { return "CallFuncN"; }
    void update(float t) override;
    CallFuncN* clone() const override { return create(m_func); }
    CallFuncN* reverse() const override { return clone(); }

private:
    std::function<void(Node*)> m_func;
};

class Show : public ActionInstant {
public:
    static Show* create();
    const char* typeName() const override { return "Show"; }
    void update(float t) override;
    Show* clone() const override { return create(); }
    FiniteTimeAction* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    const char* typeName() const override { return "Hide"; }
    void update(float t) override;
    Hide* clone() const override { return create(); }
    FiniteTimeAction* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    const char* typeName() const override { return "ToggleVisibility"; }
    void update(float t) override;
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    explicit Place(const Vec2& position) : m_position(position) {}

    const char* typeName() const override { return "Place"; }
    void update(float t) override;
    Place* clone() const override { return create(m_position); }

private:
    Vec2 m_position;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    explicit RemoveSelf(bool cleanup) : m_cleanup(cleanup) {}

    const char* typeName() const override { return "RemoveSelf"; }
    void update(float t) override;
    RemoveSelf* clone() const override { return create(m_cleanup); }

private:
    bool m_cleanup;
};

}  // namespace engine
