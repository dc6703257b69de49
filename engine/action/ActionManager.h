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
    // After a removal outside an update: drops that target's removed actions and, when it
    // has none left, the target itself, leaving its slot empty. Tearing down a scene removes
    // every node's actions one node at a time, so this must not walk every target.
    void compactTarget(TargetEntry* e);
    // Drops every removed action, every target without actions and every empty slot.
    void compact();

    std::vector<std::unique_ptr<TargetEntry>> m_targets;  // in order of first action
    std::unordered_map<const Node*, TargetEntry*> m_index;
    size_t m_emptySlots = 0;
    bool m_updating = false;
};

}  // namespace engine
