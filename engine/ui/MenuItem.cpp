#include "engine/ui/MenuItem.h"

namespace engine {

MenuItem::MenuItem() {
    setAnchorPoint({0.5f, 0.5f});
}

void MenuItem::describe(NodeInfo& info) const {
    info.enabled = m_enabled ? 1 : 0;
}

void MenuItem::setEnabled(bool on) {
    if (on == m_enabled) return;
    m_enabled = on;
    if (!on) m_selected = false;
    updateLook();
}

void MenuItem::selected() {
    m_selected = true;
    updateLook();
}

void MenuItem::unselected() {
    m_selected = false;
    updateLook();
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback) return;
    // The callback may drop the last other reference to this item (a screen change, the
    // item's own removal): keep it alive until the call returns.
    RefPtr<MenuItem> keep(this);
    Callback cb = m_callback;
    cb(this);
}

}  // namespace engine
