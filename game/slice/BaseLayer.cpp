/*
 * Puts up the slice board's background and feeds finger 0 to the blade trail in m_blast. Touch
 * events start the band, update its current position or end it. The scheduled tick turns that
 * position into trail points, and draw fills the band from them.
 */
#include "game/slice/BaseLayer.h"

#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Picture.h"
#include "game/slice/GlobalData.h"
#include "game/slice/SliceTags.h"

namespace {

constexpr int kTrailFinger = 0;
// The tick is only a poll: BlastBase checks its own clock on each one, and once the band is drawn
// it adds a point every 0.015 s at the earliest.
constexpr float kTrailTick = 0.01f;
// The board shakes itself (up to 20 pixels for a bomb or a peach), background and all: the
// background reaches that far past the screen's edges so a shake never shows black.
constexpr float kBackgroundOverscan = 1.09f;

// Whole design pixels, as the trail keeps them.
int Pixel(float v) {
    return static_cast<int>(v);
}

}  // namespace

bool BaseLayer::init() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Blast.plist");
    bool ok = true;
    const auto vis = engine::Director::getInstance()->getVisibleSize();
    if (engine::Sprite* bg = engine::ui::createPicture("Gamebg.png")) {
        bg->setPosition(vis.width / 2, vis.height / 2);
        bg->setScale(kBackgroundOverscan);
        addChild(bg, zm::slice::kBackgroundZ, zm::slice::kBackgroundTag);
    } else {
        ok = false;
    }
    // Read once here, so a knife colour changed later in GlobalData does not reach this trail by
    // itself.
    m_blast.m_nKnifeColor = GlobalData::instance()->GetKnifeColor();
    setTouchEnabled(true);
    schedule([this](float dt) { BlastScheduleSelect(dt); }, kTrailTick, "BlastScheduleSelect");
    return ok;
}

void BaseLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* t : touches) {
        // A null entry ends the list; entries after it are not looked at.
        if (!t) break;
        BaseLayer::touchBegan(t);
    }
}

void BaseLayer::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* t : touches) {
        if (!t) break;
        BaseLayer::touchMoved(t);
    }
}

void BaseLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* t : touches) {
        if (!t) break;
        BaseLayer::touchEnded(t);
    }
}

void BaseLayer::onTouchesCancelled(const std::vector<engine::Touch*>& touches) {
    // The qualified call bypasses virtual dispatch: a cancel ends the trail here without running a
    // derived layer's own onTouchesEnded.
    BaseLayer::onTouchesEnded(touches);
}

void BaseLayer::touchBegan(engine::Touch* touch) {
    if (touch->getID() != kTrailFinger) return;
    const engine::Vec2 p = touch->getLocation();
    m_blast.Num2BlastState(0, 0, Pixel(p.x), Pixel(p.y));
}

void BaseLayer::touchMoved(engine::Touch* touch) {
    if (touch->getID() != kTrailFinger) return;
    const engine::Vec2 p = touch->getLocation();
    // Only the latest position is kept. Several moves between two added points leave just the last
    // one, so the spacing of points follows the clock and not the rate of events.
    m_blast.m_nCurX = Pixel(p.x);
    m_blast.m_nCurY = Pixel(p.y);
}

void BaseLayer::touchEnded(engine::Touch* touch) {
    if (touch->getID() != kTrailFinger) return;
    m_blast.Num2BlastState(0, 1, 0, 0);
}

void BaseLayer::BlastScheduleSelect(float) {
    m_blast.TargetBlastFade();
}

void BaseLayer::draw(engine::Renderer& renderer, const engine::AffineTransform& world) {
    m_blast.BlastDraw(renderer, world);
}
