/*
 * Wraps an engine label as an own child; text and font name are stored apart from it, and each
 * change ends in fit(), which copies the label's size.
 */
#include "engine/ui/LabelBMFont.h"

#include "engine/scene/LabelBMFont.h"

namespace engine::ui {

LabelBMFont* LabelBMFont::create() {
    return makeAutoreleased<LabelBMFont>();
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    LabelBMFont* l = create();
    // Stored directly so that setFntFile() builds the label once, already with its text.
    l->m_text = text;
    l->setFntFile(fntFile);
    return l;
}

void LabelBMFont::setFntFile(const std::string& fntFile) {
    if (m_label) removeOwnChild(m_label);
    m_label = nullptr;
    m_fntFile = fntFile;
    if (!fntFile.empty()) m_label = engine::LabelBMFont::create(m_text, fntFile);
    if (m_label) addOwnChild(m_label, -1);
    fit();
}

void LabelBMFont::setText(const std::string& text) {
    m_text = text;
    if (m_label) m_label->setString(text);
    fit();
}

void LabelBMFont::fit() {
    setContentSize(m_label ? m_label->getContentSize() : Size{});
    // The centre moves with the size: a 60 by 20 text puts the label at (30, 10).
    if (m_label) m_label->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

void LabelBMFont::describe(NodeInfo& info) const {
    Widget::describe(info);
    info.text = m_text;
}

}  // namespace engine::ui
