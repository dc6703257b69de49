// The specials of the slice board: the timers the set-up schedules from the fourth level
// on (specials, fruit that change kind, refills, the green peach's smoke), what each cut
// special does (a freeze, a cut-all, a peach, a green peach), the bomb going off, and the
// one-time tips that explain each special.
//
// Timers and action callbacks of a level that has been decided do nothing: the board the
// player lost or won on stays as it was while the scene leaves. A shrink's end checks that
// its sprite is still on the board, since the blade, a cut-all, another shrink's end or the
// smoke may have taken it in the meantime.
#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/StringFormat.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"
#include "game/screens/ShakeAction.h"
#include "game/shell/BoardNodes.h"
#include "game/shell/SoundManager.h"
#include "game/slice/GlobalData.h"
#include "game/slice/PlayingGameScene.h"
#include "game/slice/ShowLevelTime.h"
#include "game/slice/SliceRules.h"
#include "game/slice/SliceSpecials.h"
#include "game/slice/SliceTags.h"

using engine::Node;
using engine::Vec2;
using namespace zm::slice;

namespace {

constexpr Vec2 kBombStage{240.f, 440.f};
constexpr float kRayInterval = 0.08f;
constexpr float kShrinkSeconds = 0.5f;
constexpr float kSpecialGrowSeconds = 0.3f;
constexpr float kFruitGrowSeconds = 0.5f;
constexpr float kTipGrowSeconds = 0.3f;
constexpr float kTipShrinkSeconds = 0.2f;
// The peach's tip points at the moves it adds to: left of "Moves:" (216 wide at x 240).
constexpr Vec2 kPeachArrow{80.f, 624.f};
// Where a tip card's picture stands, in the card.
constexpr Vec2 kTipIconAt{58.f, 55.f};
constexpr float kCutAllSplashSeconds = 3.0f;

void Play(const char* sound) {
    SoundManager::instance()->PlaySoundEffect(sound);
}

long Draw() {
    return engine::Random();
}

// A new sprite of `kind` for cell `tag` at p (whole pixels), grown from nothing.
engine::Sprite* StandNew(Node* board, int kind, int tag, Vec2 p, float growSeconds) {
    engine::Sprite* s = engine::ui::createPicture(KindPicture(kind) ? KindPicture(kind) : "");
    if (!s) return nullptr;
    s->setPosition(static_cast<float>(static_cast<int>(p.x)), static_cast<float>(static_cast<int>(p.y)));
    s->setScale(0.f);
    board->addChild(s, kFruitZ, tag);
    s->runAction(engine::ScaleTo::create(growSeconds, 1.0f));
    return s;
}

FruitData DataOf(int kind, int cube, const Node* s) {
    return FruitData{kind, cube, static_cast<int>(s->getPositionX()), static_cast<int>(s->getPositionY())};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Timers

void PlayingGameScene::Special_Fruit_Control(float) {
    if (m_bLevelOver) return;
    // After the first try, the level's own pace.
    if (m_nSpecialInterval > 0)
        schedule([this](float dt) { Special_Fruit_Control(dt); }, static_cast<float>(m_nSpecialInterval),
                 "Special_Fruit_Control");
    SpecialFruitChangeSch();
}

void PlayingGameScene::SpecialFruitChangeSch() {
    Node* taken = TakeAnEntry();
    if (!taken) return;
    ShrinkThen(taken, [this](Node* n) { SpecialFruitCall(n); });
    // The newest freeze, peach or cut-all goes back to being a fruit.
    if (Node* previous = getChildByTag(m_nSpecialTag))
        ShrinkThen(previous, [this](Node* n) { ChangeFruitCall(n); });
}

Node* PlayingGameScene::TakeAnEntry() {
    for (auto& [serial, entry] : m_mapFruit) {
        Node* s = entry.sprite.get();
        if (TakesEntry(Draw(), s->getTag(), m_nSmokeTag, m_nBombTag)) return s;
    }
    return nullptr;
}

void PlayingGameScene::ShrinkThen(Node* sprite, std::function<void(Node*)> then) {
    sprite->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(kShrinkSeconds, 0.f), engine::CallFuncN::create(std::move(then))}));
}

void PlayingGameScene::Fruit_Change_Control(float) {
    if (m_bLevelOver) return;
    m_nChangeTicks += 1;
    const int n = ChangesForTick(m_nChangeTicks);
    for (int i = 0; i < n; ++i) FruitChangeSch();
}

void PlayingGameScene::FruitChangeSch() {
    if (Node* taken = TakeAnEntry()) ShrinkThen(taken, [this](Node* n) { ChangeFruitCall(n); });
}

