// Layout: a plain container widget (a page of a PageView, a panel). It takes no touches
// of its own unless told to; with clipping on, children outside its rectangle cannot be
// touched (drawing is not clipped: our pages fill the screen).
#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui {

class Layout : public Widget {
public:
    static Layout* create();
    const char* typeName() const override { return "Layout"; }

    void setClippingEnabled(bool on) { m_clipping = on; }
    bool isClippingEnabled() const { return m_clipping; }
    bool clipsChildren() const override { return m_clipping; }

    Layout();

private:
    bool m_clipping = false;
};

}  // namespace engine::ui
