// Touches and the blade: where the finger is, the blade test every 0.01 s, what the cut of
// each kind of fruit does, and what the end of a stroke costs.
#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/StringFormat.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/Picture.h"
#include "game/shell/BoardNodes.h"
#include "game/shell/SoundManager.h"
#include "game/slice/PlayingGameScene.h"
#include "game/slice/ShowLevelTime.h"
#include "game/slice/SliceRules.h"
#include "game/slice/SliceTags.h"

using engine::Node;
using engine::Vec2;
using namespace zm::slice;

namespace {

// Where a cut or exploding bomb flies before it goes off.
constexpr Vec2 kBombStage{240.f, 440.f};
// The swish measures the finger over this many frames (a tenth of a second).
constexpr uint64_t kSwishWindowFrames = 6;
constexpr float kHalvesFall = 0.7f;
constexpr float kComboStay = 0.9f;
constexpr float kComboScale = 0.8f;
// A word higher than this would sit on the moves counter.
constexpr float kHighestWordY = 565.f;

void Play(const char* sound) {
    SoundManager::instance()->PlaySoundEffect(sound);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Touches: the trail sees every event first (BaseLayer), then the board each touch.

void PlayingGameScene::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    BaseLayer::onTouchesBegan(touches);
    for (engine::Touch* t : touches) {
        if (!t) break;
        touchBegan(t);
    }
}

void PlayingGameScene::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    BaseLayer::onTouchesMoved(touches);
    for (engine::Touch* t : touches) {
        if (!t) break;
        touchMoved(t);
    }
}

void PlayingGameScene::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    BaseLayer::onTouchesEnded(touches);
    for (engine::Touch* t : touches) {
        if (!t) break;
        touchEnded(t);
    }
}

void PlayingGameScene::onTouchesCancelled(const std::vector<engine::Touch*>& touches) {
    BaseLayer::onTouchesCancelled(touches);
    // A finger taken away (the window lost focus) ends the stroke as a lift does, but cuts
    // nothing at the point where it was taken away.
    for (engine::Touch* t : touches) {
        if (!t) break;
        if (m_bLevelOver) return;
        EndStroke();
    }
}

void PlayingGameScene::touchBegan(engine::Touch* touch) {
    if (m_bLevelOver) {
        // A lost level showing its cause: a touch goes on to the result screen at once.
        if (m_bHolding) TransToGameOver(0.f);
        return;
    }
    m_ptTouch = touch->getLocation();
    m_ptSwishFrom = m_ptTouch;
    m_nSwishFrame = engine::Director::getInstance()->getTotalFrames();
    m_bSwished = 0;
    if (m_nLevel == 0) {
        unschedule("Finger_Sch");
        if (Node* finger = getChildByTag(kTutorialFingerTag)) {
            finger->stopAllActions();
            finger->removeFromParentAndCleanup(true);
        }
    }
    DismissSpecialTip();
}

void PlayingGameScene::touchMoved(engine::Touch* touch) {
    if (m_bLevelOver) return;
    m_ptTouch = touch->getLocation();
    // A fast stroke swishes, cut or not: measured over whole frames of game time, so a
    // replay hears it on the same frame.
    const uint64_t frame = engine::Director::getInstance()->getTotalFrames();
    const uint64_t frames = frame - m_nSwishFrame;
    if (frames < kSwishWindowFrames) return;
    const float seconds = static_cast<float>(frames) / 60.f;
    const float speed = m_ptTouch.distance(m_ptSwishFrom) / seconds;
    m_ptSwishFrom = m_ptTouch;
    m_nSwishFrame = frame;
    if (!m_bSwished && speed >= kSwishSpeed) {
        m_bSwished = 1;
        Play("Music1/Swish.mp3");
    }
}

void PlayingGameScene::touchEnded(engine::Touch*) {
    if (m_bLevelOver) return;
    // One more test where the finger left the glass.
    Check_Fruit_Cut(0.f);
    if (m_bLevelOver) return;
    // A quick flick cuts the last target in that test: the board asks for nothing more, so
    // the level is won before the stroke's move (or a bomb's last tick) is counted, as it
    // is when the finger rests one frame longer.
    if (NoTargetLeft()) {
        LevelWon();
        return;
    }
    EndStroke();
}

