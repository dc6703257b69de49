#include "engine/ui/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ControlGlyph.h"

namespace engine::ui {
namespace {

constexpr float kGap = 4.f;   // between the item's edge and the ring, in screen units
constexpr float kBand = 4.f;  // the bright band
constexpr float kEdge = 2.f;  // the dark edge on each side of it
constexpr Color4B kBright{255, 224, 64, 255};
constexpr Color4B kDark{40, 24, 64, 255};
constexpr float kBadge = 28.f;  // the press badge's height, in screen units

// A frame of four bars of the given thickness around the rectangle (x, y, w, h).
void frame(Node* ring, float x, float y, float w, float h, float t, Color4B c) {
    const Rect bars[4] = {
        {x - t, y - t, w + 2 * t, t}, {x - t, y + h, w + 2 * t, t}, {x - t, y, t, h}, {x + w, y, t, h}};
    for (const Rect& r : bars) {
        auto* bar = LayerColor::create(c, r.size.width, r.size.height);
        bar->setPosition(r.origin);
        ring->addChild(bar);
    }
}

}  // namespace

void addFocusRing(Node* target, int tag, bool pressBadge) {
    if (!target) return;
    target->removeChildByTag(tag);
    // The ring lives in the item's own units: a small scale would make it a hairline.
    const float scale = std::max(0.05f, std::abs(target->getScaleX()));
    const Size s = target->getContentSize();
    auto* ring = Node::create();
    ring->setAnchorPoint({0.f, 0.f});
    const float gap = kGap / scale, band = kBand / scale, edge = kEdge / scale;
    frame(ring, -gap, -gap, s.width + 2 * gap, s.height + 2 * gap, edge, kDark);
    frame(ring, -gap - edge, -gap - edge, s.width + 2 * (gap + edge), s.height + 2 * (gap + edge), band,
          kBright);
    frame(ring, -gap - edge - band, -gap - edge - band, s.width + 2 * (gap + edge + band),
          s.height + 2 * (gap + edge + band), edge, kDark);
    if (pressBadge && Director::getInstance()->getControls() != Controls::Touch) {
        // On the ring's upper right corner (the words under a picture button stay clear),
        // following the hands (gone for the mouse).
        auto* badge = HandsGlyph::create(ControlAction::Press, kBadge / scale);
        const float out = gap + 2 * edge + band;
        badge->setAnchorPoint({0.5f, 0.5f});
        badge->setPosition(s.width + out, s.height + out);
        ring->addChild(badge, 1);
    }
    target->addChild(ring, 1000, tag);
}

}  // namespace engine::ui
