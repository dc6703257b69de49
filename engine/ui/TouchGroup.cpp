/*
 * Looks widgets up by tag or name through one recursive search; plain nodes are searched through
 * but never returned.
 */
#include "engine/ui/TouchGroup.h"

#include "engine/ui/Widget.h"

namespace engine::ui {
namespace {

template <class Pred>
Widget* findWidget(const Node* root, const Pred& pred) {
    for (Node* c : root->getChildren()) {
        // A widget is tested before its own subtree, and the first match ends the search.
        if (auto* w = dynamic_cast<Widget*>(c); w && pred(w)) return w;
        if (Widget* found = findWidget(c, pred)) return found;
    }
    return nullptr;
}

}  // namespace

TouchGroup* TouchGroup::create() {
    return makeAutoreleased<TouchGroup>();
}

void TouchGroup::addWidget(Widget* widget) {
    if (widget) addChild(widget);
}

void TouchGroup::removeWidget(Widget* widget) {
    if (widget) removeChild(widget);
}

Widget* TouchGroup::getWidgetByTag(int tag) const {
    // Widget gives this tag to its content node and own pictures, so it identifies nobody.
    if (tag == kInvalidTag) return nullptr;
    return findWidget(this, [tag](const Widget* w) { return w->getTag() == tag; });
}

Widget* TouchGroup::getWidgetByName(const std::string& name) const {
    return findWidget(this, [&name](const Widget* w) { return w->getName() == name; });
}

}  // namespace engine::ui
