// What the board shows around the play and how a level ends: the target bar, the first
// level's tutorial (a banner and a finger gliding over the fruit), and the single way out
// of a level to the result screen.
#include <algorithm>
#include <utility>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"
#include "game/host/HostBridge.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SceneFlow.h"
#include "game/shell/SoundManager.h"
#include "game/slice/CompleteGameLayer.h"
#include "game/slice/GlobalData.h"
#include "game/slice/PlayingGameScene.h"
#include "game/slice/SliceRules.h"
#include "game/slice/SliceTags.h"

using engine::Node;
using engine::Vec2;
using namespace zm::slice;

namespace {

constexpr float kLeaveFade = 0.3f;
constexpr const char* kLossFont = "level.fnt";
// A word higher than this would sit on the moves counter.
constexpr float kHighestWordY = 565.f;
constexpr float kFirstFingerDelay = 1.4f;
constexpr float kNextFingerDelay = 2.0f;
constexpr float kFingerGlide = 1.8f;

// The arrow that points at the targets in the first two levels: to and fro for ever.
void Sway(Node* arrow, float distance) {
    arrow->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveBy::create(1.0f, Vec2{distance, 0.f}),
                                  engine::MoveBy::create(1.0f, Vec2{-distance, 0.f})})));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The target bar

void PlayingGameScene::Init_LevelTarget_Positon() {
    const auto vis = engine::Director::getInstance()->getVisibleSize();
    const float W = vis.width, H = vis.height;
    m_nTargetCount = static_cast<int>(m_vecTarget.size());
    Vec2 P{W * 0.5f - 20.f * static_cast<float>(m_nTargetCount), H * 6.f / 7.f - 10.f};
    auto add = [this](const char* name, Vec2 at, int z) {
        engine::Sprite* s = name ? engine::ui::createPicture(name) : nullptr;
        if (s) {
            s->setPosition(at);
            addChild(s, z);
        }
        return s;
    };
    auto arrow = [this](Vec2 at, float sway) {
        engine::Sprite* a = engine::ui::createPicture("jiantou.png");
        if (!a) return;
        a->setPosition(at.x - a->getContentSize().width / 2, at.y);
        addChild(a, kTargetArrowZ, kTargetArrowTag);
        Sway(a, sway);
    };
    const bool teach = m_nLevel <= 1;
    if (m_nTargetCount == 1 && m_vecTarget[0] > kLastFruit) {
        // One colour or "everything": its own picture says it, centred.
        P.x = W * 0.5f;
        engine::Sprite* pic = add(TargetPicture(m_vecTarget[0]), P, kTargetBarZ);
        const float half = pic ? pic->getContentSize().width / 2 : 0.f;
        if (teach) arrow(Vec2{P.x - half - 20.f, P.y}, 20.f);
        return;
    }
    engine::Sprite* header = add("wenzi_clear.png", P, kTargetBarZ);
    const float half = header ? header->getContentSize().width / 2 : 0.f;
    for (int i = 0; i < m_nTargetCount; ++i) {
        // A colour code among several shows its colour's picture: the bar has no better one.
        if (engine::Sprite* s = add(TargetPicture(m_vecTarget[static_cast<size_t>(i)]),
                                    Vec2{P.x + half + 50.f * static_cast<float>(i) + 30.f, P.y}, kTargetBarZ))
            s->setScale(0.7f);
    }
    if (teach) arrow(Vec2{P.x - half - 40.f, P.y}, 40.f);
}

// ---------------------------------------------------------------------------------------
// The first level's tutorial

void PlayingGameScene::Show_Tips_Finger() {
    if (engine::Sprite* banner = engine::ui::createPicture("CLEARTAGET.png")) {
        banner->setPosition(240.f, 550.f);
        banner->setScale(0.f);
        addChild(banner, kBannerZ);
        banner->runAction(engine::ScaleTo::create(0.6f, 1.0f));
    }
    schedule([this](float dt) { Finger_Sch(dt); }, kFirstFingerDelay, "Finger_Sch");
}

void PlayingGameScene::Finger_Sch(float) {
    unschedule("Finger_Sch");
    if (m_bLevelOver) return;
    std::vector<Vec2> path;
    for (int tag : TutorialPathTags([this](int t) { return getChildByTag(t) != nullptr; }))
        path.push_back(getChildByTag(tag)->getPosition());
    // A glide needs somewhere to go: with one fruit or none there is nothing to show.
    if (path.size() < 2) return;
    engine::Sprite* finger = engine::ui::createPicture("finger.png");
    if (!finger) return;
    finger->setAnchorPoint({0.f, 1.f});
    finger->setPosition(path.front());
    addChild(finger, kTutorialFingerZ, kTutorialFingerTag);
    finger->runAction(
        engine::Sequence::create({engine::CardinalSplineTo::create(kFingerGlide, path, kTutorialGlideTension),
                                  engine::CallFuncN::create([this](Node* f) { FigerRemoveItself(f); })}));
}

