/*
 * Draws the button prompt for the hands in play from plain shapes plus a fitted bitmap-font label.
 * The name is looked up first, because the width of a key cap or pill depends on its length.
 * HandsGlyph wraps such a drawing in a node, checks the hands when it enters and on each scheduled
 * tick, and rebuilds its child only when they differ.
 */
#include "engine/ui/ControlGlyph.h"

#include <algorithm>

#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelBMFont.h"

namespace engine::ui {
namespace {

std::string& glyphFont() {
    static std::string font;
    return font;
}

constexpr Color4F kInk{0.10f, 0.08f, 0.16f, 1.f};
constexpr Color4F kCap{0.94f, 0.94f, 0.90f, 1.f};
constexpr Color4F kPadA{0.20f, 0.70f, 0.25f, 1.f};
constexpr Color4F kPadB{0.85f, 0.20f, 0.20f, 1.f};
constexpr Color4F kPill{0.22f, 0.22f, 0.28f, 1.f};

// The letters on a glyph, fitted inside `room` wide and `tall` high at `at`.
void letter(Node* glyph, const std::string& text, Vec2 at, float room, float tall, Color3B colour) {
    if (glyphFont().empty()) return;
    auto* label = LabelBMFont::create(text, glyphFont(), TextHAlignment::Center);
    if (!label) return;
    const Size s = label->getContentSize();
    // An empty size would make the scale below divide by zero.
    if (s.width <= 0 || s.height <= 0) return;
    // The smaller ratio fits both ways: a 40 by 20 text in a room of 24 by 32 is scaled by 0.6,
    // not 1.6.
    label->setScale(std::min(room / s.width, tall / s.height));
    label->setPosition(at);
    label->setColor(colour);
    glyph->addChild(label, 1);
}

}  // namespace

void setGlyphFont(const std::string& font) {
    glyphFont() = font;
}

std::string controlName(Controls hands, ControlAction action) {
    static const char* const kKeys[] = {"Enter", "Esc", "P"};
    static const char* const kPad[] = {"A", "B", "Start"};
    // The enum value indexes both tables, so their order must match ControlAction.
    const int i = static_cast<int>(action);
    if (hands == Controls::Keys) return kKeys[i];
    if (hands == Controls::Pad) return kPad[i];
    return "";
}

Node* createControlGlyph(Controls hands, ControlAction action, float height) {
    if (hands == Controls::Touch || height <= 0.f) return nullptr;
    const std::string name = controlName(hands, action);
    auto* glyph = DrawNode::create();
    glyph->setAnchorPoint({0.5f, 0.5f});
    const float h = height, r = h / 2;
    if (hands == Controls::Pad && action != ControlAction::Pause) {
        // A face button: a disc with a dark rim and its letter.
        glyph->setContentSize({h, h});
        glyph->drawDot({r, r}, r, kInk);
        glyph->drawDot({r, r}, r * 0.84f, action == ControlAction::Press ? kPadA : kPadB);
        letter(glyph, name, {r, r}, h * 0.6f, h * 0.8f, {255, 255, 255});
        return glyph;
    }
    // A key cap or the Start pill: a rounded bar as wide as its word needs.
    const float w = std::max(h * 1.1f, h * (0.6f * static_cast<float>(name.size()) + 0.5f));
    // Each letter adds 0.6 of the height and the ends 0.5: at height 20, "Esc" is 46 wide and
    // "Enter" 70.
    glyph->setContentSize({w, h});
    const bool cap = hands == Controls::Keys;
    // The segment stops r short of each side to leave room for its round ends; at 46 by 20 it runs
    // from x 10 to 36.
    glyph->drawSegment({r, r}, {w - r, r}, r, kInk);
    glyph->drawSegment({r, r}, {w - r, r}, r * 0.82f, cap ? kCap : kPill);
    letter(glyph, name, {w / 2, r}, w - h * 0.5f, h * 0.8f,
           cap ? Color3B{26, 20, 40} : Color3B{255, 255, 255});
    return glyph;
}

HandsGlyph* HandsGlyph::create(ControlAction action, float height) {
    return makeAutoreleased<HandsGlyph>(action, height);
}

void HandsGlyph::onEnter() {
    Node::onEnter();
    follow();
    // The hands can change on any frame; the glyph keeps up at the next.
    schedule([this](float) { follow(); }, "FollowHands");
}

void HandsGlyph::follow() {
    const Controls now = Director::getInstance()->getControls();
    // m_hands starts as Touch, so without m_built a first pass under Touch would return here and
    // never set the size or tell the listener.
    if (m_built && now == m_hands) return;
    m_built = true;
    m_hands = now;
    removeAllChildren();
    Node* g = createControlGlyph(now, m_action, m_height);
    setContentSize(g ? g->getContentSize() : Size{0.f, 0.f});
    if (g) {
        g->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(g);
    }
    // Told last, so the listener already finds the new child, size and hands in place.
    if (m_onChange) m_onChange(now);
}

}  // namespace engine::ui
