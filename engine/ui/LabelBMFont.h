// ui::LabelBMFont: the bitmap-font label widget (HUD numbers, level numbers on buttons).
// It shows its text in a .fnt font through an engine LabelBMFont; its size is the text's.
// Text set before the font is kept and shown once the font is given; a font that cannot
// be loaded leaves the widget blank (one log line) but it still holds its text.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class LabelBMFont;
}

namespace engine::ui {

class LabelBMFont : public Widget {
public:
    static LabelBMFont* create();
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    const char* typeName() const override { return "ui::LabelBMFont"; }
    void describe(NodeInfo& info) const override;

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return m_fntFile; }
    void setText(const std::string& text);
    void setString(const std::string& text) { setText(text); }
    const std::string& getStringValue() const { return m_text; }
    const std::string& getString() const { return m_text; }
    engine::LabelBMFont* getLabel() const { return m_label; }

private:
    void fit();

    engine::LabelBMFont* m_label = nullptr;  // own child
    std::string m_fntFile;
    std::string m_text;
};

// The game's name for the bitmap-font label widget.
using Label = LabelBMFont;

}  // namespace engine::ui
