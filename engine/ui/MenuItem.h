// MenuItem: one touchable entry of a Menu. The menu tells it when a finger is on it
// (selected) or leaves it (unselected), and activates it when the finger is lifted over
// it, which calls its callback with the item as sender. A disabled item is passed over by
// the menu's touch test, so it neither reacts nor swallows the touch.
#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    const char* typeName() const override { return "MenuItem"; }
    void describe(NodeInfo& info) const override;

    void setCallback(Callback cb) { m_callback = std::move(cb); }
    virtual void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }

    // Called by the menu.
    virtual void selected();
    virtual void unselected();
    // Fires the callback (when enabled). The callback may remove the item or the menu.
    virtual void activate();

    // The digital controls: whether the focus may rest on this item, and what Left/Right
    // do while it does (a volume steps down or up); without that they move the focus.
    void setFocusable(bool on) { m_focusable = on; }
    bool isFocusable() const { return m_focusable; }
    void setSideways(std::function<void(int step)> sideways) { m_sideways = std::move(sideways); }
    // -1 left, +1 right; false when the item has no use for them.
    bool sideways(int step) {
        if (!m_sideways) return false;
        m_sideways(step);
        return true;
    }

    MenuItem();

protected:
    // The look changed (enabled or selected state): items that show pictures swap them.
    virtual void updateLook() {}

private:
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_focusable = true;
    std::function<void(int)> m_sideways;
};

}  // namespace engine
