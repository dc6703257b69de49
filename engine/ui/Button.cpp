/*
 * Keeps up to three pictures and an optional bitmap-font title as own children, and shows one
 * picture at a time. Loading goes through replace(), which swaps the child in a slot, then
 * updateLook(), which asks shown() for the picture that fits the widget's state and hides the
 * others. The title is built once both its text and its font are non-empty, whichever arrives
 * first. The normal picture sets the size on which pictures and title are centred.
 */
#include "engine/ui/Button.h"

#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"

namespace engine::ui {

Button::Button() {
    setTouchEnabled(true);
}

Button* Button::create() {
    return makeAutoreleased<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* b = create();
    b->loadTextures(normal, pressed, disabled);
    return b;
}

void Button::replace(Sprite*& slot, const std::string& name) {
    // The old child is removed first, and a failed load then leaves the slot null rather than
    // pointing at a removed sprite.
    if (slot) removeOwnChild(slot);
    slot = createPicture(name);
    if (!slot) return;
    slot->setAnchorPoint({0.5f, 0.5f});
    // Pictures of different sizes share the centre; labels added later go on top.
    slot->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    addOwnChild(slot, -2);  // under the title
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    // Normal goes first because it sets the size the other two are centred on.
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& name) {
    replace(m_normal, name);
    // A 200 by 80 picture puts the centre at (100, 40); with no normal picture the size drops to
    // zero and the centre to (0, 0).
    setContentSize(m_normal ? m_normal->getContentSize() : Size{});
    // Every picture keeps to the centre of the new size.
    for (Sprite* s : {m_normal, m_pressed, m_disabled})
        if (s) s->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    if (m_title) m_title->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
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
    // Without a disabled picture this falls through to the normal one, even while highlighted.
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
    // When shown() gives null, no picture matches and the loaded ones are all hidden.
    for (Sprite* p : {m_normal, m_pressed, m_disabled})
        if (p) p->setVisible(p == s);
}

void Button::describe(NodeInfo& info) const {
    Widget::describe(info);
    info.image = getShownImage();
    info.text = m_titleText;
}

}  // namespace engine::ui

namespace engine::ui {

void Button::setTitleText(const std::string& text) {
    m_titleText = text;
    // An existing label takes even an empty text in place; only rebuildTitle() drops it.
    if (m_title) {
        m_title->setString(text);
    } else {
        rebuildTitle();
    }
}

void Button::setTitleFntFile(const std::string& fntFile) {
    m_titleFnt = fntFile;
    rebuildTitle();
}

void Button::rebuildTitle() {
    if (m_title) removeOwnChild(m_title);
    // Cleared before the early return, so a title lacking text or font leaves no stale pointer.
    m_title = nullptr;
    if (m_titleFnt.empty() || m_titleText.empty()) return;
    m_title = engine::LabelBMFont::create(m_titleText, m_titleFnt);  // a bad font logs its line
    if (!m_title) return;
    m_title->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    addOwnChild(m_title, -1);
}

}  // namespace engine::ui
