// Reshuffle: every 3 s a settled board is searched for a swap that would make a line;
// a board without one gathers its fruit in the middle, swaps each for a fresh plain fruit
// of the level's kinds and sends them home.

#include "engine/action/Actions.h"
#include "engine/base/StringFormat.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"
#include "game/classic/BoardConstants.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/classic/GamePlayingLayer_View.h"
#include "game/screens/ScreenTags.h"
#include "game/shell/SoundManager.h"

using engine::Node;
using engine::Vec2;

namespace {
// Compared with m_fIdleTime, which HintCheck adds up and StopHint sets back to zero, so the
// seconds must pass without a break.
constexpr float kHintAfter = 6.f;  // seconds without a touch before the hint pulses
}  // namespace

void GamePlayingLayer::Switch_Check_Blank(float) {
    BoardView view{*this};
    classic::ReshuffleIfStuck(*this, view);
}

void GamePlayingLayer::HintCheck(float dt) {
    // In play and waiting for the player: touchable, nothing moving, no popup or tutorial
    // step over the board, no reshuffle, a move to make.
    const bool waiting = isTouchEnabled() && m_bGameOver == 0 && m_bLevelDone == 0 && m_nMoves >= 1 &&
                         m_ptTouch.x <= 0.f && !m_pTeachTip && !getChildByTag(ScreenTag::kPopup) &&
                         !getChildByTag(ClassicTag::kReorderPicture) && BoardAtRest();
    if (!waiting) {
        StopHint();
        return;
    }
    m_fIdleTime += dt;
    // A non-negative first entry means a hint is already showing, so the search is not repeated.
    // The small margin makes up for rounding in the summed frame times: 5.99995 counts as 6.
    if (m_nHint[0] >= 0 || m_fIdleTime + 1e-4f < kHintAfter) return;
    const std::optional<classic::Move> move = classic::FindPossibleMove(m_cell);
    // Both cells are recorded only for a swap that the rules also score above zero. Otherwise the
    // idle time is kept and the search runs again on the next call.
    if (!move || classic::SwapResult(m_cell, move->a, move->b) <= 0) return;
    m_nHint[0] = move->a;
    m_nHint[1] = move->b;
    for (int c : m_nHint) {
        Node* s = SpriteInCell(c);
        if (!s) continue;
        auto* pulse = engine::RepeatForever::create(
            engine::Sequence::create({engine::EaseSineInOut::create(engine::ScaleTo::create(0.6f, 1.15f)),
                                      engine::EaseSineInOut::create(engine::ScaleTo::create(0.6f, 1.f))}));
        pulse->setTag(ClassicTag::kHintAction);
        s->runAction(pulse);
        // The glow a selected fruit gets, breathing with the pulse.
        const int kind = m_cell[c].kind;
        if (kind < 1 || kind > 7) continue;
        if (engine::Sprite* glow = engine::ui::createPicture(engine::format("HLight%d.png", kind))) {
            glow->setPosition(s->getContentSize().width / 2, s->getContentSize().height / 2);
            glow->setOpacity(0);
            s->addChild(glow, 1, ClassicTag::kHintGlow);
            // Both halves last 0.6 s like those of the scale, so the glow is brightest when the
            // fruit is largest.
            glow->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::FadeTo::create(0.6f, 220), engine::FadeTo::create(0.6f, 40)})));
        }
    }
}

// Restarts the idle count and takes the hint down. HintCheck calls it on each tick that is not
// waiting, so it has to cope with no hint showing: entries of -1 are passed over.
void GamePlayingLayer::StopHint() {
    m_fIdleTime = 0.f;
    for (int& c : m_nHint) {
        if (c < 0) continue;
        // The cell may hold another fruit by now. Testing for the pulse action keeps this from
        // resetting the scale of a sprite that never had the hint.
        if (Node* s = SpriteInCell(c); s && s->getActionByTag(ClassicTag::kHintAction)) {
            s->stopActionByTag(ClassicTag::kHintAction);
            s->setScale(1.f);
            s->removeChildByTag(ClassicTag::kHintGlow);
        }
        c = -1;
    }
}

void GamePlayingLayer::Switch_The_Blank() {
    BoardView view{*this};
    classic::GatherForReshuffle(*this, view);
}

void GamePlayingLayer::SwitchRemoveItself(Node* s) {
    BoardView view{*this};
    classic::FreshFruitFor(*this, view, s);
}

void GamePlayingLayer::Switch_Over_Fly(float) {
    BoardView view{*this};
    classic::SendReshuffledHome(*this, view);
}

void GamePlayingLayer::ReorderSignShows() {
    SoundManager::instance()->PlaySoundEffect("Music/Reorder.mp3");
    if (engine::Sprite* txt = engine::ui::createPicture("ReOrderFruitsTxt.png")) {
        txt->setPosition(240.f, 550.f);
        txt->setOpacity(100);
        addChild(txt, 2, ClassicTag::kReorderCaption);
        txt->runAction(engine::FadeTo::create(0.3f, 255));
    }
    if (engine::Sprite* pic = engine::ui::createPicture("ReOrderFruits.png")) {
        pic->setPosition(classic::kGatherX, classic::kGatherY);  // it turns where the fruit gather
        pic->setOpacity(100);
        addChild(pic, 2, ClassicTag::kReorderPicture);
        pic->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.f, -360.f)));
        pic->runAction(engine::FadeTo::create(0.3f, 255));
    }
}

void GamePlayingLayer::ReorderSignGoes() {
    auto fadeAway = [this](int tag, float time) {
        if (Node* n = getChildByTag(tag))
            n->runAction(
                engine::Sequence::create({engine::FadeTo::create(time, 100),
                                          engine::CallFuncN::create([this](Node* x) { RemoveItself(x); })}));
    };
    fadeAway(ClassicTag::kReorderPicture, 0.3f);
    fadeAway(ClassicTag::kReorderCaption, 0.5f);
    // The pictures are on their way out: from here on they no longer hold the board still.
    if (Node* n = getChildByTag(ClassicTag::kReorderPicture)) n->setTag(Node::kInvalidTag);
    if (Node* n = getChildByTag(ClassicTag::kReorderCaption)) n->setTag(Node::kInvalidTag);
}

Node* GamePlayingLayer::NewReshuffledFruit(int c, int kind, Vec2 at) {
    engine::Sprite* fresh = engine::ui::createPicture(engine::format("Fruit%d.png", kind));
    if (!fresh) return nullptr;
    fresh->setPosition(at);
    addChild(fresh, -2, c);
    m_cell[c].sprite = fresh;
    m_mapFruit.insert(fresh, FruitData{kind, (kind - 1) % 3 + 1, m_cell[c].x, m_cell[c].y});
    fresh->setClipRect(kFruitArea);
    return fresh;
}
