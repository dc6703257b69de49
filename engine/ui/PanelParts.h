// PanelParts: the two pieces a plain drawn panel is made of (the quit question, the
// settings, the slice pause): a solid box, and centred bitmap-font words on it.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Layer.h"

namespace engine::ui {

// A box of colour c filling r in parent's space, at z.
engine::LayerColor* addBox(engine::Node* parent, Rect r, Color4B c, int z);

// Words centred at `at`, scaled, at z. Without the font there are no words (the log names
// the missing file) and the panel's buttons still work: null then.
engine::LabelBMFont* addWords(engine::Node* parent, const std::string& text, const char* font, Vec2 at,
                              float scale, int z = 3);

// The centre of r.
inline Vec2 centreOf(Rect r) {
    return {r.getMidX(), r.getMidY()};
}

}  // namespace engine::ui
