// Spawn: runs finite actions at the same time; its duration is the longest of theirs.
// A shorter child is finished (update(1)) in the step in which its own duration is
// reached and then left alone; an instant child fires on the first step.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

class Spawn : public ActionInterval {
public:
    // Null entries are skipped.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);

    const char* typeName() const override { return "Spawn"; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    // Every child reversed; shorter ones are delayed so that they all end together.
    Spawn* reverse() const override;

    size_t getActionCount() const { return m_children.size(); }
    FiniteTimeAction* getAction(size_t i) const {
        return i < m_children.size() ? m_children[i].action.get() : nullptr;
    }

private:
    struct Child {
        RefPtr<FiniteTimeAction> action;
        bool running = false;  // started and not yet finished
    };
    std::vector<Child> m_children;
};

}  // namespace engine
