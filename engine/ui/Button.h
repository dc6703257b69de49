// Button: a widget with three pictures: normal, pressed (while a finger that began on it
// is on it) and disabled (when disabled or not bright; the normal picture when it has
// none). Its size is the normal picture's. Touch-enabled from the start. Its listener
// hears began / moved / ended / cancelled (see Widget); "ended" is the press.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class LabelBMFont;
class Sprite;
}  // namespace engine

namespace engine::ui {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    const char* typeName() const override { return "Button"; }
    void describe(NodeInfo& info) const override;

    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled = "");
    void loadTextureNormal(const std::string& name);
    void loadTexturePressed(const std::string& name);
    void loadTextureDisabled(const std::string& name);
    // The picture shown now (its file or frame name; empty when it could not be loaded).
    const std::string& getShownImage() const;

    // A title in a bitmap font, centred over the pictures (shown once both are given).
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return m_titleText; }
    void setTitleFntFile(const std::string& fntFile);

    Button();

protected:
    void updateLook() override;

private:
    Sprite* shown() const;
    void replace(Sprite*& slot, const std::string& name);

    Sprite* m_normal = nullptr;  // children
    Sprite* m_pressed = nullptr;
    Sprite* m_disabled = nullptr;
    engine::LabelBMFont* m_title = nullptr;  // own child, over the pictures
    std::string m_titleText;
    std::string m_titleFnt;
    void rebuildTitle();
};

}  // namespace engine::ui
