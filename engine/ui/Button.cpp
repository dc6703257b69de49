#include "engine/ui/Button.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"

namespace engine::ui {

Button::Button() { setTouchEnabled(true); }

Button* Button::create() { return makeAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* b = create();
    b->loadTextures(normal, pressed, disabled);
    return b;
}

void Button::replace(Sprite*& slot, const std::string& name) {
    if (slot) removeOwnChild(slot);
    slot = createPicture(name);
    if (!slot) return;
    slot->setAnchorPoint({0.5f, 0.5f});
    // Pictures of different sizes share the centre; labels added later go on top.
    slot->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    addOwnChild(slot, -1);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& name) {
    replace(m_normal, name);
    setContentSize(m_normal ? m_normal->getContentSize() : Size{});
    // Every picture keeps to the centre of the new size.
    for (Sprite* s : {m_normal, m_pressed, m_disabled})
        if (s) s->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    updateLook();
}

void Button::loadTexturePressed(const std::string& name) {
    replace(m_pressed, name);
    updateLook();
}

void Button::loadTextureDisabled(const std::string& name) {
    replace(m_disabled, name);
    updateLook();
}

Sprite* Button::shown() const {
    if ((!isEnabled() || !isBright()) && m_disabled) return m_disabled;
    if (isEnabled() && isBright() && isHighlighted() && m_pressed) return m_pressed;
    return m_normal;
}

const std::string& Button::getShownImage() const {
    static const std::string kNone;
    Sprite* s = shown();
    return s ? s->getImageName() : kNone;
}

void Button::updateLook() {
    Sprite* s = shown();
    for (Sprite* p : {m_normal, m_pressed, m_disabled})
        if (p) p->setVisible(p == s);
}

void Button::describe(NodeInfo& info) const {
    Widget::describe(info);
    info.image = getShownImage();
}

}  // namespace engine::ui
