#include "game/screens/TextButton.h"

#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Layer.h"

TextButton* TextButton::create(const std::string& words, engine::Vec2 centre, engine::Size size,
                               engine::Color4B plate, Callback callback, float textScale) {
    auto* b = engine::makeAutoreleased<TextButton>();
    b->setContentSize(size);
    b->setAnchorPoint({0.5f, 0.5f});
    b->setPosition(centre);
    b->setCallback(std::move(callback));
    b->m_plateColour = plate;
    b->m_plate = engine::LayerColor::create(plate, size.width, size.height);
    b->addChild(b->m_plate, 0);
    // Without the font the button still works; the log names the missing file.
    b->m_label = engine::LabelBMFont::create(words, kTextButtonFont, engine::TextHAlignment::Center);
    if (b->m_label) {
        b->m_label->setPosition(size.width / 2, size.height / 2);
        b->m_label->setScale(textScale);
        b->addChild(b->m_label, 1);
    }
    b->m_words = words;
    return b;
}

void TextButton::setWords(const std::string& words) {
    m_words = words;
    if (m_label) m_label->setString(words);
}

void TextButton::updateLook() {
    if (!m_plate) return;
    engine::Color4B c = m_plateColour;
    if (isSelected())
        c = {static_cast<uint8_t>(c.r * 3 / 4), static_cast<uint8_t>(c.g * 3 / 4),
             static_cast<uint8_t>(c.b * 3 / 4), c.a};
    if (!isEnabled()) c.a = static_cast<uint8_t>(c.a / 2);
    m_plate->setColor({c.r, c.g, c.b});
    m_plate->setOpacity(c.a);
}
