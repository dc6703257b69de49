// CompleteNumShow: the numbers on the slice result screen. A won level shows its number; a
// lost one the chances left in the run. Below them the best level ever won, and when a run
// ends at a new best the "new record" badge with a burst of petals.
#pragma once

#include "engine/scene/Layer.h"

namespace engine::ui {
class LabelBMFont;
class TouchGroup;
}  // namespace engine::ui

class CompleteNumShow : public engine::Layer {
public:
    // Autoreleased; null when the layer cannot be set up.
    static CompleteNumShow* create();
    const char* typeName() const override { return "CompleteNumShow"; }
    bool init();

    // The chances label shows n (a lost level only: a won one has no chances label); with
    // a chance again the run is no longer over and its line goes.
    void ShowGameChance(int n);
    void ShowFlowerFlow(float dt);

    engine::ui::TouchGroup* m_pWidgetLayer = nullptr;
    int m_nLevelNum = 0;
    int m_nBest = 0;
    int m_nTotal = 0;
    engine::ui::LabelBMFont* m_pChanceLabel = nullptr;
    // A lost level: why (one line), and when the run is over, that it starts again.
    engine::Node* m_pCauseLine = nullptr;
    engine::Node* m_pRunLine = nullptr;
    engine::Node* m_pBadge = nullptr;

    CompleteNumShow() = default;
};
