// The specials of the slice board: the timers the set-up schedules from the fourth level
// on, the effects of a cut special, and the bomb going off (which ends the level).
//
// The timers and the cut specials' effects are hooks for the specials' own work: they are
// scheduled and called where the level runs them, and change nothing yet. Each one, once it
// does something, starts with `if (m_bLevelOver) return;`: a decided level takes no more
// changes, and its loss paths go through LevelLost (or, for the bomb, FinishLevel), which
// record the outcome once.
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/StringFormat.h"
#include "engine/scene/Sprite.h"
#include "game/screens/ShakeAction.h"
#include "game/shell/SoundManager.h"
#include "game/slice/PlayingGameScene.h"
#include "game/slice/SliceRules.h"
#include "game/slice/SliceTags.h"

using engine::Node;
using engine::Vec2;
using namespace zm::slice;

namespace {

constexpr Vec2 kBombStage{240.f, 440.f};
constexpr float kRayInterval = 0.08f;

}  // namespace

// ---------------------------------------------------------------------------------------
// Timers (hooks)

void PlayingGameScene::Special_Fruit_Control(float) {}

void PlayingGameScene::Fruit_Change_Control(float) {}

void PlayingGameScene::FruitAddSch(float) {}

void PlayingGameScene::SmokeTimeGoUpdate(float) {}

// ---------------------------------------------------------------------------------------
// A cut special's effect (hooks)

void PlayingGameScene::TipPicFade(Vec2, FruitData) {}

void PlayingGameScene::SpecialFreezeCallBack() {}

void PlayingGameScene::SpecialCutALLCallBack(FruitData) {}

void PlayingGameScene::SpecialTaoCallBack(FruitData) {}

// ---------------------------------------------------------------------------------------
// The bomb goes off

void PlayingGameScene::BombBowOut(Node* bomb) {
    setTouchEnabled(false);
    SoundManager::instance()->PlaySoundEffect("Music1/Special_BombOut.mp3");
    if (!bomb) {
        BombBowOutOver(nullptr);
        return;
    }
    bomb->setScale(2.5f);
    bomb->setPosition(kBombStage);
    reorderChild(bomb, kExplodingBombZ);
    ShakeAction* shake = ShakeAction::create(1.3f, 20.f);
    auto* over = engine::CallFuncN::create([this](Node* b) { BombBowOutOver(b); });
    if (shake)
        bomb->runAction(engine::Sequence::create({shake, over}));
    else
        bomb->runAction(over);
    schedule([this](float dt) { BombOutLineEmitter(dt); }, kRayInterval, "BombOutLineEmitter");
}

void PlayingGameScene::BombOutLineEmitter(float) {
    const long a = engine::Random();
    const int b = DrawMod(engine::Random(), 3) + 1;
    // A picture file, not a sheet frame.
    engine::Sprite* ray = engine::Sprite::create(engine::format("shin%d.png", b));
    if (!ray) return;
    ray->setAnchorPoint({0.f, 0.5f});
    ray->setPosition(kBombStage);
    ray->setRotation(static_cast<float>(DrawMod(a, 360)));
    addChild(ray, kBombRayZ);
}

void PlayingGameScene::BombBowOutOver(Node*) {
    m_nBombTag = -1;
    FinishLevel(0);
}
