// BaseLayer: the layer the slice board is made on. It puts up the background, follows the
// first finger down with the blade trail (BlastBase), ticks the trail every 0.01 s and
// draws it as its own content: above its children of negative z (the fruit) and below
// those of z 0 and above (the display).
#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "game/slice/BlastBase.h"

class BaseLayer : public engine::Layer {
public:
    const char* typeName() const override { return "BaseLayer"; }

    // False when the background cannot be made (touches and the tick are set up anyway).
    bool init();

    // The trail's part of each event; a derived layer calls these first, then handles the
    // touches itself.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    // A cancelled first finger (the window lost focus) ends the band as a lift does.
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;

    // Only the first finger down (id 0) draws the band.
    void touchBegan(engine::Touch* touch);
    void touchMoved(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    void BlastScheduleSelect(float dt);

    void draw(engine::Renderer& renderer, const engine::AffineTransform& world) override;

    BlastBase m_blast;

protected:
    BaseLayer() = default;
};
