// ImageView: a widget that shows one picture (sprite frame or file, see Picture.h); its
// size is the picture's. Not touchable unless told to.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& image);
    const char* typeName() const override { return "ImageView"; }
    void describe(NodeInfo& info) const override;

    // A name that cannot be loaded leaves the view empty (one log line).
    void loadTexture(const std::string& image);
    const std::string& getImageName() const;
    Sprite* getSprite() const { return m_sprite; }

private:
    Sprite* m_sprite = nullptr;  // child
};

}  // namespace engine::ui
