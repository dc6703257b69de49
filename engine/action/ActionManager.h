// ActionManager: runs every action of every node, stepped by the scheduler's system
// update so the time scale applies. Targets and actions are retained while they run.
// Actions run while updating start on the next update; a finished action is removed
// (its stop() called) before its target's next update.
#pragma once

#include <cstddef>

#include "engine/action/Action.h"
#include "engine/base/Ref.h"
#include "engine/base/TargetTable.h"

namespace engine {

class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t totalActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    using Table = TargetTable<Node, RefPtr<Action>>;
    Table m_table;
};

}  // namespace engine
