// Sequence: runs finite actions one after another; its duration is the sum of theirs.
//
// Timing is exact: when one step crosses the end of a child, that child is finished
// (update(1)) and the next child starts within the same step and gets the remainder of
// the time, so a chain of moves loses nothing to frame boundaries. An instant child (a
// callback) fires in the step in which its time is reached, once. If a child stops the
// sequence (a callback removing its own node with clean-up), the rest does not run.
//
// Each child is started when it is reached, so a relative child (MoveBy) starts from
// where the previous ones left the node.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    // Null entries are skipped; an empty list gives a sequence that ends at once.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);

    const char* typeName() const override { return "Sequence"; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override { return m_done; }
    Sequence* clone() const override;
    // The children reversed, last first; null when a child has no reverse.
    Sequence* reverse() const override;

    size_t getActionCount() const { return m_children.size(); }
    FiniteTimeAction* getAction(size_t i) const {
        return i < m_children.size() ? m_children[i].get() : nullptr;
    }

private:
    // Plays children from the current one, with m_local the time into the current child.
    // finish: the sequence's end has been reached, every child ends. overshoot: an ease
    // took progress past 1, so the last child gets its progress unclamped.
    void advance(bool finish, bool overshoot);

    std::vector<RefPtr<FiniteTimeAction>> m_children;
    std::vector<float> m_starts;  // start time of each child within the sequence
    size_t m_current = 0;
    float m_local = 0.f;
    bool m_childRunning = false;
    bool m_done = false;
};

}  // namespace engine
