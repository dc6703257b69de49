/*
 * Turns touches and navigation keys into selecting and activating menu items. Entering the scene
 * registers one touch handler and one key handler, and leaving it drops them and clears the touch
 * state. A touch that begins on an item is tracked until it ends or is cancelled; the highlight
 * follows the finger, and the item under the lift is activated. Keys work on a separate focused
 * item, marked by a ring, which moves to the best-scoring neighbour in the pressed direction.
 */
#include "engine/ui/Menu.h"

#include <cmath>
#include <limits>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/MenuItem.h"

namespace engine {

Menu::Menu() {
    setPosition({0.f, 0.f});
    setAnchorPoint({0.f, 0.f});
}

Menu* Menu::create() {
    return makeAutoreleased<Menu>();
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* m = create();
    for (MenuItem* item : items)
        if (item) m->addChild(item);
    return m;
}

// Turning the menu off drops the highlight but not the tracking: a finger still down is followed,
// finds no item while the menu is off, and activates nothing if lifted then.
void Menu::setEnabled(bool on) {
    m_enabled = on;
    if (!on && m_selectedItem) {
        m_selectedItem->unselected();
        m_selectedItem = nullptr;
    }
}

MenuItem* Menu::itemForTouch(Vec2 worldPoint) {
    const auto& kids = getSortedChildren();
    // Walked from the end of the sorted order, so where items overlap the last one, on top, gets
    // the touch.
    for (size_t i = kids.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(kids[i]);
        if (!item || !item->isEnabled() || !item->isVisible()) continue;
        if (ui::hitsNode(item, worldPoint)) return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Layer::onEnter();
    m_handler = std::make_shared<TargetedTouchHandler>();
    // The owner ties the handler to this node, which is how Layer::onExit finds it to drop it; the
    // callbacks below capture this and rely on that.
    m_handler->owner = this;
    m_handler->swallows = true;
    m_handler->began = [this](Touch* t) { return touchBegan(t); };
    m_handler->moved = [this](Touch* t) { touchMoved(t); };
    m_handler->ended = [this](Touch* t) { touchEnded(t); };
    m_handler->cancelled = [this](Touch* t) { touchCancelled(t); };
    Director::getInstance()->getTouchDispatcher()->addTargeted(m_handler);
    m_navHandler = std::make_shared<KeypadHandler>();
    m_navHandler->owner = this;
    m_navHandler->nav = [this](NavKey key) { return navigate(key); };
    Director::getInstance()->getTouchDispatcher()->addKeypad(m_navHandler);
}

void Menu::onExit() {
    // Layer::onExit drops every handler of this node, the menu's included.
    m_handler.reset();
    m_navHandler.reset();
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
    // Leaving in the middle of a touch must end the tracking, or touchBegan would refuse the next
    // touch after the menu enters again.
    m_tracking = false;
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Selection and focus are forgotten before the child goes, so a later touch or key cannot act
    // on an item that has left the menu.
    if (child && child == m_selectedItem) m_selectedItem = nullptr;
    if (child && child == m_focused) m_focused = nullptr;
    Layer::removeChild(child, cleanup);
}

namespace {

Vec2 worldCentre(const Node* item) {
    const Size s = item->getContentSize();
    return item->convertToWorldSpace({s.width / 2, s.height / 2});
}

}  // namespace

// Moves the ring along with the focus; nullptr just takes it away. Focusing the same item again
// leaves its ring as it is.
void Menu::focusItem(MenuItem* item) {
    if (item == m_focused) return;
    if (m_focused) m_focused->removeChildByTag(kFocusRingTag);
    m_focused = item;
    if (item) ui::addFocusRing(item, kFocusRingTag);
}

bool Menu::navigate(NavKey key) {
    // False means the key was not used here. Once there are items to work on, the answer is true
    // even if no item lies in the pressed direction.
    if (!m_focusable || !m_enabled || !ui::isVisibleInTree(this)) return false;
    std::vector<MenuItem*> items;
    for (Node* child : getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(child);
            item && item->isEnabled() && item->isVisible() && item->isFocusable())
            items.push_back(item);
    if (items.empty()) return false;
    // An item disabled or hidden since the last key loses its focus, so this key picks a new item
    // instead of pressing the old one.
    if (m_focused && (!m_focused->isEnabled() || !m_focused->isVisible())) focusItem(nullptr);
    if (!m_focused) {
        // The first control only shows where the focus is: the item nearest the middle.
        const Size win = Director::getInstance()->getVisibleSize();
        const Vec2 middle{win.width / 2, win.height / 2};
        MenuItem* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (MenuItem* item : items) {
            const Vec2 c = worldCentre(item);
            const float d = std::hypot(c.x - middle.x, c.y - middle.y);
            if (d < bestDistance) bestDistance = d, best = item;
        }
        focusItem(best);
        return true;
    }
    if (key == NavKey::Press) {
        // The reference keeps the item alive while its own callback runs, even if that removes it
        // from the menu.
        RefPtr<MenuItem> item(m_focused);
        // Shown pressed and released, as under a finger; the callback may remove the menu.
        item->selected();
        item->unselected();
        item->activate();
        return true;
    }
    // The focused item gets left and right first, as -1 or 1; if it uses the step, the focus stays
    // put.
    if ((key == NavKey::Left || key == NavKey::Right) && m_focused->sideways(key == NavKey::Left ? -1 : 1))
        return true;
    // The nearest item that way, an item off to the side counting as farther: a straight
    // step wins over a diagonal one.
    const Vec2 from = worldCentre(m_focused);
    // The direction is a unit vector with y pointing up, so the products below pick out the
    // distance along it and the distance across it.
    const float dx = key == NavKey::Left ? -1.f : key == NavKey::Right ? 1.f : 0.f;
    const float dy = key == NavKey::Down ? -1.f : key == NavKey::Up ? 1.f : 0.f;
    MenuItem* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (MenuItem* item : items) {
        if (item == m_focused) continue;
        const Vec2 c = worldCentre(item);
        const float along = (c.x - from.x) * dx + (c.y - from.y) * dy;
        // Skips items behind or level with the focused one; a lead of one unit or less does not
        // count as being that way.
        if (along <= 1.f) continue;
        const float aside = std::abs((c.x - from.x) * dy) + std::abs((c.y - from.y) * dx);
        // Going right from (100, 100), an item at (200, 100) scores 100, while one at (160, 130)
        // scores 60 + 2 * 30 = 120, so the straight step wins although the other is closer.
        const float score = along + 2.f * aside;
        if (score < bestScore) bestScore = score, best = item;
    }
    if (best) focusItem(best);
    return true;
}

bool Menu::touchBegan(Touch* t) {
    // One finger at a time: while a touch is tracked, a second one is refused.
    if (m_tracking || !m_enabled || !ui::isVisibleInTree(this)) return false;
    MenuItem* item = itemForTouch(t->getLocation());
    if (!item) return false;
    m_tracking = true;
    m_selectedItem = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* t) {
    if (!m_tracking) return;
    // Sliding off an item gives nullptr and releases it, but the tracking goes on, so sliding back
    // or onto another item selects again.
    MenuItem* item = m_enabled ? itemForTouch(t->getLocation()) : nullptr;
    if (item == m_selectedItem) return;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = item;
    if (item) item->selected();
}

void Menu::touchEnded(Touch* t) {
    if (!m_tracking) return;
    // The lift may land somewhere the last move did not: it counts where it lands.
    touchMoved(t);
    m_tracking = false;
    // Held by reference and cleared from the menu before activate, so a callback that disables the
    // menu finds no selected item to release a second time.
    RefPtr<MenuItem> item(m_selectedItem);
    m_selectedItem = nullptr;
    if (!item) return;
    item->unselected();
    // The callback may remove this menu from the scene: nothing of the menu is used after it.
    item->activate();
}

// Releases the highlight without activating anything, unlike a lift.
void Menu::touchCancelled(Touch* t) {
    (void)t;
    m_tracking = false;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
}

}  // namespace engine
