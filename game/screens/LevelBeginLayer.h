// LevelBeginLayer: the gift popup that opens a classic level (level 4 on) when the host
// offers a gift ad. It shows the level number and the record, lets the player open one
// gift (a special fruit placed when play starts) and leads on to the target popup, or
// back to the level select. A child of the board, tag 102.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Armature;
class MenuItemImage;
class Ref;
class Sprite;
namespace ui {
class LabelBMFont;
}
}  // namespace engine

class LevelBeginLayer : public engine::Layer {
public:
    static LevelBeginLayer* create();
    const char* typeName() const override { return "LevelBeginLayer"; }
    bool init();
    // The back key is the close button (the level select).
    void onKeyBackClicked() override;

    // The play button: the popup leaves upwards and hands over to the target popup.
    void SpecialToolCallBack(engine::Ref* sender);
    // The close button: the level is abandoned for the level select.
    void ReturnToLevelChoose(engine::Ref* sender);
    // The gift: one touch opens it and stores the gift type.
    void ShowGiftAds(engine::Ref* sender);
    // End of the leaving move: the board's target popup, then the popup goes.
    void RemoveItself(engine::Node* node);

    int m_nState = -1;  // -1 waiting for the player, 0 leaving
    engine::Sprite* m_pBlackMask = nullptr;
    engine::ui::LabelBMFont* m_pLevelLabel = nullptr;
    engine::Armature* m_pGiftAnim = nullptr;
    engine::MenuItemImage* m_pGiftItem = nullptr;

    LevelBeginLayer() = default;
};
