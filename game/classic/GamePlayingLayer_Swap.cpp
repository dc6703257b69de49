// The finger on the board: touches, the hit test that finds the fruit under the finger
// (or under the flying knife), the swap of two neighbours and the decision taken half-way
// through it.
#include <cmath>
#include <cstdint>

#include "engine/action/Actions.h"
#include "engine/base/StringFormat.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"
#include "game/classic/BoardConstants.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/classic/GamePlayingLayer_View.h"
#include "game/shell/SoundManager.h"

using engine::Node;
using engine::Vec2;

// ---------------------------------------------------------------------------------------
// Touches

void GamePlayingLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    Layer::onTouchesBegan(touches);
    StopHint();
    for (auto* t : touches) touchBegan(t);
}
void GamePlayingLayer::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    Layer::onTouchesMoved(touches);
    for (auto* t : touches) touchMoved(t);
}
void GamePlayingLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    Layer::onTouchesEnded(touches);
    for (auto* t : touches) touchEnded(t);
}
void GamePlayingLayer::onTouchesCancelled(const std::vector<engine::Touch*>& touches) {
    // A cancelled finger leaves the board as a lifted one does, so the move still ends.
    Layer::onTouchesCancelled(touches);
    for (auto* t : touches) touchEnded(t);
}

void GamePlayingLayer::touchBegan(engine::Touch* touch) {
    const bool swapping =
        m_nSelectFirst != -1 && m_nSelectSecond != -1 &&
        (IsSwapping(SpriteInCell(m_nSelectFirst)) || IsSwapping(SpriteInCell(m_nSelectSecond)));
    // While the reshuffle picture turns, the fruit stand gathered in the middle: no swap.
    const bool reshuffling = getChildByTag(ClassicTag::kReorderPicture) != nullptr;
    // A quick last swipe ends before its swap is decided, so the touch end still saw a move
    // left and kept the board touchable: with none left, no new swap starts.
    const bool noMoves = m_nMoves < 1;
    if (m_bBoardSettled == 0 || swapping || reshuffling || noMoves) {
        m_ptTouch = Vec2{0.f, 0.f};
        return;
    }
    m_nSelectFirst = m_nSelectSecond = -1;
    m_ptTouch = convertTouchToNodeSpace(touch);
    m_nCombo = 0;
    m_bSwapDone = 0;
    m_nLastMatchKind = 0;
}

void GamePlayingLayer::touchMoved(engine::Touch* touch) {
    if (m_ptTouch.x == 0.f) return;
    m_ptTouch = convertTouchToNodeSpace(touch);
}

void GamePlayingLayer::touchEnded(engine::Touch*) {
    m_ptTouch = Vec2{0.f, 0.f};
    m_nLastTouchTag = -1;
    m_nCutCount = 0;
    initComibCut();
    if (m_pTeachFinger) {
        m_pTeachFinger->removeFromParentAndCleanup(true);
        m_pTeachFinger = nullptr;
    }
    if (m_pTeachTip) {
        m_pTeachTip->removeFromParentAndCleanup(true);
        m_pTeachTip = nullptr;
    }
    m_bTipWaiting = 0;
    if (m_nMoves < 1) setTouchEnabled(false);
    scheduleOnce([this](float dt) { SetStartDrop(dt); }, classic::kEndOfMoveDelay, "SetStartDrop");
}

float GamePlayingLayer::GetDistanceBeteenTwoPoint(Vec2 a, Vec2 b) {
    return classic::HitDistance(a.x, a.y, b.x, b.y);
}

// ---------------------------------------------------------------------------------------
// Hit test, every 0.02 s: a resting finger acts once, because the same cell found twice in
// a row is ignored.

void GamePlayingLayer::Check_Fruit_Cut(float) {
    BoardView view{*this};
    classic::HitTest(*this, view);
}

bool GamePlayingLayer::SwapRunning() const {
    if (m_nSelectFirst < 0 || m_nSelectFirst >= kCells || m_nSelectSecond < 0 || m_nSelectSecond >= kCells)
        return false;
    return IsSwapping(m_cell[m_nSelectFirst].sprite) || IsSwapping(m_cell[m_nSelectSecond].sprite);
}

