// The classic board's pieces as the node-free steps of ClassicBoardSim.h see them, for the
// board's own source files: a piece is its sprite, what it carries are its child sprites,
// and each effect is the layer's own, run as the step reaches it, so every cosmetic draw
// stays in its place in the random stream.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "game/classic/ClassicBoardSim.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/screens/ShakeAction.h"
#include "game/shell/SoundManager.h"

struct GamePlayingLayer::BoardView {
    using Piece = engine::Node*;
    GamePlayingLayer& g;
    CutIce ice{};  // the ice of the cut in progress
    // Every piece a step cuts stays alive until the step is over: the cut may drop the
    // board's last hold on it while the step still asks about it (a rainbow's old fruit).
    std::vector<engine::RefPtr<engine::Node>> held{};

    static Piece none() { return nullptr; }
    static bool valid(Piece p) { return p != nullptr; }
    Piece pieceIn(int c) const { return g.SpriteInCell(c); }
    static int cellOf(Piece p) { return p->getTag(); }
    static engine::Vec2 positionOf(Piece p) { return p->getPosition(); }
    bool standsFor(Piece p, int c) const { return g.m_cell[c].sprite == p; }
    bool inMap(Piece p) const { return g.m_mapFruit.find(p) != g.m_mapFruit.end(); }
    int typeOf(Piece p) const { return g.m_mapFruit.find(p)->second.data.type; }
    static bool hasBomb(Piece p) { return p->getChildByTag(ClassicTag::kBombNumber) != nullptr; }
    static std::uint8_t markers(Piece p) {
        std::uint8_t m = 0;
        if (p->getChildByTag(ClassicTag::kStripeAcross)) m |= classic::kMarkerAcross;
        if (p->getChildByTag(ClassicTag::kStripeDown)) m |= classic::kMarkerDown;
        if (p->getChildByTag(ClassicTag::kThunder)) m |= classic::kMarkerThunder;
        return m;
    }

    void cutStarts(Piece p) {
        held.emplace_back(p);
        // The board jolts at every cut.
        if (auto* shake = ShakeAction::create(0.2f, 5.f))
            g.runAction(engine::Sequence::create(
                {shake, engine::CallFuncN::create([l = &g](engine::Node* n) { l->SetPositionToZero(n); })}));
    }
    bool cutLock(Piece p, engine::Vec2 at) { return g.CutLock(p, at); }
    void endSwapOf(Piece p) { g.EndSwapOf(p); }
    void cutEffects(Piece p, engine::Vec2 at, int type, bool bomb) {
        g.CutSound();
        g.CutBurst(at, type, bomb);
        g.CutRiders(p);
    }
    void scoring(engine::Vec2 at, int value) { g.CutScore(at, value); }
    bool crackIce(int c, engine::Vec2 at) {
        ice = g.CrackIce(c, at);
        return ice.ice != nullptr;
    }
    void fireStripe(engine::Vec2 at, int c, int direction) { g.CrossFruitBow(at, c, direction); }
    void cutAllSameType(int c, int kind, int marker) { g.CutAllSameType(c, kind, marker); }
    bool launchKnife(Piece, engine::Vec2 at) { return g.LaunchKnife(at); }
    void fruitFlies(Piece p, int target) {
        // A flying fruit no longer falls or swaps: those ends would put it back.
        p->stopActionByTag(ClassicTag::kFallAction);
        p->stopActionByTag(ClassicTag::kSwapAction);
        g.FruitFlyToTarget(p, target);
        // The flying sprite no longer stands for the cell, which is refilled at once.
        p->setTag(engine::Node::kInvalidTag);
    }
    void iceFlies(int, engine::Vec2 at, int target) { g.IceFlies(ice, at, target); }
    static void cellFreed(int) {}
    void cutApart(Piece p, engine::Vec2 at, int type) { g.CutHalves(p, at, type); }
    void breakIce(int) { g.BreakIce(ice); }
    void hitWood(int c) { g.setObscaleBow(c); }
    void eraseFromMap(Piece p) { g.m_mapFruit.erase(p); }

    // ---- the special a line leaves -------------------------------------------------------------
    void specialMade(Piece, engine::Vec2 at, int type) { g.SpecialEffects(at, type); }
    static void breakLock(Piece p) { p->removeChildByTag(ClassicTag::kLock); }
    void dropIfInMap(Piece p) {
        if (!inMap(p)) return;
        g.m_mapFruit.erase(p);
        p->removeFromParent();
    }
    Piece newRainbow(int c) { return g.NewRainbow(c); }
    void addStripe(Piece p, int tag) {
        const int c = p->getTag();
        g.AddStripeMarker(p, tag, c >= 0 && c < kCells ? g.m_cell[c].kind : 0, false);
    }
    void addThunder(Piece p) { g.AddThunderMarker(p); }

