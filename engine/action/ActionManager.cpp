/*
 * Keeps one entry per target node, found through a pointer index, and steps the actions of
 * unpaused entries on every update. A removal first flags the action and calls its stop(); the
 * flagged action leaves its list right afterwards, or at the end of the update if one is in
 * progress. The delay is needed because a step or a stop can call back into the manager while a
 * list is being walked. References are released last, once the lists and the index agree again.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() {
    removeAllActions();
}

// During an update the entry found may hold nothing but removed actions, so callers must still
// check each action's flag.
ActionManager::TargetEntry* ActionManager::find(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

// The paused argument counts only when the target gets a new entry; a target already listed keeps
// its own pause state.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    TargetEntry* entry = find(target);
    if (!entry) {
        auto e = std::make_unique<TargetEntry>();
        e->target = target;
        e->paused = paused;
        entry = e.get();
        m_index[target] = entry;
        m_targets.push_back(std::move(e));
    }
    // An action added during an update is marked fresh, which makes the running loop skip it; the
    // next update clears the mark first. The append may move the vector's storage, so no reference
    // into it survives this call.
    entry->actions.push_back(Running{action, false, m_updating});
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    for (auto& e : m_targets)
        for (auto& r : e->actions)
            if (!r.removed) {
                // The flag is set before stop() so that a removal made from inside stop() passes
                // over this action and does not stop it twice.
                r.removed = true;
                r.action->stop();
            }
    if (!m_updating) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetEntry* e = find(target);
    if (!e) return;
    // Holds the node until this function returns, since compactTarget() gives up the manager's own
    // reference to it.
    RefPtr<Node> keep = target;
    for (auto& r : e->actions)
        if (!r.removed) {
            r.removed = true;
            r.action->stop();
        }
    if (!m_updating) compactTarget(e);
}

// The entry is looked up through the action's original target, then scanned for the pointer
// itself.
void ActionManager::removeAction(Action* action) {
    if (!action) return;
    TargetEntry* e = find(action->getOriginalTarget());
    if (!e) return;
    for (auto& r : e->actions)
        if (!r.removed && r.action.get() == action) {
            r.removed = true;
            // A removal made from inside stop() can compact this entry and drop its reference, so
            // this one keeps the action alive until stop() returns.
            RefPtr<Action> keep = action;
            action->stop();
            break;
        }
    if (!m_updating) compactTarget(e);
}

// Takes only the earliest added match; further actions with the same tag keep running. The invalid
// tag matches nothing.
void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetEntry* e = find(target);
    if (!e || tag == Action::kInvalidTag) return;
    for (auto& r : e->actions)
        if (!r.removed && r.action->getTag() == tag) {
            r.removed = true;
            r.action->stop();
            break;
        }
    if (!m_updating) compactTarget(e);
}

// The pointer returned is borrowed: the manager's reference is the one that holds the action, so a
// caller that keeps it must retain it.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    TargetEntry* e = find(target);
    if (!e || tag == Action::kInvalidTag) return nullptr;
    for (auto& r : e->actions)
        if (!r.removed && r.action->getTag() == tag) return r.action.get();
    return nullptr;
}

// Paused and fresh actions count too; only flagged ones are left out.
size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    TargetEntry* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(
        std::count_if(e->actions.begin(), e->actions.end(), [](const Running& r) { return !r.removed; }));
}

size_t ActionManager::totalActions() const {
    size_t n = 0;
    // An emptied slot has a null target, which is never in the index, so it adds 0.
    for (auto& e : m_targets) n += getNumberOfRunningActionsInTarget(e->target.get());
    return n;
}

// Does nothing for a target without an entry, and the request is not remembered for actions added
// later.
void ActionManager::pauseTarget(Node* target) {
    if (TargetEntry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetEntry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    m_updating = true;
    for (auto& e : m_targets)
        for (auto& r : e->actions) r.fresh = false;
    // Both loops use indices and read the size again each time, because a step may add targets or
    // actions and so reallocate the vectors. The entry pointer itself stays valid, as entries live
    // on the heap and are not freed until compact().
    for (size_t i = 0; i < m_targets.size(); ++i) {
        TargetEntry* e = m_targets[i].get();
        if (e->paused) continue;
        RefPtr<Node> keepTarget = e->target;
        for (size_t j = 0; j < e->actions.size(); ++j) {
            if (e->actions[j].removed || e->actions[j].fresh) continue;
            // A counted copy keeps the action alive and reachable even if its step grows the list
            // and moves the Running elements.
            RefPtr<Action> action = e->actions[j].action;
            action->step(dt);
            // The step may have stopped this action (or all of the target's) already.
            Running& r = e->actions[j];
            if (!r.removed && action->isDone()) {
                r.removed = true;
                action->stop();
            }
            // A step that pauses its own target holds back the actions after it; one that has just
            // finished was already removed above.
            if (e->paused) break;
        }
    }
    // Cleared before compacting, so that removals triggered by the releases in compact() take
    // effect at once.
    m_updating = false;
    compact();
}

void ActionManager::compactTarget(TargetEntry* e) {
    std::vector<RefPtr<Action>> deadActions;
    RefPtr<Node> deadTarget;
    auto& a = e->actions;
    for (auto& r : a)
        if (r.removed) deadActions.push_back(r.action);
    a.erase(std::remove_if(a.begin(), a.end(), [](const Running& r) { return r.removed; }), a.end());
    // The target test keeps a slot that is already empty from being counted twice.
    if (a.empty() && e->target) {
        m_index.erase(e->target.get());
        deadTarget = std::move(e->target);
        e->target.reset();
        // The entry stays in m_targets without a target, so the same node added again gets a new
        // entry at the back. With 65 empty slots the sweep below runs among 129 slots but not
        // among 130. It may free this entry, so e must not be used after it.
        ++m_emptySlots;
    }
    // Empty slots are swept when they outnumber the targets, so a run of removals without
    // an update costs time in proportion to the removals.
    if (m_emptySlots > 64 && m_emptySlots * 2 > m_targets.size()) compact();
    // Releasing may destroy nodes whose destructors stop actions: do it after the lists are consistent.
    deadActions.clear();
    deadTarget.reset();
}

void ActionManager::compact() {
    std::vector<RefPtr<Action>> deadActions;
    std::vector<std::unique_ptr<TargetEntry>> deadTargets;
    for (auto& e : m_targets) {
        auto& a = e->actions;
        for (auto& r : a)
            if (r.removed) deadActions.push_back(r.action);
        a.erase(std::remove_if(a.begin(), a.end(), [](const Running& r) { return r.removed; }), a.end());
        if (a.empty()) {
            // A slot emptied by compactTarget() has no target and left the index back then.
            if (e->target) m_index.erase(e->target.get());
            // The move leaves a null pointer behind, which the erase after the loop takes out in
            // one pass.
            deadTargets.push_back(std::move(e));
        }
    }
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), nullptr), m_targets.end());
    m_emptySlots = 0;
    // Releasing may destroy nodes whose destructors stop actions: do it after the lists are consistent.
    deadActions.clear();
    deadTargets.clear();
}

}  // namespace engine