void PlayingGameScene::EndStroke() {
    m_ptTouch = Vec2{0.f, 0.f};
    if (m_nBombTag >= 0 && m_pLevelTime) {
        Play("Music1/Speical_Zhadan.mp3");
        m_pLevelTime->UpdateMoveTime();
        Node* bomb = getChildByTag(m_nBombTag);
        if (m_pLevelTime->GetLastMove() != 0) {
            if (bomb)
                bomb->runAction(engine::Sequence::create(
                    {engine::ScaleTo::create(0.2f, 1.3f), engine::ScaleTo::create(0.2f, 1.0f)}));
        } else if (DecideLevel()) {
            unscheduleAllCallbacks();
            if (bomb) {
                bomb->stopAllActions();
                m_pLevelTime->FollowBomb(kBombStage.x, kBombStage.y, 0.2f);
                bomb->runAction(engine::Sequence::create(
                    {engine::MoveTo::create(0.2f, kBombStage),
                     engine::CallFuncN::create([this](Node* n) { BombBowOut(n); })}));
            } else {
                BombBowOutOver(nullptr);
            }
        }
    }
    if (m_nCutCount > 0) {
        m_nCutCount = 0;
        m_nMoves -= 1;
        Play("Music1/TW_score_1.mp3");
        if (m_pLevelTime) m_pLevelTime->UpdateLimitMove(m_nMoves);
        if (m_nMoves < 1) LevelLost(LossCause::OutOfMoves);
    }
}

// ---------------------------------------------------------------------------------------
// The blade test

float PlayingGameScene::GetDistanceBeteenTwoPoint(Vec2 a, Vec2 b) {
    return BladeDistance(a.x, a.y, b.x, b.y);
}

void PlayingGameScene::Check_Fruit_Cut(float) {
    if (m_bLevelOver) return;
    if (m_mapFruit.empty()) {
        LevelWon();
        return;
    }
    BladeScan scan(m_vecTarget, m_ptTouch.x, m_ptTouch.y);
    for (auto& [serial, entry] : m_mapFruit) {
        const Vec2 p = entry.sprite->getPosition();
        if (scan.visit(entry.data.type, entry.data.cube, p.x, p.y)) {
            // The cut changes the board: the walk ends here, one cut per test.
            CutFruitEntry(entry.sprite.get(), entry.data);
            return;
        }
    }
    if (scan.cleared()) LevelWon();
}

bool PlayingGameScene::NoTargetLeft() const {
    for (const auto& [serial, entry] : m_mapFruit)
        if (MatchCount(m_vecTarget, entry.data.type, entry.data.cube) > 0) return false;
    return true;
}