    // ---- the hit test and the swap --------------------------------------------------------------
    bool knifeFlies() const { return g.m_pKnife != nullptr; }
    float knifeGrown() const {
        // The knife's flight sums the frame times it has seen; its sprite's scale follows them.
        const auto* flight =
            static_cast<const engine::ActionInterval*>(g.m_pKnife->getActionByTag(ClassicTag::kKnifeFlight));
        return flight ? flight->getElapsed() : classic::kKnifeGrow;  // no flight running: full reach
    }
    void touchAtKnife() { g.m_ptTouch = g.m_pKnife->getPosition(); }
    bool touchPoint(engine::Vec2& touch) const {
        touch = g.m_ptTouch;
        return true;
    }
    template <class F>
    void eachInMap(F f) {
        for (auto& [serial, entry] : g.m_mapFruit)
            if (!f(entry.sprite.get())) return;
    }
    bool swapping(Piece p) const { return g.IsSwapping(p); }
    bool swapRunning() const { return g.SwapRunning(); }
    void picked(Piece p) { g.PickedGlow(p); }
    Piece recordOf(int c) const { return g.m_cell[c].sprite; }
    void swapRings(int a, int b) { g.SwapRings(a, b); }
    static void recordsSwapped(int, int) {}
    static void setCell(Piece p, int c) { p->setTag(c); }
    void swapStarts(Piece first, Piece second, int a, int b) { g.SwapActions(first, second, a, b); }

    // ---- the swap's decision and its way back ---------------------------------------------------
    void settleAt(Piece p, int c) {
        p->stopActionByTag(ClassicTag::kSwapAction);
        p->setPosition(g.m_cell[c].centre());
    }
    void keyDown(int c) { g.TheKeyIsDown(c); }
    void moveSpent() { g.UpdateLimitMove(-1); }
    static void unmark(Piece p, int tag) {
        if (engine::Node* m = p->getChildByTag(tag)) m->removeFromParentAndCleanup(true);
    }
    static void turnStripe(Piece p, int tag) {
        if (engine::Node* m = p->getChildByTag(tag)) {
            m->setTag(tag == ClassicTag::kStripeAcross ? ClassicTag::kStripeDown : ClassicTag::kStripeAcross);
            m->setRotation(m->getRotation() + 90.f);
        }
    }
    static void swapBack(Piece) { SoundManager::instance()->PlaySoundEffect("Music/FruitExchange.mp3"); }
    void pointRecord(int c, Piece p) { g.m_cell[c].sprite = p; }
    static void backHome(Piece p, int c) { p->setTag(c); }
    int (&lineAcross(int set))[classic::kColumns] { return set == 2 ? g.m_nLineH2 : g.m_nLineH1; }
    int (&lineDown(int set))[classic::kRows] { return set == 2 ? g.m_nLineV2 : g.m_nLineV1; }

    // ---- the rainbow's end, the board's line check, the end of move ---------------------------
    static bool lit(Piece p) { return p->getChildByTag(ClassicTag::kRainbowMark) != nullptr; }
    static void unlight(Piece p) { p->removeChildByTag(ClassicTag::kRainbowMark); }
    void lightGone(int c) { g.removeChildByTag(ClassicTag::kRainbowLight + c); }
    void praise(int combo) { g.ComboPraise(combo); }
    void uncoverGround() { g.JudgeBigFlyBow(); }
    bool bombsCount() const { return g.m_levelData.nBombRate > 0; }
    void bombExplodes(int c) { g.BombFruitBow(c); }
    void bombShows(int c, int n) { g.SetBombFruit(c, n); }
    void knifeGone(engine::Node* knife) {
        // Only the knife in flight is forgotten: a second knife thrown while the first flew
        // keeps cutting until its own end.
        if (knife == g.m_pKnife) g.m_pKnife = nullptr;
        g.RemoveItself(knife);
    }
    void touchLifts() { g.m_ptTouch = engine::Vec2{0.f, 0.f}; }
    void checkTargetsAfter(float seconds) {
        g.scheduleOnce([l = &g](float dt) { l->CheckTargetOver(dt); }, seconds, "CheckTargetOver");
    }

    // ---- the reshuffle --------------------------------------------------------------------------
    bool touching() const { return g.m_ptTouch.x > 0.f; }
    void stopStuckCheck() { g.unschedule("Switch_Check_Blank"); }
    void stuckCheckAfter(float seconds) {
        g.schedule([l = &g](float dt) { l->Switch_Check_Blank(dt); }, seconds, "Switch_Check_Blank");
    }
    void reshuffleShows() { g.ReorderSignShows(); }
    void reshuffleHides() { g.ReorderSignGoes(); }
    void gather(Piece p) {
        p->runAction(engine::Sequence::create(
            {engine::MoveTo::create(classic::kGatherTime, engine::Vec2{classic::kGatherX, classic::kGatherY}),
             engine::CallFuncN::create([l = &g](engine::Node* n) { l->SwitchRemoveItself(n); })}));
    }
    void returnAfter(float seconds) {
        g.scheduleOnce([l = &g](float dt) { l->Switch_Over_Fly(dt); }, seconds, "Switch_Over_Fly");
    }
    void removePiece(Piece p) {
        held.emplace_back(p);
        p->removeFromParentAndCleanup(true);
    }
    std::span<const int, 6> levelKinds() const { return g.m_nKinds; }
    int freshKind() const {
        return classic::DrawReshuffleKind(g.m_nKinds, [] { return engine::Random(); });
    }
    Piece freshPiece(int c, int kind, engine::Vec2 at) { return g.NewReshuffledFruit(c, kind, at); }
    void sendHome(Piece p, int c) {
        p->runAction(engine::MoveTo::create(classic::kReshuffleReturn, g.m_cell[c].centre()));
    }
    void linesAfter(float seconds) {
        g.scheduleOnce([l = &g](float dt) { l->Check_Blank_Bow(dt); }, seconds, "Check_Blank_Bow");
    }
};