void GamePlayingLayer::EndSwapOf(Node* s) {
    if (!IsSwapping(s)) return;
    // The cell records were exchanged when the swap began; nothing will exchange them back
    // once one of the pair is gone, so both come to rest where the records say they are.
    for (int c : {m_nSelectFirst, m_nSelectSecond}) {
        if (c < 0 || c >= kCells) continue;
        Node* n = m_cell[c].sprite;
        if (n && IsSwapping(n)) {
            n->stopActionByTag(ClassicTag::kSwapAction);
            n->setPosition(m_cell[c].centre());
        }
    }
    s->stopActionByTag(ClassicTag::kSwapAction);
    m_nSelectFirst = m_nSelectSecond = -1;
}

void GamePlayingLayer::AddCutedTag(int cell) {
    BoardView view{*this};
    classic::SwapWithPicked(*this, view, cell);
}

void GamePlayingLayer::SwitchFruitTag(int a, int b) {
    BoardView view{*this};
    classic::StartSwap(*this, view, a, b);
}

// The first fruit picked glows for a moment (fruit and rainbows; no key or block).
void GamePlayingLayer::PickedGlow(Node* hit) {
    auto it = m_mapFruit.find(hit);
    const int type = it == m_mapFruit.end() ? 0 : it->second.data.type;
    if (type < 1 || type > 7) return;
    const bool bomb = hit->getChildByTag(ClassicTag::kBombNumber) != nullptr;
    if (engine::Sprite* hl =
            engine::ui::createPicture(bomb ? "HLight_Bomb.png" : engine::format("HLight%d.png", type))) {
        hl->setPosition(hit->getContentSize().width / 2, hit->getContentSize().height / 2);
        hl->setOpacity(0);
        hit->addChild(hl, 1);
        hl->runAction(
            engine::Sequence::create({engine::FadeTo::create(0.5f, 255),
                                      engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
    }
}

void GamePlayingLayer::SwapRings(int a, int b) {
    auto ring = [this](Vec2 pos, float from, float to) {
        if (engine::Sprite* r = engine::ui::createPicture("Game_SwapCircle2.png")) {
            r->setPosition(pos);
            r->setScale(from);
            addChild(r, -3);
            r->runAction(
                engine::Sequence::create({engine::ScaleTo::create(0.3f, to),
                                          engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
        }
    };
    ring(m_cell[a].centre(), 1.3f, 0.6f);
    ring(m_cell[b].centre(), 1.4f, 0.7f);
}

void GamePlayingLayer::SwapActions(Node* first, Node* second, int a, int b) {
    const Vec2 pa = m_cell[a].centre();
    const Vec2 pb = m_cell[b].centre();
    auto* go = engine::Sequence::create({engine::MoveTo::create(classic::kSwapLeg, pb),
                                         engine::CallFuncN::create([this](Node* n) { FruitMoveCheck(n); }),
                                         engine::MoveTo::create(classic::kSwapLeg, pa),
                                         engine::CallFuncN::create([this](Node* n) { FruitMoveOver(n); })});
    go->setTag(ClassicTag::kSwapAction);
    first->runAction(go);
    auto* back = engine::Sequence::create(
        {engine::MoveTo::create(classic::kSwapLeg, pa), engine::MoveTo::create(classic::kSwapLeg, pb)});
    back->setTag(ClassicTag::kSwapAction);
    second->runAction(back);
}

void GamePlayingLayer::FruitMoveCheck(Node* p) {
    // Keep both alive through the cuts of the decision, which may remove them.
    const int a = m_nSelectFirst;
    engine::RefPtr<Node> keepP(p), keepO(a >= 0 && a < kCells ? m_cell[a].sprite : nullptr);
    BoardView view{*this};
    classic::DecideSwap(*this, view, p);
}

void GamePlayingLayer::FruitMoveOver(Node* p) {
    BoardView view{*this};
    classic::SwapBack(*this, view, p);
}
