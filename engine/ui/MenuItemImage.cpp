/*
 * Shows a menu item as one of three child sprites. Each setter swaps its sprite through replace()
 * and then calls updateLook(), which the base class also calls when the enabled or selected state
 * changes. getShownSprite() alone makes the choice, so the visible sprite and the image name given
 * to describe() agree.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"

namespace engine {

MenuItemImage::MenuItemImage() = default;

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     Callback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    // A missing picture leaves that state blank (the sprite logs it); the item itself is
    // still made, so the screen's code that positions and tags it carries on.
    MenuItemImage* item = makeAutoreleased<MenuItemImage>();
    item->setCallback(std::move(callback));
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    return item;
}

void MenuItemImage::replace(Sprite*& slot, const std::string& name) {
    if (slot) removeChild(slot);
    slot = ui::createPicture(name);
    if (!slot) return;
    // Pictures share the item's (0, 0) corner, not its centre: a 120 by 60 selected picture
    // reaches 20 and 10 units past a 100 by 50 normal one, while the item's size stays 100 by 50.
    slot->setAnchorPoint({0.f, 0.f});
    slot->setPosition(0.f, 0.f);
    addChild(slot);
}

void MenuItemImage::setNormalImage(const std::string& name) {
    replace(m_normal, name);
    setContentSize(m_normal ? m_normal->getContentSize() : Size{});
    updateLook();
}

void MenuItemImage::setSelectedImage(const std::string& name) {
    replace(m_selected, name);
    updateLook();
}

void MenuItemImage::setDisabledImage(const std::string& name) {
    replace(m_disabled, name);
    updateLook();
}

Sprite* MenuItemImage::getShownSprite() const {
    if (!isEnabled() && m_disabled) return m_disabled;
    // isSelected() reads the base class's flag; m_selected here is the sprite, which hides the
    // base's private member of the same name.
    if (isEnabled() && isSelected() && m_selected) return m_selected;
    return m_normal;
}

const std::string& MenuItemImage::getShownImage() const {
    static const std::string kNone;
    Sprite* s = getShownSprite();
    return s ? s->getImageName() : kNone;
}

void MenuItemImage::updateLook() {
    Sprite* shown = getShownSprite();
    // With no sprite to show, the loaded ones are all hidden.
    for (Sprite* s : {m_normal, m_selected, m_disabled})
        if (s) s->setVisible(s == shown);
}

void MenuItemImage::describe(NodeInfo& info) const {
    MenuItem::describe(info);
    info.image = getShownImage();
}

}  // namespace engine
