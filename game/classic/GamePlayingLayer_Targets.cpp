// The board's level targets: the icons on the top panel, the flights of collected fruit,
// ice, keys and ground patches into them, the counts, and the win or loss test after every
// move.
#include <cmath>
#include <string>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"
#include "game/classic/BoardConstants.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/classic/PlayingNumShow.h"
#include "game/screens/ScreenTags.h"
#include "game/screens/TargetShowLayer.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr int kMaxTargets = 4;

// The icon of a target kind on the board's panel; empty for a kind the game lacks.
std::string TargetIcon(int kind) {
    if (kind >= 1 && kind <= 9) return "Fruit" + std::to_string(kind) + ".png";
    if (kind == 15) return "Game_Key_Gold.png";
    if (kind == 16) return "Target_Stick.png";
    if (kind == 20) return "ice_cube.png";
    return "";
}

}  // namespace

int GamePlayingLayer::TargetCount() const {
    return m_levelData.bScoreTarget ? 0 : m_levelData.nTargetCount;
}

void GamePlayingLayer::Init_LevelTarget_Positon() {
    const auto vis = engine::Director::getInstance()->getVisibleSize();
    const float W = vis.width, H = vis.height;

    if (engine::Sprite* panel = engine::Sprite::create("GamePlaying_Board.png")) {
        panel->setPosition(240.f, 800.f - panel->getContentSize().height / 2 - 2.f);
        addChild(panel, -3);
    }

    m_nTargetDataCount = static_cast<int>(m_vecTarget.size());
    int k = m_nTargetDataCount / 2;
    if (k > kMaxTargets) {
        // The record and the panel hold four targets; more would write past both.
        engine::logWarning("%s: level %d: \"NumOfTarget\" lists %d targets, only the first %d are played",
                           m_strLevelFile.c_str(), m_nLevel + 1, k, kMaxTargets);
        k = kMaxTargets;
    }
    const float x0 = W / 2 - 30.f * static_cast<float>(k) - 20.f;
    const float y = H * 6.f / 7.f + 24.f;

    if (m_nTargetDataCount == 1 && m_vecTarget[0] > 100) {
        const int score = m_vecTarget[0];
        m_nTargetLeft[0] = score;
        m_levelData.nTargetNum[0] = score;
        m_levelData.bScoreTarget = 1;
        m_levelData.nTargetCount = 1;
        m_ptTarget[0] = Vec2{W / 2, y};
        m_levelData.nTargetPos[0][0] = static_cast<int>(m_ptTarget[0].x);
        m_levelData.nTargetPos[0][1] = static_cast<int>(m_ptTarget[0].y);
    } else {
        if (m_nTargetDataCount == 1)
            engine::logWarning("%s: level %d: \"NumOfTarget\" is the single number %d, not a score above 100",
                               m_strLevelFile.c_str(), m_nLevel + 1, m_vecTarget[0]);
        for (int i = 0; i < k; ++i) {
            const int kind = m_vecTarget[2 * i];
            const int count = m_vecTarget[2 * i + 1];
            const Vec2 at{x0 + 70.f * static_cast<float>(i) + 50.f, y};
            const std::string icon = TargetIcon(kind);
            if (engine::Sprite* s = icon.empty() ? nullptr : engine::ui::createPicture(icon)) {
                s->setScale(0.f);
                s->setPosition(at);
                addChild(s, -2, ClassicTag::kTargetIcon + i);
            }
            m_levelData.nTargetKind[i] = kind;
            m_levelData.nTargetNum[i] = count;
            m_nTargetLeft[i] = count;
            m_ptTarget[i] = at;
            m_levelData.nTargetPos[i][0] = static_cast<int>(at.x);
            m_levelData.nTargetPos[i][1] = static_cast<int>(at.y);
        }
        m_levelData.bScoreTarget = 0;
        m_levelData.nTargetCount = k;
    }
    GlobalStatic::instance()->setCurrentLevelData(m_levelData);
    m_nTipsLeft = m_nTipsCount;

    // The HUD reads the record and the move allowance as they are now.
    GlobalStatic::instance()->SetLimitMoves(m_nMoves);
    m_pNumShow = PlayingNumShow::create();
    if (!m_pNumShow) return;
    m_pNumShow->setPosition(0.f, 0.f);
    addChild(m_pNumShow, -2);
    if (m_levelData.bScoreTarget) {
        if (m_nTargetLeft[0] > 0) m_pNumShow->InitTargetLabel(0, m_ptTarget[0], m_nTargetLeft[0]);
    } else {
        for (int i = 0; i < k && m_nTargetLeft[i] > 0; ++i)
            m_pNumShow->InitTargetLabel(i, m_ptTarget[i], m_nTargetLeft[i]);
    }
}

void GamePlayingLayer::ShowTargetLayer(float) {
    if (IsLevelRefused()) return;
    TargetShowLayer* popup = TargetShowLayer::create();
    if (!popup) return;
    popup->setPosition(-480.f, 0.f);
    addChild(popup, 3, ScreenTag::kPopup);
    popup->runAction(engine::Sequence::create(
        {engine::MoveTo::create(0.4f, {30.f, 0.f}), engine::MoveTo::create(0.2f, {0.f, 0.f})}));
}

