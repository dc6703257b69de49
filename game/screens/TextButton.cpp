/*
 * Draws a button out of filled polygons and a bitmap-font label instead of pictures. The creation
 * step stores size and colour, then has the plate drawn; each later look update clears the plate
 * and redraws it from the stored colour and the item's selected and enabled state. The label sits
 * above the plate as a separate child, so a redraw leaves the words alone.
 */
#include "game/screens/TextButton.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelBMFont.h"

namespace {

// A rounded rectangle from (x0, y0) to (x1, y1), corners of radius r, as an outline.
std::vector<engine::Vec2> RoundedRect(float x0, float y0, float x1, float y1, float r) {
    // Corners larger than half the shorter side would overlap: a 100 by 20 box asked for 14 gets
    // 10.
    r = std::max(0.f, std::min({r, (x1 - x0) / 2.f, (y1 - y0) / 2.f}));
    constexpr int kSteps = 6;  // per quarter circle
    // The centres follow the sweep of the angle, one quarter turn each from the top right corner;
    // another order would make the outline cross itself.
    const engine::Vec2 centres[4] = {{x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}, {x1 - r, y0 + r}};
    std::vector<engine::Vec2> out;
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= kSteps; ++i) {
            // Corner 1 at step 3 gives (1 + 0.5) * 90 = 135 degrees. Both ends of each quarter are
            // included, so a corner has 7 points and the straight sides join one corner's last
            // point to the next one's first.
            const float a = (static_cast<float>(corner) + static_cast<float>(i) / kSteps) *
                            static_cast<float>(std::numbers::pi) / 2.f;
            out.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
        }
    }
    return out;
}

// Only the colour channels are scaled by k, capped at 1; opacity is c.a times alpha.
engine::Color4F Shade(engine::Color4B c, float k, float alpha) {
    auto f = [k](uint8_t v) { return std::min(1.f, static_cast<float>(v) / 255.f * k); };
    return {f(c.r), f(c.g), f(c.b), static_cast<float>(c.a) / 255.f * alpha};
}

}  // namespace

TextButton* TextButton::create(const std::string& words, engine::Vec2 centre, engine::Size size,
                               engine::Color4B plate, Callback callback, float textScale) {
    auto* b = engine::makeAutoreleased<TextButton>();
    b->setContentSize(size);
    b->setAnchorPoint({0.5f, 0.5f});
    b->setPosition(centre);
    b->setCallback(std::move(callback));
    b->m_plateColour = plate;
    b->m_plate = engine::DrawNode::create();
    b->addChild(b->m_plate, 0);
    // Needs the size, the colour and the plate node set above.
    b->updateLook();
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
    const engine::Size size = getContentSize();
    // Small buttons get finer details: a height of 60 gives radius 14 and rim 5, a height of 30
    // gives 10 and 3.
    const float w = size.width, h = size.height, r = std::min(14.f, h / 3.f), rim = std::min(5.f, h / 10.f);
    m_plate->clear();
    // The rim under the plate, then the plate lifted onto it, then the gloss.
    const auto under = RoundedRect(0.f, 0.f, w, h, r);
    m_plate->drawSolidPoly(under.data(), under.size(), Shade(c, 0.6f, 1.f));
    const auto face = RoundedRect(0.f, rim, w, h, r);
    m_plate->drawSolidPoly(face.data(), face.size(), Shade(c, 1.f, 1.f));
    // At height 60 the gloss runs from 33 to 55, inset by the rim.
    const auto gloss = RoundedRect(rim, h * 0.55f, w - rim, h - rim, std::max(0.f, r - rim));
    m_plate->drawSolidPoly(gloss.data(), gloss.size(),
                           {1.f, 1.f, 1.f, 0.22f * static_cast<float>(c.a) / 255.f});
}
