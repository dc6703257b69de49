// CompleteTimeShow: the numbers panel of the classic result screen. It shows the level
// number, and after a won level the score and the best score; one time in three it also
// shows how many players the player is ahead of, as a percentage figure.
#pragma once

#include "engine/scene/Layer.h"

namespace engine::ui {
class LabelBMFont;
class TouchGroup;
}  // namespace engine::ui

class CompleteTimeShow : public engine::Layer {
public:
    static CompleteTimeShow* create();
    const char* typeName() const override { return "CompleteTimeShow"; }
    bool init();

    // 1.6 s after set-up when the draw chose it: the percentage figure.
    void ShowBeyondNum(float dt);
    // The figure for a level index and a count of gold medals.
    static int BeyondFigure(int levelIndex, int goldMedals);
    // The level line ("Level" and the number), which belongs to the screen's header.
    template <class F>
    void ForEachHeaderNode(F&& f) {
        f(m_pLevelWord);
        f(m_pLevelNum);
    }

    engine::ui::TouchGroup* m_pWidgetLayer = nullptr;
    engine::ui::LabelBMFont* m_pBeyondLabel = nullptr;  // the percentage, once shown
    engine::Node* m_pLevelWord = nullptr;
    engine::Node* m_pLevelNum = nullptr;
    int m_nScore = 0;
    int m_nLevel = 0;
    int m_nBest = 0;
    int m_nBeyondDraw = 0;

    CompleteTimeShow() = default;
};