void GamePlayingLayer::TargetShowOut() {
    for (int i = 0; i < TargetCount(); ++i) {
        Node* icon = getChildByTag(ClassicTag::kTargetIcon + i);
        if (!icon) continue;
        icon->setScale(0.8f);
        icon->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 0.8f)}));
    }
    if (m_pNumShow) m_pNumShow->TargetNumShowOut();
}

void GamePlayingLayer::FruitFlyToTarget(Node* sprite, int target) {
    if (!sprite || target < 0 || target >= kMaxTargets) return;
    sprite->removeChildByTag(ClassicTag::kStripeAcross);
    sprite->removeChildByTag(ClassicTag::kStripeDown);
    sprite->setOpacity(200);
    sprite->setScale(1.0f);
    sprite->setClipRect(std::nullopt);
    if (sprite->getParent()) sprite->getParent()->reorderChild(sprite, 1);
    // Fruit from the three top rows have the shorter way; half of them go a little faster.
    const float duration =
        classic::FlightTime(classic::ShortFlight(sprite->getTag(), [] { return engine::Random(); }));
    sprite->stopAllActions();
    m_setTargetFlights.insert(sprite->getSerial());
    auto* path =
        engine::CardinalSplineTo::create(duration, {sprite->getPosition(), m_ptTarget[target]}, 0.3f);
    sprite->runAction(
        engine::Sequence::create({path, engine::CallFuncN::create([this](Node* n) { TargetUpdate(n); })}));
}

void GamePlayingLayer::TheKeyIsDown(int cell) {
    if (cell < 0 || cell >= kCells) return;
    BoardCell& c = m_cell[cell];
    if (c.state != 1 || c.kind != 9 || c.cube != 2 || !c.sprite) return;
    Node* key = c.sprite;
    c.state = 0;
    c.sprite = nullptr;
    c.kind = 0;
    // The key keeps flying for two seconds while the cell refills: it no longer stands
    // for the cell, so lookups by the cell's tag find the new fruit.
    engine::RefPtr<Node> keep(key);
    m_mapFruit.erase(key);
    key->setTag(Node::kInvalidTag);
    TheKeyFlyToTarget(key, cell);
}

void GamePlayingLayer::TheKeyFlyToTarget(Node* sprite, int cell) {
    if (!sprite || cell < 0 || cell >= kCells) return;
    SoundManager::instance()->PlaySoundEffect("Music/KeyDrop.mp3");
    m_bKeyFlying = 1;
    m_setKeyFlights.insert(sprite->getSerial());
    m_setTargetFlights.insert(sprite->getSerial());
    sprite->setClipRect(std::nullopt);
    sprite->removeChildByTag(ClassicTag::kStripeAcross);
    sprite->removeChildByTag(ClassicTag::kStripeDown);
    if (sprite->getParent()) sprite->getParent()->reorderChild(sprite, 1);

    const auto& sz = sprite->getContentSize();
    const Vec2 centre{sz.width / 2, sz.height / 2};
    auto ring = [&](const char* name, float seconds) {
        if (engine::Sprite* r = engine::ui::createPicture(name)) {
            r->setPosition(centre);
            r->setOpacity(150);
            sprite->addChild(r, -1);
            r->runAction(engine::RepeatForever::create(engine::RotateBy::create(seconds, 180.f)));
        }
    };
    ring("KX_GameEffect_LightCircle.png", 5.f);
    ring("KX_GameEffect_LightCircle1.png", 3.f);
    if (auto* p = engine::ParticleSystemQuad::create("Key_Points.plist")) {
        p->setPosition(centre);
        sprite->addChild(p, -2);
    }

    const Vec2 from = m_cell[cell].centre();
    auto* path = engine::CardinalSplineTo::create(classic::kKeyFlight, {from, m_ptTarget[0]}, 0.3f);
    sprite->runAction(engine::Sequence::create(
        {engine::DelayTime::create(classic::kKeyFlightDelay), engine::EaseOut::create(path, 0.5f),
         engine::CallFuncN::create([this](Node* n) { TargetUpdate(n); })}));
}