void PlayingGameScene::FruitAddSch(float) {
    if (m_bLevelOver) return;
    m_nNewFruitTag = RefillTag(Draw());
    if (!getChildByTag(m_nNewFruitTag)) ChangeFruitCall(nullptr);
}

void PlayingGameScene::SmokeTimeGoUpdate(float) {
    if (m_bLevelOver || !m_pLevelTime) return;
    m_pLevelTime->UpdateSmokeTime();
    if (m_pLevelTime->GetSmokeTime() != 0) return;
    Play("Music1/Special_Smoke.mp3");
    unschedule("SmokeTimeGoUpdate");
    m_pLevelTime->SetSmokeTime(0, 0.f, 0.f);
    Node* peach = getChildByTag(m_nSmokeTag);
    if (peach && m_mapFruit.contains(peach)) {
        const engine::RefPtr<Node> keep(peach);
        shell::AddParticle(this, "SmokeTao.plist", peach->getPosition(), kRewardZ);
        m_mapFruit.erase(peach);
        peach->removeFromParentAndCleanup(true);
    }
    m_nSmokeTag = -1;
}

// ---------------------------------------------------------------------------------------
// The ends of the shrinks

void PlayingGameScene::SpecialFruitCall(Node* sprite) {
    if (m_bLevelOver || !sprite || sprite->getParent() != this || !m_mapFruit.contains(sprite)) return;
    const engine::RefPtr<Node> keep(sprite);
    const Vec2 p = sprite->getPosition();
    const int tag = sprite->getTag();
    m_mapFruit.erase(sprite);
    // With clean-up: a second shrink running on this sprite ends here too.
    sprite->removeFromParentAndCleanup(true);
    m_nSpecialTag = tag;

    const int kind = ChooseSpecial(m_nLevel, Standing{m_nBombTag >= 0, m_nSmokeTag >= 0}, Draw);
    const int cube = SpecialColourGroup(kind);
    if (kind == kGreenPeach || kind == kBomb) {
        // These two never go back to being a fruit.
        (kind == kGreenPeach ? m_nSmokeTag : m_nBombTag) = tag;
        m_nSpecialTag = 0;
    }
    Play("Tip.mp3");
    m_nSpecialKind = kind;
    engine::Sprite* s = StandNew(this, kind, tag, p, kSpecialGrowSeconds);
    if (!s) {
        // Without its picture there is no special: the cell stays empty and nothing counts.
        if (kind == kGreenPeach) m_nSmokeTag = -1;
        if (kind == kBomb) m_nBombTag = -1;
        return;
    }
    const Vec2 at = s->getPosition();
    if (kind == kBomb) {
        shell::AddParticle(s, "BombFrame.plist", Vec2{0.f, s->getContentSize().height - 2.f}, 0);
        if (m_pLevelTime) m_pLevelTime->SetMoveTime(m_nBombMoves, at.x, at.y);
    } else if (kind == kGreenPeach) {
        if (m_pLevelTime) m_pLevelTime->SetSmokeTime(5, at.x, at.y);
        schedule([this](float dt) { SmokeTimeGoUpdate(dt); }, kSmokeEvery, "SmokeTimeGoUpdate");
    }
    m_ptSpecial = at;
    if (GlobalData::instance()->GetIsTipShow(TipIndexOf(kind)) > 0)
        scheduleOnce([this](float dt) { SpecialTipsShow(dt); }, kTipDelay, "SpecialTipsShow");
    m_mapFruit.insert(s, DataOf(kind, cube, s));
}

void PlayingGameScene::ChangeFruitCall(Node* sprite) {
    if (m_bLevelOver) return;
    Vec2 p;
    int tag = 0;
    if (sprite) {
        if (sprite->getParent() != this || !m_mapFruit.contains(sprite)) return;
        const engine::RefPtr<Node> keep(sprite);
        p = sprite->getPosition();
        tag = sprite->getTag();
        m_mapFruit.erase(sprite);
        sprite->removeFromParentAndCleanup(true);
    } else {
        tag = m_nNewFruitTag;
        const CellPoint c = CellPosition(tag);
        p = Vec2{static_cast<float>(c.x), static_cast<float>(c.y)};
    }
    const int kind = NewFruitKind(Draw());
    if (engine::Sprite* s = StandNew(this, kind, tag, p, kFruitGrowSeconds))
        m_mapFruit.insert(s, DataOf(kind, FruitColourGroup(kind), s));
}

// ---------------------------------------------------------------------------------------
// What a cut special does

