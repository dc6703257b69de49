/*
 * Shows the level's targets on a panel, flies them to their places on the board, then slides away
 * and starts play. init() builds the panel and schedules the flight; a touch or the back key
 * starts it sooner. SpecialToolCallBack launches the pictures and counts, each landing calls
 * FlyToTarget, and the first landing starts the exit that ends in RemoveItself. m_nState orders
 * all this and only moves forward: -1 while waiting, 0 in flight, 1 while leaving.
 */
#include "game/screens/TargetShowLayer.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TouchGroup.h"
#include "game/screens/PopupBoard.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"

TargetShowLayer* TargetShowLayer::create() {
    auto* layer = engine::makeAutoreleased<TargetShowLayer>();
    return layer->init() ? layer : nullptr;
}

// The caption is a child of the label, so it scales and flies with it: at the 0.8 scale init()
// sets, the offset of 31 comes to 24.8. Without a label or picture the caption is simply left out.
void TargetShowLayer::AddScoreWords(engine::Node* label) {
    if (!label) return;
    engine::Sprite* words = engine::ui::createPicture("Target_ScoreTxt.png");
    if (!words) return;
    // A widget places its children from its anchor point, the middle of the digits; these
    // are the label's units, scaled with it.
    words->setPosition(0.f, 31.f);
    label->addChild(words);
}

// Kinds 7 to 9 reuse the first fruit pictures: 7 gives Fruit1, 8 gives Fruit2, 9 gives Fruit3.
// Kind 6 must skip the remainder, which would make it 0. An unlisted kind gives an empty name,
// which init() takes as no picture.
std::string TargetShowLayer::IconOfKind(int kind) {
    if (kind >= 1 && kind <= 9) return "Fruit" + std::to_string(kind > 6 ? kind % 6 : kind) + ".png";
    if (kind == 20) return "ice_cube.png";
    if (kind == 15) return "Game_Key_Gold.png";
    if (kind == 16) return "Target_Stick.png";
    return "";
}

