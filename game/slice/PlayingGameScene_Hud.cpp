// What the board shows around the play and how a level ends: the target bar, the first
// level's tutorial (a banner and a finger gliding over the fruit), and the single way out
// of a level to the result screen.
#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"
#include "game/host/HostBridge.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SceneFlow.h"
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
    if (DecideLevel()) FinishLevel(3);
}

void PlayingGameScene::LevelLost() {
    if (DecideLevel()) FinishLevel(0);
}

void PlayingGameScene::FinishLevel(int chanceCode) {
    if (m_bLevelFinished) return;
    m_bLevelFinished = 1;
    m_bLevelOver = 1;
    GlobalData::instance()->SetPlayChance(chanceCode);
    TransToGameOver(0.f);
}

void PlayingGameScene::TransToGameOver(float) {
    if (m_bLeaving) return;
    m_bLeaving = 1;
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
