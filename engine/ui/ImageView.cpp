/*
 * Wraps one sprite as an own child and sizes the widget to it, replacing the sprite on each load.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"

namespace engine::ui {

ImageView* ImageView::create() {
    return makeAutoreleased<ImageView>();
}

ImageView* ImageView::create(const std::string& image) {
    ImageView* v = create();
    v->loadTexture(image);
    return v;
}

void ImageView::loadTexture(const std::string& image) {
    if (m_sprite) removeOwnChild(m_sprite);
    m_sprite = createPicture(image);
    if (!m_sprite) {
        // A failed load also drops the old picture's size, so the empty view covers no area.
        setContentSize({});
        return;
    }
    // Anchored at the corner, the sprite fills the widget's rectangle once its size is copied
    // below.
    m_sprite->setAnchorPoint({0.f, 0.f});
    m_sprite->setPosition(0.f, 0.f);
    addOwnChild(m_sprite, -1);
    setContentSize(m_sprite->getContentSize());
}

const std::string& ImageView::getImageName() const {
    static const std::string kNone;
    return m_sprite ? m_sprite->getImageName() : kNone;
}

void ImageView::describe(NodeInfo& info) const {
    Widget::describe(info);
    info.image = getImageName();
}

}  // namespace engine::ui
