/*
 * Turns one finger's touch into selecting and firing an item. onEnter() registers a handler whose
 * began callback claims the touch only over an item; moves then shift m_selectedItem from item to
 * item, and the lift fires the one under the finger. m_tracking holds from the claimed start until
 * the end, cancel or exit, while m_selectedItem may be null in between, when the finger is off the
 * items.
 */
#include "engine/ui/Menu.h"

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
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

void Menu::setEnabled(bool on) {
    m_enabled = on;
    // m_tracking is left as it is, so a touch in progress stays claimed until its lift, which
    // fires nothing while the menu is off.
    if (!on && m_selectedItem) {
        m_selectedItem->unselected();
        m_selectedItem = nullptr;
    }
}

MenuItem* Menu::itemForTouch(Vec2 worldPoint) {
    const auto& kids = getSortedChildren();
    // Walks from the last child back; testing before the decrement stops the unsigned index at 0,
    // so three children give 2, 1, 0.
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
    m_handler->owner = this;
    m_handler->swallows = true;
    m_handler->began = [this](Touch* t) { return touchBegan(t); };
    m_handler->moved = [this](Touch* t) { touchMoved(t); };
    m_handler->ended = [this](Touch* t) { touchEnded(t); };
    m_handler->cancelled = [this](Touch* t) { touchCancelled(t); };
    Director::getInstance()->getTouchDispatcher()->addTargeted(m_handler);
}

void Menu::onExit() {
    // Layer::onExit drops every handler of this node, the menu's included.
    m_handler.reset();
    // The item is told while the pointer is still held, so it does not look selected on re-entry;
    // its callback does not fire.
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
    m_tracking = false;
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgotten before the base removes it, or a later move could call unselected() on a destroyed
    // item.
    if (child && child == m_selectedItem) m_selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

bool Menu::touchBegan(Touch* t) {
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
    // A menu switched off mid-touch finds no item, so nothing is selected until it is on again.
    MenuItem* item = m_enabled ? itemForTouch(t->getLocation()) : nullptr;
    // Same item, or still none: selected() is not repeated for each small move.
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
    // m_selectedItem is a bare pointer, so this reference keeps the item alive through the calls
    // below.
    RefPtr<MenuItem> item(m_selectedItem);
    m_selectedItem = nullptr;
    if (!item) return;
    item->unselected();
    // The callback may remove this menu from the scene: nothing of the menu is used after it.
    item->activate();
}

void Menu::touchCancelled(Touch* t) {
    (void)t;
    m_tracking = false;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
}

}  // namespace engine
