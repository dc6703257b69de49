/*
 * An empty name gives nullptr before any lookup; a loaded frame wins over a file of the same name.
 */
#include "engine/ui/Picture.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine::ui {

Sprite* createPicture(const std::string& name) {
    if (name.empty()) return nullptr;
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return Sprite::createWithSpriteFrameName(name);
    return Sprite::create(name);
}

}  // namespace engine::ui
