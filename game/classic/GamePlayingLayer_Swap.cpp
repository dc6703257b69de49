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

namespace {

// The first stripe or thunder marker a fruit carries (across, down, thunder), -1 for none.
int firstMarker(Node* s) {
    if (!s) return -1;
    for (int t : {ClassicTag::kStripeAcross, ClassicTag::kStripeDown, ClassicTag::kThunder})
        if (s->getChildByTag(t)) return t;
    return -1;
}

// The stripe and thunder markers a fruit carries, as the rules' bits.
std::uint8_t markers(Node* s) {
    if (!s) return 0;
    std::uint8_t m = 0;
    if (s->getChildByTag(ClassicTag::kStripeAcross)) m |= classic::kMarkerAcross;
    if (s->getChildByTag(ClassicTag::kStripeDown)) m |= classic::kMarkerDown;
    if (s->getChildByTag(ClassicTag::kThunder)) m |= classic::kMarkerThunder;
    return m;
}

}  // namespace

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
    const int a = m_nSelectFirst;
    if (!p || a == -1 || m_nSelectSecond == -1) return;
    const int b = p->getTag();
    if (b < 0 || b >= kCells) return;
    Node* o = m_cell[a].sprite;
    const int k1 = m_cell[b].kind;
    const int k2 = m_cell[a].kind;
    const classic::SwapRule rule =
        classic::RuleOfSwap(k1, k2, o && firstMarker(p) >= 0 && firstMarker(o) >= 0);
    if (rule == classic::SwapRule::Refused) return;

    auto settle = [&] {
        p->stopActionByTag(ClassicTag::kSwapAction);
        p->setPosition(m_cell[b].centre());
        if (o) {
            o->stopActionByTag(ClassicTag::kSwapAction);
            o->setPosition(m_cell[a].centre());
        }
    };
    auto close = [&] {
        m_bSwapDone = 1;
        m_nSelectFirst = m_nSelectSecond = -1;
    };
    // Keep both alive through the cuts below, which may remove them.
    engine::RefPtr<Node> keepP(p), keepO(o);

    if (rule == classic::SwapRule::TwoRainbows) {
        settle();
        m_nCombo += 3;
        CutAllSameType(b, 7, -1);
        close();
        return;
    }
    if (rule == classic::SwapRule::Rainbow) {
        settle();
        m_nCombo += 2;
        if (k1 == 7)
            CutAllSameType(b, k2, firstMarker(o));
        else
            CutAllSameType(a, k1, firstMarker(p));
        close();
        return;
    }
    if (rule == classic::SwapRule::TwoSpecials) {
        settle();
        const Vec2 centreB = m_cell[b].centre();
        const classic::PairPlan plan = classic::PlanTwoSpecials(markers(p), markers(o));
        m_nCombo += plan.combo;
        for (const classic::PairStep& step : plan.steps) {
            Node* s = step.moved ? p : o;
            switch (step.what) {
                case classic::PairStep::Unmark:
                    if (Node* m = s->getChildByTag(step.marker)) m->removeFromParentAndCleanup(true);
                    break;
                case classic::PairStep::Turn:
                    if (Node* m = s->getChildByTag(step.marker)) {
                        m->setTag(step.marker == ClassicTag::kStripeAcross ? ClassicTag::kStripeDown
                                                                           : ClassicTag::kStripeAcross);
                        m->setRotation(m->getRotation() + 90.f);
                    }
                    break;
                case classic::PairStep::Blast:
                    CrossFruitBow(step.direction == 0 ? Vec2{centreB.x, centreB.y + step.offset}
                                                      : Vec2{centreB.x + step.offset, centreB.y},
                                  0, step.direction);
                    break;
                case classic::PairStep::Cut:
                    FruitCutedBow(s);
                    break;
            }
        }
        close();
        return;
    }

    const int r1 = CheckTheLine(b, 1);
    const int r2 = CheckTheLine(a, 2);
    if (r1 <= 0 && r2 <= 0) return;
    m_nCombo += 1;
    settle();
    TheKeyIsDown(b);
    TheKeyIsDown(a);
    close();
    if (r1 > 0) {
        m_nLastMatchKind = m_cell[b].kind;
        LineFruitBow(r1, b, 1);
    }
    if (r2 > 0) {
        m_nLastMatchKind = m_cell[a].kind;
        LineFruitBow(r2, a, 2);
    }
    UpdateLimitMove(-1);
    m_nMoves -= 1;
    m_bBoardSettled = 0;
}

void GamePlayingLayer::FruitMoveOver(Node* p) {
    SoundManager::instance()->PlaySoundEffect("Music/FruitExchange.mp3");
    const int a = m_nSelectFirst;
    const int b = m_nSelectSecond;
    if (!p || a == -1 || b == -1) return;
    Node* o = m_cell[a].sprite;
    std::swap(m_cell[a].kind, m_cell[b].kind);
    std::swap(m_nBombCount[a], m_nBombCount[b]);
    m_cell[a].sprite = p;
    m_cell[b].sprite = o;
    p->setTag(a);
    if (o) o->setTag(b);
    m_nSelectFirst = m_nSelectSecond = -1;
}
