/*
 * Runs actions from one table that groups them by target node. An action is added, started,
 * stepped by update() until done, then stopped. Each removal marks the item as removed before
 * calling stop(), and the remove methods then have the table settle; the searches here skip marked
 * items.
 */
#include "engine/action/ActionManager.h"

#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    m_table.add(m_table.entryFor(target, paused), action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    m_table.forEachEntry([](Table::Entry& e) {
        for (auto& r : e.running)
            if (!r.removed) {
                // Marked before stop(), so a stop() that calls back into the manager can't stop
                // this action a second time.
                r.removed = true;
                r.item->stop();
            }
    });
    m_table.settleAll();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Table::Entry* e = m_table.find(target);
    if (!e) return;
    // The table may hold the last reference to the target, so this one keeps it alive until the
    // entry has settled.
    RefPtr<Node> keep = target;
    for (auto& r : e->running)
        if (!r.removed) {
            r.removed = true;
            r.item->stop();
        }
    m_table.settle(*e);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Table::Entry* e = m_table.find(action->getOriginalTarget());
    if (!e) return;
    for (auto& r : e->running)
        if (!r.removed && r.item.get() == action) {
            r.removed = true;
            RefPtr<Action> keep = action;
            action->stop();
            break;
        }
    m_table.settle(*e);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Table::Entry* e = m_table.find(target);
    // Untagged actions carry kInvalidTag, so searching for it would hit an arbitrary one. Of two
    // actions tagged 7, a call removes the first.
    if (!e || tag == Action::kInvalidTag) return;
    for (auto& r : e->running)
        if (!r.removed && r.item->getTag() == tag) {
            r.removed = true;
            r.item->stop();
            break;
        }
    m_table.settle(*e);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Table::Entry* e = m_table.find(target);
    if (!e || tag == Action::kInvalidTag) return nullptr;
    for (auto& r : e->running)
        if (!r.removed && r.item->getTag() == tag) return r.item.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return m_table.liveCount(target);
}

size_t ActionManager::totalActions() const {
    return m_table.liveCount();
}

void ActionManager::pauseTarget(Node* target) {
    m_table.setPaused(target, true);
}

void ActionManager::resumeTarget(Node* target) {
    m_table.setPaused(target, false);
}

void ActionManager::update(float dt) {
    m_table.update([dt](Table::Entry& e, size_t j) {
        // This reference keeps the action alive if its own step() removes it. The item is indexed
        // afresh afterwards, as step() may add actions to the same list.
        RefPtr<Action> action = e.running[j].item;
        action->step(dt);
        // The step may have stopped this action (or all of the target's) already.
        auto& r = e.running[j];
        if (!r.removed && action->isDone()) {
            r.removed = true;
            action->stop();
        }
    });
}

}  // namespace engine
