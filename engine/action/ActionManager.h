// ActionManager: runs every action of every node, stepped by the scheduler's system
// update so the time scale applies. Targets and actions are retained while they run.
// Actions run while updating start on the next update; a finished action is removed
// (its stop() called) before its target's next update.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Ref.h"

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
    struct Running {
        RefPtr<Action> action;
        bool removed = false;
        bool fresh = false;
    };
    struct TargetEntry {
        RefPtr<Node> target;
        std::vector<Running> actions;
        bool paused = false;
    };
    TargetEntry* find(const Node* target) const;
    void compact();

    std::vector<std::unique_ptr<TargetEntry>> m_targets;
    std::unordered_map<const Node*, TargetEntry*> m_index;
    bool m_updating = false;
};

}  // namespace engine
