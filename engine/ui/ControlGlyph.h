// ControlGlyph: the button a prompt names, drawn by the game itself (no pictures): for a
// gamepad, A and B as discs in their usual green and red with the letter on them and Start
// as a dark pill with its word; for the keyboard, a light key cap with the key's name
// (Enter, Esc, P). A finger has no button: nothing is drawn for it. HandsGlyph is the
// glyph that follows the hands that play (Director::getControls) from frame to frame.
#pragma once

#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace engine::ui {

// What the button does: the press (A, Enter), back (B, Esc), the pause (Start, P).
enum class ControlAction { Press, Back, Pause };

// The font the glyphs write their letters in (the game gives its own; without one the
// shapes alone are drawn).
void setGlyphFont(const std::string& font);
// The name the glyph shows for those hands and that action ("" for a finger).
std::string controlName(Controls hands, ControlAction action);
// The glyph, `height` units tall, its content size its box, anchored at its centre; null
// for a finger.
Node* createControlGlyph(Controls hands, ControlAction action, float height);

class HandsGlyph : public Node {
public:
    static HandsGlyph* create(ControlAction action, float height);
    const char* typeName() const override { return "HandsGlyph"; }
    void onEnter() override;
    // Told after each change of the glyph (the hands changed), with the hands now.
    void setOnChange(std::function<void(Controls)> f) { m_onChange = std::move(f); }
    Controls hands() const { return m_hands; }

    HandsGlyph(ControlAction action, float height) : m_action(action), m_height(height) {}

private:
    void follow();
    ControlAction m_action;
    float m_height;
    Controls m_hands = Controls::Touch;
    bool m_built = false;
    std::function<void(Controls)> m_onChange;
};

}  // namespace engine::ui