void PlayingGameScene::FigerRemoveItself(Node* finger) {
    RemoveItself(finger);
    if (m_bLevelOver) return;
    schedule([this](float dt) { Finger_Sch(dt); }, kNextFingerDelay, "Finger_Sch");
}

// ---------------------------------------------------------------------------------------
// The end of the level

bool PlayingGameScene::DecideLevel() {
    if (m_bLevelOver) return false;
    m_bLevelOver = 1;
    unschedule("Check_Fruit_Cut");
    return true;
}

void PlayingGameScene::LevelWon() {
    if (!DecideLevel()) return;
    SoundManager::instance()->PlaySoundEffect("Music/GameWin.mp3");
    FinishLevel(3);
}

void PlayingGameScene::LevelLost(LossCause cause, Vec2 at, bool mark) {
    if (!DecideLevel()) return;
    GlobalData::instance()->SetLossCause(static_cast<int>(cause));
    if (mark) ShowLossMark(cause, at);
    FinishLevel(0, kLossHold);
}

void PlayingGameScene::FinishLevel(int chanceCode, float hold) {
    if (m_bLevelFinished) return;
    m_bLevelFinished = 1;
    m_bLevelOver = 1;
    GlobalData* gd = GlobalData::instance();
    if (chanceCode != 0) gd->SetLossCause(0);
    // Recorded at once: closing the app while the cause shows does not undo the loss.
    gd->SetPlayChance(chanceCode);
    if (hold <= 0.f) {
        TransToGameOver(0.f);
        return;
    }
    // The game stops here; a slowed spell must not stretch the wait.
    engine::Director::getInstance()->setTimeScale(1.0f);
    m_bHolding = 1;
    scheduleOnce([this](float dt) { TransToGameOver(dt); }, hold, "TransToGameOver");
}

void PlayingGameScene::ShowLossMark(LossCause cause, Vec2 at) {
    const char* word = LossWord(cause);
    if (cause == LossCause::WrongFruit || cause == LossCause::UnwantedCutAll) {
        // A red cross over what should not have been cut.
        engine::DrawNode* cross = engine::DrawNode::create();
        const engine::Color4F red{0.93f, 0.12f, 0.14f, 0.95f};
        const engine::Color4F rim{1.f, 1.f, 1.f, 0.9f};
        for (const auto& [a, b] : {std::pair{Vec2{-22.f, -22.f}, Vec2{22.f, 22.f}},
                                   std::pair{Vec2{-22.f, 22.f}, Vec2{22.f, -22.f}}})
            cross->drawSegment(a, b, 8.f, rim);
        for (const auto& [a, b] : {std::pair{Vec2{-20.f, -20.f}, Vec2{20.f, 20.f}},
                                   std::pair{Vec2{-20.f, 20.f}, Vec2{20.f, -20.f}}})
            cross->drawSegment(a, b, 5.5f, red);
        cross->setPosition(at);
        addChild(cross, kLossMarkZ);
    }
    if (!word) return;
    auto* label = engine::LabelBMFont::create(word, kLossFont, engine::TextHAlignment::Center);
    if (!label) return;
    // Above the mark (below it in the top row, clear of the moves), kept inside the screen
    // whatever the fruit's column.
    const float half = label->getContentSize().width / 2;
    float y = at.y;
    if (cause == LossCause::WrongFruit || cause == LossCause::UnwantedCutAll)
        y = at.y + 50.f > kHighestWordY ? at.y - 50.f : at.y + 50.f;
    label->setPosition(std::clamp(at.x, half + 8.f, 480.f - half - 8.f), y);
    label->setScale(0.3f);
    addChild(label, kLossMarkZ);
    label->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.25f, 1.0f)));
}

void PlayingGameScene::TransToGameOver(float) {
    if (m_bLeaving) return;
    m_bLeaving = 1;
    m_bHolding = 0;
    m_bLevelOver = 1;
    unscheduleAllCallbacks();
    // A level that ends inside a slowed spell must not leave the rest of the game slowed.
    engine::Director::getInstance()->setTimeScale(1.0f);
    GlobalData* gd = GlobalData::instance();
    GlobalStatic* gs = GlobalStatic::instance();
    const int c = gd->GetChance();
    if (c == gd->GetMostTimeOfMode()) {
        gd->SetTotalScore(m_nCarriedScore);
        gs->SetRelifeFlag(true);
    } else if (c == 0 && gs->GetRelifeFlag()) {
        // A host without videos (or without the method) answers 0: no continue offered.
        gs->SetRelifeFlag(zm::host::GetVideoADStatus() == 1);
    }
    SceneFlow::FadeTo(kLeaveFade, CompleteGameLayer::scene(m_strLevelFile));
}