bool TargetShowLayer::init() {
    m_nState = -1;
    if (engine::Sprite* panel = engine::ui::createPicture("Game_TargetPanel.png")) {
        panel->setPosition(240.f, 450.f);
        addChild(panel, -2);
    }
    m_pContainer = engine::ui::TouchGroup::create();
    addChild(m_pContainer);

    const LevelData data = GlobalStatic::instance()->GetCurrentLevelData();
    // The record holds four targets at most; a count beyond that shows the four.
    m_nTargets =
        data.nTargetCount < 0 ? 0 : (data.nTargetCount > kMaxTargets ? kMaxTargets : data.nTargetCount);
    m_nScoreTarget = data.bScoreTarget;
    // Centres the row on x = 240, with items at x0 + 40 and 70 apart. One target stands at 240,
    // two at 205 and 275, four at 135, 205, 275 and 345.
    const float x0 = 235.f - 35.f * static_cast<float>(m_nTargets);
    const float y = 440.f;
    auto destOf = [&data](int k) {
        return engine::Vec2{static_cast<float>(data.nTargetPos[k][0]),
                            static_cast<float>(data.nTargetPos[k][1])};
    };

    // A score target fills slot 0 only and has a label but no picture; its number is the score to
    // reach.
    if (m_nScoreTarget == 1) {
        auto* label =
            engine::ui::LabelBMFont::create(std::to_string(data.nTargetNum[0]), "Game_Font_StepNum.fnt");
        label->setScale(0.8f);
        label->setPosition(x0 + 40.f, y);
        AddScoreWords(label);
        m_pContainer->addWidget(label);
        m_pTargetNumLabel[0] = label;
        m_ptTargetDest[0] = destOf(0);
    } else {
        for (int k = 0; k < m_nTargets; ++k) {
            const engine::Vec2 at{x0 + 40.f + 70.f * static_cast<float>(k), y};
            const std::string icon = IconOfKind(data.nTargetKind[k]);
            // A null sprite is allowed: the count is still shown and flies alone.
            engine::Sprite* sprite = icon.empty() ? nullptr : engine::ui::createPicture(icon);
            if (sprite) {
                sprite->setPosition(at);
                m_pContainer->addChild(sprite, -2, k);
            }
            m_pTargetIcon[k] = sprite;
            auto* label = engine::ui::LabelBMFont::create(std::to_string(data.nTargetNum[k]),
                                                          "StartGame_Fnt_TargetNum.fnt");
            // The count stands under its picture: on the picture's corner a two-digit count
            // covered the fruit and ran into the next picture of a full row.
            label->setPosition(at.x, at.y - kCountBelow);
            m_pContainer->addWidget(label);
            m_pTargetNumLabel[k] = label;
            m_ptTargetDest[k] = destOf(k);
        }
    }

    SoundManager::instance()->PlaySoundEffect("Music/BoardSlide.mp3");
    // The name is what onTouchesBegan uses to cancel the timer when the player does not wait the
    // 1.8 seconds.
    scheduleOnce([this](float dt) { TargetFlyStart(dt); }, 1.8f, "TargetFlyStart");
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void TargetShowLayer::TargetFlyStart(float) {
    SpecialToolCallBack(nullptr);
}

void TargetShowLayer::onTouchesBegan(const std::vector<engine::Touch*>&) {
    if (m_nState != -1) return;
    unschedule("TargetFlyStart");
    SpecialToolCallBack(nullptr);
}

void TargetShowLayer::onKeyBackClicked() {
    if (!isVisible()) return;
    // The touch list is never read, so an empty one lets the key act as a touch.
    onTouchesBegan({});
}

namespace {

// Moves the node from where it stands to dest in 0.7 seconds, then reports that node to the popup.
// dest is in the coordinates of the node's parent.
engine::FiniteTimeAction* FlyTo(engine::Node* node, engine::Vec2 dest, TargetShowLayer* popup) {
    auto* path = engine::CardinalSplineTo::create(0.7f, {node->getPosition(), dest}, 0.3f);
    return engine::Sequence::create(
        {engine::EaseOut::create(path, 1.f),
         engine::CallFuncN::create([popup](engine::Node* n) { popup->FlyToTarget(n); })});
}

}  // namespace

void TargetShowLayer::SpecialToolCallBack(engine::Ref*) {
    // The timer, a touch and the back key all lead here; only the first gets through, so nothing
    // is launched twice.
    if (m_nState != -1) return;
    m_nState = 0;
    int flying = 0;
    for (int k = 0; k < kMaxTargets; ++k) {
        if (engine::Sprite* icon = m_pTargetIcon[k]) {
            icon->runAction(FlyTo(icon, m_ptTargetDest[k], this));
            ++flying;
        }
        if (engine::ui::LabelBMFont* label = m_pTargetNumLabel[k]) {
            // Keeps the count clear of its picture on landing: for a target at (100, 700) the
            // picture lands there and the count at (110, 680). A count without a picture lands at
            // (110, 700).
            const engine::Vec2 offset =
                m_pTargetIcon[k] ? engine::Vec2{10.f, -20.f} : engine::Vec2{10.f, 0.f};
            label->runAction(FlyTo(label, m_ptTargetDest[k] + offset, this));
            ++flying;
        }
    }
    // A level with nothing to show still has to start: leave as if something arrived.
    if (flying == 0) FlyToTarget(nullptr);
}

void TargetShowLayer::FlyToTarget(engine::Node* node) {
    // Only the first landing starts the exit; later ones just remove their node.
    if (m_nState == 0) {
        m_nState = 1;
        SoundManager::instance()->PlaySoundEffect("Music/TargetShow.mp3");
        if (PopupBoard* board = BoardUnder(this)) board->TargetShowOut();
        // The exit takes 0.9 seconds: a pause of 0.4, a dip of 50, then 600 up and out. All
        // flights start together and last equally long, so the pause lets the rest land before the
        // layer moves.
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.4f), engine::MoveBy::create(0.2f, {0.f, -50.f}),
             engine::MoveBy::create(0.3f, {0.f, 600.f}),
             engine::CallFuncN::create([this](engine::Node* n) { RemoveItself(n); })}));
    }
    if (node) {
        // The slot is cleared before the node is removed, so no array keeps a pointer to a node
        // that may be gone.
        for (int k = 0; k < kMaxTargets; ++k) {
            if (m_pTargetIcon[k] == node) m_pTargetIcon[k] = nullptr;
            if (m_pTargetNumLabel[k] == node) m_pTargetNumLabel[k] = nullptr;
        }
        node->removeFromParent();
    }
}

void TargetShowLayer::RemoveItself(engine::Node*) {
    // The board is looked up while this layer is still attached. Removal comes last, since it may
    // release the layer and no member may be used after it.
    if (PopupBoard* board = BoardUnder(this)) board->StartPlayGame();
    removeFromParent();
}
