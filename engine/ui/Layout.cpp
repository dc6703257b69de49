/*
 * Anchors a container at (0, 0) and makes autoreleased instances.
 */
#include "engine/ui/Layout.h"

namespace engine::ui {

Layout::Layout() {
    setAnchorPoint({0.f, 0.f});
}

Layout* Layout::create() {
    return makeAutoreleased<Layout>();
}

}  // namespace engine::ui
