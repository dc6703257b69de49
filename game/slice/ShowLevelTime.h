// ShowLevelTime: the slice board's head-up display. It shows the level number (from the
// third level on), the moves left, and beside a standing bomb or green peach the strokes
// or seconds left before it goes off. The board tells it each change; it keeps the two
// countdowns itself and the board asks for them.
#pragma once

#include "engine/scene/Layer.h"

namespace engine::ui {
class LabelBMFont;
class TouchGroup;
}  // namespace engine::ui

class ShowLevelTime : public engine::Layer {
public:
    // Autoreleased; null when the layer cannot be set up.
    static ShowLevelTime* create();
    const char* typeName() const override { return "ShowLevelTime"; }
    bool init();

    // A bomb with countdown n stands at (x, y): its label appears beside it.
    void SetMoveTime(int n, float x, float y);
    // The bomb flies to (x, y) in `seconds`: its countdown goes with it; it goes off: the
    // countdown goes.
    void FollowBomb(float x, float y, float seconds);
    void HideBombCount();
    // One stroke: the bomb counts down; at 0 its label goes.
    void UpdateMoveTime();
    int GetLastMove() const;
    void UpdateLimitMove(int n);
    // flag != 0: a green peach at (x, y) shows 3; flag 0 hides the label.
    void SetSmokeTime(int flag, float x, float y);
    void UpdateSmokeTime();
    // The green peach's countdown (its label goes at 0).
    int GetSmokeTime();

    engine::ui::TouchGroup* m_pWidgetLayer = nullptr;
    engine::ui::LabelBMFont* m_pBombLabel = nullptr;
    engine::ui::LabelBMFont* m_pSmokeLabel = nullptr;
    engine::ui::LabelBMFont* m_pMovesLabel = nullptr;
    engine::ui::LabelBMFont* m_pLevelLabel = nullptr;
    int m_nBombCount = 0;
    int m_nSmokeCount = 0;
    int m_nLimitNum = 0;
    int m_nLevelNum = 0;

    ShowLevelTime() = default;
};
