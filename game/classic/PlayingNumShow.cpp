/*
 * Draws the numbers over a classic board as bitmap-font labels in one widget layer. Setup copies
 * the level record and the move allowance out of GlobalStatic, so the board has to store both
 * there before calling create(). Target numbers are then added at scale 0 and stay hidden until
 * TargetNumShowOut reveals them. After that the update methods rewrite the labels: score and moves
 * arrive as changes added to local totals, while a target arrives as its remaining count.
 */
#include "game/classic/PlayingNumShow.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/TouchGroup.h"
#include "game/screens/TargetShowLayer.h"
#include "game/shell/GlobalStatic.h"

namespace {

std::string Num(int n) {
    return std::to_string(n);
}

// Up to 1.1 and back in `half` seconds each way.
engine::ActionInterval* Pulse(float half, float up, float rest) {
    // The peak is the `up` argument; a half of 0.2 makes a pulse of 0.4 s in total.
    return engine::Sequence::create({engine::ScaleTo::create(half, up), engine::ScaleTo::create(half, rest)});
}

}  // namespace

PlayingNumShow* PlayingNumShow::create() {
    auto* layer = engine::makeAutoreleased<PlayingNumShow>();
    return layer->init() ? layer : nullptr;
}

bool PlayingNumShow::init() {
    m_pWidgetLayer = engine::ui::TouchGroup::create();
    addChild(m_pWidgetLayer);

    GlobalStatic* gs = GlobalStatic::instance();
    m_nLevel = gs->GetCurrentLevel();
    m_levelData = gs->GetCurrentLevelData();

    // The level index counts from 0, so index 0 is shown as 1.
    m_pLevelLabel = engine::ui::LabelBMFont::create(Num(m_nLevel + 1), "PlayLevelFont.fnt");
    m_pLevelLabel->setPosition(424.f, 750.f);
    m_pLevelLabel->setScale(1.4f);
    m_pWidgetLayer->addWidget(m_pLevelLabel);

    m_nScore = 0;
    m_pScoreLabel = engine::ui::LabelBMFont::create("0", "Game_Font_ScoreNum.fnt");
    m_pScoreLabel->setScale(0.7f);
    m_pScoreLabel->setPosition(320.f, 760.f);
    m_pWidgetLayer->addWidget(m_pScoreLabel);

    m_nMoves = gs->GetLimitMoves();
    m_pMovesLabel = engine::ui::LabelBMFont::create(Num(m_nMoves), "Game_Fnt_NewMove.fnt");
    m_pMovesLabel->setPosition(88.f, 716.f);
    m_pWidgetLayer->addWidget(m_pMovesLabel);

    m_nTargetLabelCount = 0;
    return true;
}

void PlayingNumShow::InitTargetLabel(int index, engine::Vec2 iconPos, int count) {
    ++m_nTargetLabelCount;
    if (index < 0 || index > 2) return;
    const bool score = index == 0 && m_levelData.bScoreTarget != 0;
    // The score number is wider and sits up beside where the icons would be.
    engine::Vec2 pos = score ? engine::Vec2{iconPos.x + 8.f, iconPos.y - 2.f}
                             : engine::Vec2{iconPos.x + 16.f, iconPos.y - 14.f};
    auto* label = engine::ui::LabelBMFont::create(
        Num(count), score ? "Game_Font_StepNum.fnt" : "StartGame_Fnt_TargetNum.fnt");
    label->setPosition(pos);
    label->setScale(0.f);
    if (score) TargetShowLayer::AddScoreWords(label);
    m_pWidgetLayer->addWidget(label);
    m_pTargetLabel[index] = label;
}

void PlayingNumShow::TargetNumShowOut() {
    // The count also includes indexes that got no label, so a level with four targets gives 4; the
    // second bound keeps the loop inside the three slots.
    for (int i = 0; i < m_nTargetLabelCount && i < 3; ++i) {
        engine::ui::LabelBMFont* label = m_pTargetLabel[i];
        if (!label) continue;
        const bool score = i == 0 && m_levelData.bScoreTarget != 0;
        const float rest = score ? 0.7f : 0.8f;
        // The label must leave scale 0 here, and starting at the resting scale lets the pulse end
        // where it began.
        label->setScale(rest);
        label->runAction(Pulse(0.2f, score ? 0.8f : 1.0f, rest));
    }
}

void PlayingNumShow::UpdateScoreLabel(int delta) {
    m_nScore += delta;
    if (m_pScoreLabel) m_pScoreLabel->setText(Num(m_nScore));
}

void PlayingNumShow::UpdateTargetLabel(int index, int remaining) {
    if (index < 0 || index > 2) return;
    engine::ui::LabelBMFont* label = m_pTargetLabel[index];
    if (!label) return;
    // The tick takes the label's place, and scale 0 hides the number under it. TargetUpdate stops
    // calling once its count is 0, so it brings one tick per target.
    if (remaining < 1) {
        auto* tick = engine::ui::ImageView::create("KX_Game_Tick.png");
        tick->setPosition(label->getPosition());
        tick->setScale(0.9f);
        m_pWidgetLayer->addWidget(tick);
        label->setScale(0.f);
    }
    label->setText(Num(remaining));
}

void PlayingNumShow::UpdateLimitMove(int delta) {
    m_nMoves = m_nMoves + delta > 0 ? m_nMoves + delta : 0;
    if (!m_pMovesLabel) return;
    m_pMovesLabel->setText(Num(m_nMoves));
    if (m_nMoves == 0) {
        // The endless pulse begun at one move left may still be running; without this stop, two
        // would drive the same scale.
        m_pMovesLabel->stopAllActions();
        m_pMovesLabel->runAction(engine::RepeatForever::create(Pulse(1.0f, 1.1f, 1.0f)));
    } else if (m_nMoves == 1) {
        m_pMovesLabel->runAction(engine::RepeatForever::create(Pulse(1.0f, 1.1f, 1.0f)));
    } else {
        m_pMovesLabel->runAction(Pulse(0.2f, 1.1f, 1.0f));
    }
}
