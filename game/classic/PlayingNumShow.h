// PlayingNumShow: the head-up display of a classic level. A transparent layer over the
// board that shows the level number, the score, the moves left and one number per level
// target. The board tells it every change; it keeps its own copies of the score and the
// moves, so what it shows is always the sum of what it was told. It takes no input.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "game/shell/LevelData.h"

namespace engine::ui {
class LabelBMFont;
class TouchGroup;
}  // namespace engine::ui

class PlayingNumShow : public engine::Layer {
public:
    // Autoreleased; null when the layer cannot be set up.
    static PlayingNumShow* create();
    const char* typeName() const override { return "PlayingNumShow"; }

    bool init();

    // The hidden number of target `index` (0..2) beside its icon at iconPos. Any other
    // index makes nothing but is still counted.
    void InitTargetLabel(int index, engine::Vec2 iconPos, int count);
    // Shows the target numbers with a short pulse, once the target popup has flown.
    void TargetNumShowOut();
    void UpdateScoreLabel(int delta);
    // At 0 the number gives way to a tick.
    void UpdateTargetLabel(int index, int remaining);
    // Negative for spent moves; the moves never go below 0.
    void UpdateLimitMove(int delta);

    engine::ui::TouchGroup* m_pWidgetLayer = nullptr;
    engine::ui::LabelBMFont* m_pMovesLabel = nullptr;
    engine::ui::LabelBMFont* m_pTargetLabel[3] = {nullptr, nullptr, nullptr};
    int m_nMoves = 0;
    int m_nLevel = 0;
    int m_nTargetLabelCount = 0;
    engine::ui::LabelBMFont* m_pScoreLabel = nullptr;
    int m_nScore = 0;
    LevelData m_levelData{};
    engine::ui::LabelBMFont* m_pLevelLabel = nullptr;

    PlayingNumShow() = default;
};
