// Gravity and refill: the 0.07 s scan that moves or creates one fruit per tick, the fall
// and landing of a fruit (where cascades start), the sweep after a reshuffle and the
// end-of-move step.
#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/StringFormat.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"
#include "game/classic/BoardConstants.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/classic/GamePlayingLayer_View.h"
#include "game/shell/BoardNodes.h"
#include "game/shell/SoundManager.h"

using engine::Node;
using engine::Vec2;

// The sound plays and the old word goes even when the new picture can't be made. The word fades
// from 100 to full opacity in 0.5 s and back to 100, not to 0, before it is removed, so a call
// with stay 1.2 and fadeOut 0.5 shows for 2.2 s.
void GamePlayingLayer::ShowPraise(const char* picture, const char* sound, Vec2 at, float stay,
                                  float fadeOut) {
    SoundManager::instance()->PlaySoundEffect(sound);
    // One praise at a time: the new word replaces one still fading.
    removeChildByTag(ClassicTag::kPraise);
    engine::Sprite* p = engine::ui::createPicture(picture);
    if (!p) return;
    p->setPosition(at);
    p->setOpacity(100);
    addChild(p, 3, ClassicTag::kPraise);
    p->runAction(engine::Sequence::create({engine::FadeTo::create(0.5f, 255), engine::DelayTime::create(stay),
                                           engine::FadeTo::create(fadeOut, 100),
                                           engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
}

void GamePlayingLayer::Check_Blank_Data(float) {
    // A settled board (or one waiting for a line blast to finish) praises the move and
    // hands over to the end-of-move step instead of scanning.
    if ((m_bSpecialCheck == 1 || m_bBoardSettled == 1) && m_bLevelDone == 0) {
        if (m_nCombo > 2) {
            // The default stands for a combo of 6 or more; 3, 4 and 5 replace it below.
            const char* pic = "Game_Awesome_2.png";
            const char* sound = "Music/Awesome.mp3";
            if (m_nCombo == 3) {
                pic = "Game_Great.png";
                sound = "Music/Great.mp3";
            } else if (m_nCombo == 4) {
                pic = "Game_Cool.png";
                sound = "Music/Cool.mp3";
            } else if (m_nCombo == 5) {
                pic = "Game_Excellent.png";
                sound = "Music/Excellent.mp3";
            }
            ShowPraise(pic, sound, Vec2{240.f, 540.f}, 1.2f, 0.5f);
            // Cleared so that the next tick, which takes this branch again while the board stays
            // settled, doesn't repeat the praise.
            m_nCombo = 0;
            scheduleOnce([this](float dt) { SetStartDrop(dt); }, classic::kPraiseDelay, "SetStartDrop");
        }
        return;
    }
    // Nothing falls or refills while the knife is flying.
    if (m_pKnife) return;

    // The scan updates the cell records itself; what remains here is to create or animate the one
    // piece it reports.
    const classic::GravityStep step = classic::ScanGravity(
        m_cell, [this](int c) { return IsSwapping(m_cell[c].sprite); }, [this](int c) { TheKeyIsDown(c); });
    m_bBoardSettled = step.what == classic::GravityStep::Settled ? 1 : 0;
    if (step.what == classic::GravityStep::Refill) {
        // Passes the index one row above the top row. CreateNewFruit adds 7 to get the column
        // back, so kColumns and that 7 must agree: column 3 goes in as -4 and comes out as 3.
        CreateNewFruit(step.to, step.column - kColumns);
    } else if (step.what == classic::GravityStep::Fall) {
        const int i = step.to, n = step.from;
        Node* s = m_cell[i].sprite;
        // Bomb counts are kept by cell, not by sprite, so the count has to follow the bomb by
        // hand. The number picture on the sprite marks it as a bomb.
        if (s && s->getChildByTag(ClassicTag::kBombNumber)) {
            m_nBombCount[i] = m_nBombCount[n];
            m_nBombCount[n] = -1;
        }
        DropFruitDown(s, i, 0, 0);
        TheKeyIsDown(i);
    }
}

void GamePlayingLayer::CreateNewFruit(int i, int n) {
    if (i < 0 || i >= kCells) return;
    const int column = n + 7;
    const Vec2 start{static_cast<float>(classic::kCellSize * column + classic::kFirstColumnX),
                     static_cast<float>(classic::kRefillStartY)};
    // Drawn before the key is considered, so a key uses up a random number too; moving this line
    // would shift the draws that follow.
    const long r0 = engine::Random();

    engine::Sprite* s = nullptr;
    int kind = 0;
    // A waiting key takes the place of the fruit in its column, and resetting the column lets it
    // drop just once.
    if (column == m_nKeyColumn) {
        s = engine::ui::createPicture("Game_Key_Gold.png");
        kind = 9;
        m_nKeyColumn = -1;
    } else {
        kind = classic::RefillKind(r0, classic::RefillWants{m_nKinds, m_vecTarget, m_nTargetDataCount,
                                                            m_nTargetLeft, m_nTargetDrawMod});
        if (kind == 0) return;  // nothing this tick; the next scan tries again

        // The callback makes the sprite as soon as bomb or plain fruit is decided and reports
        // whether it exists. The lock and bomb steps below use that sprite.
        const classic::RefillPiece piece = classic::DrawRefillPiece(
            m_levelData.nBombRate, m_levelData.nLockRate, [] { return engine::Random(); },
            [&](bool bomb) {
                s = engine::ui::createPicture(engine::format(bomb ? "Bomb%d.png" : "Fruit%d.png", kind));
                return s != nullptr;
            });
        if (piece.lock) {
            if (engine::Sprite* lock = engine::ui::createPicture("Lock.png")) {
                lock->setPosition(s->getContentSize().width / 2, s->getContentSize().height / 2);
                s->addChild(lock, 1, ClassicTag::kLock);
            }
        }
        if (piece.bombCount > 0) {
            const int count = piece.bombCount;
            const auto& sz = s->getContentSize();
            if (engine::Sprite* num = engine::ui::createPicture(engine::format("Bomb_Num_%d.png", count))) {
                num->setPosition(sz.width / 2, sz.height / 2);
                // This tag is what Check_Blank_Data looks for when it moves the count along with a
                // falling bomb.
                s->addChild(num, 1, ClassicTag::kBombNumber);
            }
            shell::AddParticle(s, "BombFrame.plist", Vec2{sz.width - 6, sz.height - 4}, 0);
            m_nBombCount[i] = count;
        }
    }
    if (!s) return;  // a missing picture: the cell stays empty

    s->setPosition(start);
    s->setScale(0.5f);
    s->setOpacity(140);
    addChild(s, -2, i);
    s->runAction(engine::ScaleTo::create(classic::kRefillFadeIn, 1.0f));
    // The second value runs 1, 2, 3 and repeats: kind 4 gives 1, kind 5 gives 2 and the key's 9
    // gives 3.
    m_mapFruit.insert(s,
                      FruitData{kind, (kind - 1) % 3 + 1, static_cast<int>(start.x), classic::kRefillStartY});
    s->setClipRect(kFruitArea);
    // The cell is filled before the fall starts, not on landing, so its record already holds the
    // piece while the sprite is still above the board.
    m_cell[i].state = 1;
    m_cell[i].sprite = s;
    m_cell[i].kind = kind;
    DropFruitDown(s, i, 0, 0);
}

// Called again for each further step of a fall. The last two parameters are ignored; the goal
// comes from the cell record.
void GamePlayingLayer::DropFruitDown(Node* s, int i, int, int) {
    if (!s || i < 0 || i >= kCells) return;
    SoundManager::instance()->PlaySoundEffect("Music/FruitDropdown.mp3");
    // Stopping the earlier fall also drops its landing callback, so a piece sent on in mid-fall
    // isn't checked for lines at the cell it passes.
    s->stopActionByTag(ClassicTag::kFallAction);
    // The tag must be the cell index: MoveOverSetBlank reads it to know where the piece landed.
    s->setTag(i);
    const Vec2 to = m_cell[i].centre();
    // The piece goes kFallDip below the cell's centre, then settles back up to it.
    engine::FiniteTimeAction* fall = engine::EaseSineInOut::create(engine::Sequence::create(
        {engine::MoveTo::create(classic::kFallTime, Vec2{to.x, to.y - classic::kFallDip}),
         engine::MoveTo::create(classic::kFallSettle, to)}));
    // Refills start at opacity 140. A new fall step stops the running fade as well, so the fade
    // starts again here from whatever opacity was reached.
    if (s->getOpacity() < 255)
        fall = engine::Spawn::create({fall, engine::FadeTo::create(classic::kRefillFadeIn, 255)});
    auto* seq =
        engine::Sequence::create({fall, engine::CallFuncN::create([this](Node* n) { MoveOverSetBlank(n); })});
    // Tagged on the outer sequence, so that one stop ends the move, the fade and the callback
    // together.
    seq->setTag(ClassicTag::kFallAction);
    s->runAction(seq);
}

void GamePlayingLayer::MoveOverSetBlank(Node* s) {
    if (!s) return;
    s->runAction(engine::Sequence::create({engine::ScaleTo::create(classic::kLandingSquash, 1.25f, 0.75f),
                                           engine::ScaleTo::create(classic::kLandingSquash, 1.f, 1.f)}));
    const int tag = s->getTag();
    // The landing cell is tested for a line, which is how a cascade goes on without a touch.
    const int r = CheckTheLine(tag, 1);
    if (r >= 1) {
        // Raised before the cut, so LineFruitBow already runs with the new combo.
        m_nCombo += 1;
        LineFruitBow(r, tag, 1);
        // The cut changes the board, so the scan must look again instead of taking the settled
        // branch.
        m_bBoardSettled = 0;
    }
}

void GamePlayingLayer::Check_Blank_Bow(float) {
    // The layer goes in twice: as the board state the rules change, and through the view as the
    // sprites and effects that show it.
    BoardView view{*this};
    classic::CheckAllLines(*this, view);
}

void GamePlayingLayer::SetStartDrop(float) {
    BoardView view{*this};
    classic::EndOfMove(*this, view);
}

// Tested from the highest threshold down: 13 gives Cool, 9 gives Great and 8 shows nothing. The
// combo itself is left unchanged.
void GamePlayingLayer::ComboPraise(int combo) {
    const char* pic = nullptr;
    const char* sound = nullptr;
    if (combo >= 14) {
        pic = "Game_Awesome_2.png";
        sound = "Music/Awesome.mp3";
    } else if (combo >= 12) {
        pic = "Game_Cool.png";
        sound = "Music/Cool.mp3";
    } else if (combo >= 9) {
        pic = "Game_Great.png";
        sound = "Music/Great.mp3";
    }
    if (pic) ShowPraise(pic, sound, Vec2{240.f, 580.f}, 2.f, 0.8f);
}
