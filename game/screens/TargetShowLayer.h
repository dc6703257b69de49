// TargetShowLayer: the target popup that opens every classic level. It shows the level's
// targets on a panel (fruit, ice, key and stick icons with their counts, or the score to
// reach), flies each icon and number to its place on the board's target bar, and starts
// play as it leaves, about 3.4 s after it was made (a touch starts the flight at once). A
// child of the board, tag 102.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Ref;
class Sprite;
class Touch;
namespace ui {
class LabelBMFont;
class TouchGroup;
}  // namespace ui
}  // namespace engine

class TargetShowLayer : public engine::Layer {
public:
    static TargetShowLayer* create();
    // A score target's number alone reads as nothing: the words "Target score" hang above
    // it as a child of the label, so they pulse and fly with it (the popup and the HUD).
    static void AddScoreWords(engine::Node* label);
    const char* typeName() const override { return "TargetShowLayer"; }
    bool init();

    // 1.8 s after set-up: the icons start flying.
    void TargetFlyStart(float dt);
    // A finger on the screen while the targets wait sends them on their way at once: the
    // player who wants to play is not kept waiting, and sees the touch was taken.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    // The back key does what a touch does; hidden under the pause, the popup ignores it.
    void onKeyBackClicked() override;
    void SpecialToolCallBack(engine::Ref* sender);
    // End of one icon's or number's flight; the first arrival starts the popup's exit.
    void FlyToTarget(engine::Node* node);
    // End of the exit: play starts on the board, the popup goes.
    void RemoveItself(engine::Node* node);

    // The panel picture of a target kind (fruit kinds above 6 show kinds 1 to 3).
    static std::string IconOfKind(int kind);

    static constexpr int kMaxTargets = 4;
    // How far under its picture's middle a count's middle stands on the panel.
    static constexpr float kCountBelow = 54.f;
    int m_nState = -1;  // -1 shown, 0 icons flying, 1 leaving
    int m_nTargets = 0;
    int m_nScoreTarget = 0;
    engine::ui::TouchGroup* m_pContainer = nullptr;
    engine::Sprite* m_pTargetIcon[kMaxTargets] = {nullptr, nullptr, nullptr, nullptr};
    engine::Vec2 m_ptTargetDest[kMaxTargets];
    engine::ui::LabelBMFont* m_pTargetNumLabel[kMaxTargets] = {nullptr, nullptr, nullptr, nullptr};

    TargetShowLayer() = default;
};