void PlayingGameScene::CutFruitEntry(Node* sprite, FruitData data) {
    const engine::RefPtr<Node> keep(sprite);
    const Vec2 p = sprite->getPosition();
    const int t = data.type;
    ShakeBoard(0.2f, 5.f);
    const int n = DrawMod(engine::Random(), 3);
    SoundManager::instance()->PlayFruitBowEffect(t);
    if (t == kBomb) {
        // The bomb stays on the board while it flies; the level is lost when it has gone off.
        Play("Music1/Special-Time.ogg");
        DecideLevel();
        if (m_pLevelTime) m_pLevelTime->FollowBomb(kBombStage.x, kBombStage.y, 0.2f);
        sprite->runAction(
            engine::Sequence::create({engine::MoveTo::create(0.2f, kBombStage),
                                      engine::CallFuncN::create([this](Node* b) { BombBowOut(b); })}));
        return;
    }
    SpillJuice(t, p, n, 4.0f);
    SoundManager::instance()->PlayGuoZhiSound(t);

    if (t == kFreeze) {
        Play("Music1/SpecialBa-ice.ogg");
        Flash("Ice.png", p);
        TipPicFade(p, data);
        SpecialFreezeCallBack();
    } else if (IsCutAll(t)) {
        Play("Music1/Special-AllSlide.ogg");
        SpecialCutALLCallBack(data);
    } else if (t == kPeach) {
        Play("Music1/Special-Time.ogg");
        Flash("Red.png", p);
        TipPicFade(p, data);
        SpecialTaoCallBack(data);
    } else if (t == kGreenPeach) {
        Play("Music1/Special-Time.ogg");
        Flash("green.png", p);
        if (m_pLevelTime) m_pLevelTime->SetSmokeTime(0, p.x, p.y);
        unschedule("SmokeTimeGoUpdate");
        SpecialTaoCallBack(data);
    } else if (IsFruitKind(t)) {
        if (MatchCount(m_vecTarget, t, data.cube) > 0) {
            ++m_nCutCount;
            if (m_nCutCount >= 3) ShowCombo(m_nCutCount, p);
        } else {
            // The wrong fruit stays where it stood, crossed out, while the loss shows.
            LevelLost(LossCause::WrongFruit, p);
            return;
        }
    }
    m_mapFruit.erase(sprite);
    FallInHalves(sprite);
    sprite->removeFromParentAndCleanup(true);
}

void PlayingGameScene::FallInHalves(Node* sprite) {
    auto* whole = dynamic_cast<engine::Sprite*>(sprite);
    engine::SpriteFrame* frame = whole ? whole->getSpriteFrame() : nullptr;
    // A frame turned in its sheet has no plain left and right half to take: it just goes.
    if (!frame || frame->isRotated()) return;
    const engine::Rect r = frame->getRect();
    const float half = r.size.width / 2;
    const Vec2 at = sprite->getPosition();
    for (int side : {-1, 1}) {
        const engine::Rect part{side < 0 ? r.origin.x : r.origin.x + half, r.origin.y, half, r.size.height};
        engine::SpriteFrame* f = engine::SpriteFrame::create(frame->getTexture(), part);
        engine::Sprite* s = f ? engine::Sprite::createWithSpriteFrame(f) : nullptr;
        if (!s) continue;
        s->setPosition(at.x + static_cast<float>(side) * half / 2, at.y);
        s->setScale(sprite->getScale());
        addChild(s, kFruitZ);
        const float dx = static_cast<float>(side) * 34.f;
        s->runAction(engine::Sequence::create(
            {engine::Spawn::create(
                 {engine::EaseIn::create(engine::MoveBy::create(kHalvesFall, Vec2{dx, -150.f}), 2.f),
                  engine::RotateBy::create(kHalvesFall, static_cast<float>(side) * 50.f),
                  engine::FadeOut::create(kHalvesFall)}),
             engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
    }
}

void PlayingGameScene::ShowCombo(int cut, Vec2 at) {
    // The classic board's praise words, by how many the stroke has taken.
    const char* picture = cut == 3   ? "Game_Great.png"
                          : cut == 4 ? "Game_Cool.png"
                          : cut == 5 ? "Game_Excellent.png"
                                     : "Game_Awesome_2.png";
    const char* sound = cut == 3   ? "Music/Great.mp3"
                        : cut == 4 ? "Music/Cool.mp3"
                        : cut == 5 ? "Music/Excellent.mp3"
                                   : "Music/Awesome.mp3";
    // One word at a time: the newer one replaces the one still showing.
    removeChildByTag(kComboTag);
    engine::Sprite* word = engine::ui::createPicture(picture);
    if (!word) return;
    Play(sound);
    const float w = word->getContentSize().width * kComboScale / 2;
    const float y = std::min(at.y + 70.f, kHighestWordY);
    word->setPosition(std::clamp(at.x, w + 6.f, 480.f - w - 6.f), y);
    word->setScale(0.2f);
    addChild(word, kLossMarkZ, kComboTag);
    word->runAction(
        engine::Sequence::create({engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, kComboScale)),
                                  engine::DelayTime::create(kComboStay), engine::FadeOut::create(0.3f),
                                  engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
}
