// TouchGroup: the widget layer, a full-screen layer that holds a screen's widgets. The
// widgets take their own touches (see Widget), so the group is a plain container that
// finds them by tag or name.
#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace engine::ui {

class Widget;

class TouchGroup : public Layer {
public:
    static TouchGroup* create();
    const char* typeName() const override { return "TouchGroup"; }

    void addWidget(Widget* widget);
    void removeWidget(Widget* widget);
    void clear() { removeAllChildren(); }
    // Searches the whole tree below the group, depth first in order of addition.
    Widget* getWidgetByTag(int tag) const;
    Widget* getWidgetByName(const std::string& name) const;
};

}  // namespace engine::ui