void GamePlayingLayer::TargetUpdate(Node* sprite) {
    if (!sprite) return;
    const Vec2 p = sprite->getPosition();
    const int kind0 = m_levelData.bScoreTarget ? 0 : m_levelData.nTargetKind[0];
    m_setKeyFlights.erase(sprite->getSerial());
    const bool counted = m_setTargetFlights.erase(sprite->getSerial()) > 0;
    if (kind0 == 15 || kind0 == 16) {
        if (kind0 == 15 && m_nKeyColumn == -1) m_nKeyColumn = ChooseTheKeyTag();
        // Only the last key (or patch) in the air lets the test decide: a fruit of another
        // target, or the first of two keys, arriving meanwhile must not let it call a loss
        // that the key still on its way would have turned into a win.
        if (m_setKeyFlights.empty()) m_bKeyFlying = 0;
        // Its own timer: the end-of-move check may be waiting too, and neither must
        // push the other back.
        scheduleOnce([this](float dt) { CheckTargetOver(dt); }, classic::kRecheckDelay,
                     "CheckTargetOverAfterKey");
    } else if (counted) {
        // A fruit or ice arriving may be the last one the level needed: the test that
        // waited for it runs again.
        scheduleOnce([this](float dt) { RecheckTargetOver(dt); }, classic::kRecheckDelay,
                     "RecheckTargetOver");
    }
    for (int i = 0; i < TargetCount(); ++i) {
        // Flights end exactly on the icon; half a unit covers the path's rounding.
        if (std::fabs(m_ptTarget[i].x - p.x) >= 0.5f) continue;
        if (m_nTargetLeft[i] > 0) {
            --m_nTargetLeft[i];
            if (m_pNumShow) m_pNumShow->UpdateTargetLabel(i, m_nTargetLeft[i]);
        }
        break;
    }
    sprite->removeFromParent();
}

int GamePlayingLayer::ChooseTheKeyTag() {
    int candidates[10];
    int n = 0;
    for (int c = kCells - 1; c >= 21 && n < 10; --c)
        if (m_cell[c].state == 1 && m_cell[c].cube == 2) candidates[n++] = c;
    if (n == 0) return -1;
    return candidates[engine::Random() % n] % kColumns;
}

void GamePlayingLayer::CheckTargetOver(float) {
    if (m_bLevelDone == 1) return;

    // Tutorial steps wait for the first move that scores, and one move shows one step: a
    // move's cascades and blasts run this test several times, and the step shown by the
    // first of them stays until the player's next touch.
    if (m_nTipsLeft > 0) {
        if (m_nScore <= 0) return;
        const int step = classic::TutorialStepAfterMove(m_nTipsCount, m_nTipsLeft);
        if (step > 0 && !m_bTipWaiting) {
            TeachTipShow(step);
            m_bTipWaiting = 1;
        }
    }
    if (m_bGameOver == 1 || m_bKeyFlying == 1) return;
    DecideTargetOver(true);
}

void GamePlayingLayer::RecheckTargetOver(float) {
    if (m_bLevelDone == 1 || m_bGameOver == 1 || m_bKeyFlying == 1) return;
    // While tutorial steps remain, a level without a score cannot end.
    if (m_nTipsLeft > 0 && m_nScore <= 0) return;
    DecideTargetOver(false);
}

bool GamePlayingLayer::BoardAtRest() const {
    if (m_bBoardSettled != 1 || m_pKnife || m_bSpecialCheck == 1) return false;
    // A rainbow's marked fruit and a blast's end of move are still to come.
    if (isScheduled("LightBowType") || isScheduled("SetStartDrop")) return false;
    for (const BoardCell& c : m_cell)
        if (c.state == 0) return false;
    for (const auto& [serial, entry] : m_mapFruit)
        if (entry.sprite->getActionByTag(ClassicTag::kFallAction) ||
            entry.sprite->getActionByTag(ClassicTag::kSwapAction))
            return false;
    return true;
}

void GamePlayingLayer::DecideTargetOver(bool warn) {
    // Out of moves is a loss only once nothing can count any more: no collected piece is on
    // its way to an icon and the board has come to rest (a cascade of the last move may
    // still collect or score). Until then the test looks again.
    auto outOfMoves = [this] {
        if (!m_setTargetFlights.empty() || !BoardAtRest()) {
            scheduleOnce([this](float dt) { RecheckTargetOver(dt); }, classic::kRecheckDelay,
                         "RecheckTargetOver");
            return;
        }
        setTouchEnabled(false);
        LevelFaileShow(0.f);
        m_bGameOver = 1;
    };

    const classic::Verdict verdict = classic::TargetVerdict(m_levelData.bScoreTarget != 0, m_nScore,
                                                            m_nTargetLeft, TargetCount(), m_nMoves);
    if (m_levelData.bScoreTarget) {
        if (verdict == classic::Verdict::Won) {
            setTouchEnabled(false);
            if (m_bLevelDone == 0) {
                m_bLevelDone = 1;
                LevelCompleteShow(0.f);
            }
            m_bGameOver = 1;
        }
        if (verdict == classic::Verdict::OutOfMoves && m_bGameOver == 0) outOfMoves();
        if (warn && m_nMoves == 3) ShowWarningToOver(0.f);
        return;
    }

    if (verdict == classic::Verdict::Playing) {
        if (warn && m_nMoves == 3) ShowWarningToOver(0.f);
        return;
    }
    if (verdict == classic::Verdict::OutOfMoves) {
        outOfMoves();
        return;
    }
    setTouchEnabled(false);
    GlobalStatic::instance()->SetPlayChance(3);
    m_bLevelDone = 1;
    LevelCompleteShow(0.f);
    m_bGameOver = 1;
}
