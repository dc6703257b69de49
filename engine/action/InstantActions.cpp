/*
 * Each factory returns an autoreleased action whose whole effect happens in update(), which
 * ignores the progress it is given. Actions that need a node do nothing without a target, while
 * CallFunc runs regardless. Show and Hide reverse into each other.
 */
#include "engine/action/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> func) {
    return makeAutoreleased<CallFunc>(std::move(func));
}

void CallFunc::update(float /*t*/) {
    // Calling an empty std::function throws std::bad_function_call, so an empty one is skipped.
    if (m_func) m_func();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) {
    return makeAutoreleased<CallFuncN>(std::move(func));
}

void CallFuncN::update(float /*t*/) {
    if (m_func && m_target) m_func(m_target);
}

Show* Show::create() {
    return makeAutoreleased<Show>();
}
void Show::update(float /*t*/) {
    if (m_target) m_target->setVisible(true);
}
// The reverse always hides; it does not restore the visibility from before.
FiniteTimeAction* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return makeAutoreleased<Hide>();
}
void Hide::update(float /*t*/) {
    if (m_target) m_target->setVisible(false);
}
FiniteTimeAction* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return makeAutoreleased<ToggleVisibility>();
}
void ToggleVisibility::update(float /*t*/) {
    // Reads the visibility when it runs, so two toggles in a row cancel out.
    if (m_target) m_target->setVisible(!m_target->isVisible());
}

Place* Place::create(const Vec2& position) {
    return makeAutoreleased<Place>(position);
}
void Place::update(float /*t*/) {
    if (m_target) m_target->setPosition(m_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return makeAutoreleased<RemoveSelf>(cleanup);
}
void RemoveSelf::update(float /*t*/) {
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}

}  // namespace engine
