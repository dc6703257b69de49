/*
 * Both helpers attach what they build to the caller's parent node, so the returned pointer serves
 * for later changes, not ownership.
 */
#include "engine/ui/PanelParts.h"

namespace engine::ui {

engine::LayerColor* addBox(engine::Node* parent, Rect r, Color4B c, int z) {
    auto* b = engine::LayerColor::create(c, r.size.width, r.size.height);
    b->setPosition(r.origin);
    parent->addChild(b, z);
    return b;
}

engine::LabelBMFont* addWords(engine::Node* parent, const std::string& text, const char* font, Vec2 at,
                              float scale, int z) {
    auto* label = engine::LabelBMFont::create(text, font, engine::TextHAlignment::Center);
    // When creation fails, parent gains no child and the null goes back to the caller, who must
    // check it.
    if (label) {
        label->setPosition(at);
        label->setScale(scale);
        parent->addChild(label, z);
    }
    return label;
}

}  // namespace engine::ui