void PlayingGameScene::TipPicFade(Vec2 p, FruitData data) {
    if (data.type == kPeach) m_nMoves += 1;
    const char* picture = RewardPicture(data.type);
    engine::Sprite* s = picture ? engine::ui::createPicture(picture) : nullptr;
    if (!s) return;
    // Inside the screen whatever the column: "Slow Motion!" is wider than a cell.
    const float half = s->getContentSize().width / 2;
    s->setPosition(std::clamp(p.x, half + 4.f, 480.f - half - 4.f), p.y + 60.f);
    addChild(s, kRewardZ);
    s->runAction(engine::Sequence::create({engine::MoveBy::create(2.2f, Vec2{0.f, 70.f}),
                                           engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
}

void PlayingGameScene::SpecialTaoCallBack(FruitData) {
    ShakeBoard(0.8f, 20.f);
    if (m_pLevelTime) m_pLevelTime->UpdateLimitMove(m_nMoves);
}

void PlayingGameScene::ApplySlowSpells() {
    const bool slow = m_bFreezeRunning || !m_vecCutAllHits.empty();
    engine::Director::getInstance()->setTimeScale(slow ? kSlowScale : 1.0f);
}

void PlayingGameScene::SpecialFreezeCallBack() {
    // A freeze cut while another runs adds nothing. One whose overlay is already fading out
    // has ended: this one starts a period of its own.
    if (m_bFreezeRunning) return;
    m_bFreezeRunning = 1;
    if (engine::Sprite* overlay = engine::ui::createPicture("freeze_bg.png")) {
        const auto vis = engine::Director::getInstance()->getVisibleSize();
        overlay->setPosition(vis.width / 2, vis.height / 2);
        overlay->setOpacity(0);
        addChild(overlay, kFreezeOverlayZ, kFreezeOverlayTag);
        overlay->runAction(engine::FadeIn::create(0.5f));
    }
    ApplySlowSpells();
    scheduleOnce([this](float dt) { SpecialFreezeEnd(dt); }, kFreezeSeconds, "SpecialFreezeEnd");
}

void PlayingGameScene::SpecialFreezeEnd(float) {
    m_bFreezeRunning = 0;
    if (Node* overlay = getChildByTag(kFreezeOverlayTag)) {
        // On its way out it no longer stands for a running freeze.
        overlay->setTag(Node::kInvalidTag);
        overlay->stopAllActions();
        overlay->runAction(
            engine::Sequence::create({engine::FadeOut::create(1.0f),
                                      engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
    }
    ApplySlowSpells();
}

void PlayingGameScene::SpecialCutALLCallBack(FruitData data) {
    const int k = data.type - 10;
    const Vec2 cutAt{static_cast<float>(data.posX), static_cast<float>(data.posY)};
    // Every fruit of its kind goes, in the board's order; they are not the stroke's cuts.
    for (auto it = m_mapFruit.begin(); it != m_mapFruit.end();) {
        if (it->second.data.type != k) {
            ++it;
            continue;
        }
        const engine::RefPtr<Node> s = it->second.sprite;
        const Vec2 p = s->getPosition();
        ShakeBoard(0.2f, 5.f);
        const int n = DrawMod(Draw(), 3);
        SoundManager::instance()->PlayFruitBowEffect(k);
        SpillJuice(k, p, n, kCutAllSplashSeconds);
        SoundManager::instance()->PlayGuoZhiSound(k);
        it = m_mapFruit.erase(it);
        s->removeFromParentAndCleanup(true);
    }
    m_nAllCutHits = CutAllHits(m_vecTarget, k, data.cube);
    // Each cut-all keeps its own verdict and its own 0.8 s: a second one inside the first's
    // spell neither forgives nor delays it.
    m_vecCutAllHits.push_back(m_nAllCutHits);
    m_vecCutAllAt.push_back(cutAt);
    if (m_nAllCutHits == 0) {
        // The kind it cleared, crossed out where the ring was: the level is lost when the
        // spell ends.
        if (engine::Sprite* kind = engine::ui::createPicture(KindPicture(k) ? KindPicture(k) : "")) {
            kind->setPosition(cutAt);
            kind->setScale(0.8f);
            addChild(kind, kLossMarkZ);
        }
        ShowLossMark(LossCause::UnwantedCutAll, cutAt);
    }
    ApplySlowSpells();
    scheduleOnce([this](float dt) { SetSchTimeNormal(dt); }, kCutAllSeconds,
                 engine::format("SetSchTimeNormal%d", ++m_nCutAllSerial));
}

void PlayingGameScene::SetSchTimeNormal(float) {
    if (m_vecCutAllHits.empty()) return;
    const int hits = m_vecCutAllHits.front();
    m_vecCutAllHits.erase(m_vecCutAllHits.begin());
    const Vec2 at = m_vecCutAllAt.empty() ? Vec2{240.f, 440.f} : m_vecCutAllAt.front();
    if (!m_vecCutAllAt.empty()) m_vecCutAllAt.erase(m_vecCutAllAt.begin());
    // A freeze still running keeps the game slowed.
    ApplySlowSpells();
    // Its mark has shown since the cut.
    if (hits == 0) LevelLost(LossCause::UnwantedCutAll, at, false);
}

void PlayingGameScene::SpillJuice(int type, Vec2 p, int n, float splashSeconds) {
    const Juice juice = JuiceOf(type);
    if (juice.particle) shell::AddParticle(this, juice.particle, p, kJuiceZ);
    if (!juice.splash) return;
    engine::Sprite* splash = engine::ui::createPicture(engine::format(juice.splash, n));
    if (!splash) return;
    splash->setPosition(p);
    addChild(splash, kSplashZ);
    splash->runAction(
        engine::Sequence::create({engine::FadeOut::create(splashSeconds),
                                  engine::CallFuncN::create([this](Node* s) { RemoveItself(s); })}));
}

// ---------------------------------------------------------------------------------------
// Tips

void PlayingGameScene::SpecialTipsShow(float) {
    if (m_bLevelOver) return;
    const char* picture = TipPicture(m_nSpecialKind);
    engine::Sprite* tip = picture ? engine::ui::createPicture(picture) : nullptr;
    if (!tip) return;
    // Counted when the player sees it: a level that ends first keeps this showing.
    GlobalData::instance()->SetIsTipShow(TipIndexOf(m_nSpecialKind));
    tip->setPosition(240.f, kTipY);
    // The ring's card shows the ring that appeared, whatever its kind.
    if (IsCutAll(m_nSpecialKind)) {
        if (engine::Sprite* ring = engine::ui::createPicture(KindPicture(m_nSpecialKind))) {
            ring->setPosition(kTipIconAt);
            ring->setScale(1.15f);
            tip->addChild(ring);
        }
    }
    // The green peach's countdown waits while the player reads: it goes on at the touch.
    if (isScheduled("SmokeTimeGoUpdate")) {
        unschedule("SmokeTimeGoUpdate");
        m_bSmokeHeld = 1;
    }
    tip->setScale(0.f);
    removeChildByTag(kSpecialTipTag);
    addChild(tip, kSpecialTipZ, kSpecialTipTag);
    tip->runAction(
        engine::Sequence::create({engine::ScaleTo::create(kTipGrowSeconds, 1.0f),
                                  engine::CallFuncN::create([this](Node* n) { TipOverCallFor(n); })}));
    if (m_nSpecialKind == kPeach) {
        // The peach's tip points at the moves it adds to.
        if (engine::Sprite* arrow = engine::ui::createPicture("jiantou.png")) {
            arrow->setPosition(kPeachArrow);
            addChild(arrow, kTargetArrowZ, kTargetArrowTag);
            arrow->runAction(engine::RepeatForever::create(
                engine::Sequence::create({engine::MoveBy::create(1.0f, Vec2{20.f, 0.f}),
                                          engine::MoveBy::create(1.0f, Vec2{-20.f, 0.f})})));
        }
    }
}

void PlayingGameScene::TipOverCallFor(Node*) {
    // No new specials while the tip stands: the player is reading it.
    unschedule("Special_Fruit_Control");
}

void PlayingGameScene::DismissSpecialTip() {
    Node* tip = getChildByTag(kSpecialTipTag);
    if (!tip) return;
    // Its own scale-in must not end after this touch and pause the specials again.
    tip->stopAllActions();
    tip->setTag(Node::kInvalidTag);
    tip->runAction(
        engine::Sequence::create({engine::ScaleTo::create(kTipShrinkSeconds, 0.f),
                                  engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
    if (Node* arrow = getChildByTag(kTargetArrowTag)) arrow->removeFromParentAndCleanup(true);
    if (m_bSmokeHeld) {
        m_bSmokeHeld = 0;
        schedule([this](float dt) { SmokeTimeGoUpdate(dt); }, kSmokeEvery, "SmokeTimeGoUpdate");
    }
    if (m_nSpecialInterval > 0)
        schedule([this](float dt) { Special_Fruit_Control(dt); }, static_cast<float>(m_nSpecialInterval),
                 "Special_Fruit_Control");
}

// ---------------------------------------------------------------------------------------
// The bomb goes off

void PlayingGameScene::BombBowOut(Node* bomb) {
    setTouchEnabled(false);
    // It swells and goes off: no count is left to show.
    if (m_pLevelTime) m_pLevelTime->HideBombCount();
    Play("Music1/Special_BombOut.mp3");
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
    const long a = Draw();
    const long r = Draw();
    const int b = DrawMod(r, 3) + 1;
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
    // Its blast was the show: the result screen follows at once.
    GlobalData::instance()->SetLossCause(static_cast<int>(LossCause::Bomb));
    FinishLevel(0);
}
