// Touches and the blade: where the finger is, the blade test every 0.01 s, what the cut of
// each kind of fruit does, and what the end of a stroke costs.
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/StringFormat.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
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
        } else {
            // The wrong fruit stays where it stood, crossed out, while the loss shows.
            LevelLost(LossCause::WrongFruit, p);
            return;
        }
    }
    m_mapFruit.erase(sprite);
    sprite->removeFromParentAndCleanup(true);
}
