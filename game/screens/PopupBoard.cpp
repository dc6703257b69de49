/*
 * Casts a popup's parent to PopupBoard, giving null for a null popup.
 */
#include "game/screens/PopupBoard.h"

#include "engine/scene/Node.h"

PopupBoard* BoardUnder(engine::Node* popup) {
    return popup ? dynamic_cast<PopupBoard*>(popup->getParent()) : nullptr;
}
