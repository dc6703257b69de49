// TextButton: a menu item that is words on a coloured plate, for the desktop's own screens
// (settings, the reset question), which have no pictures of their own. The plate is drawn
// like the game's own buttons: rounded, on a darker rim that gives it depth, with a light
// gloss over its upper half. Pressed, it darkens as a picture button's pressed picture would.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/ui/MenuItem.h"

namespace engine {
class DrawNode;
class LabelBMFont;
}  // namespace engine

class TextButton : public engine::MenuItem {
public:
    // A plate of size at centre, with the words in the game's lettering at textScale.
    static TextButton* create(const std::string& words, engine::Vec2 centre, engine::Size size,
                              engine::Color4B plate, Callback callback, float textScale = 0.7f);
    const char* typeName() const override { return "TextButton"; }
    void setWords(const std::string& words);
    const std::string& words() const { return m_words; }

    TextButton() = default;

protected:
    void updateLook() override;

private:
    std::string m_words;
    engine::Color4B m_plateColour{};
    engine::DrawNode* m_plate = nullptr;
    engine::LabelBMFont* m_label = nullptr;
};

// The font of the desktop's own words.
inline constexpr const char* kTextButtonFont = "Win_Fnt_BestScore.fnt";
