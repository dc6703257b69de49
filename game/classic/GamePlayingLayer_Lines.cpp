// Lines and cuts: which fruit form a line through a cell, cutting the line, and the cut of
// one fruit with everything it sets off (lock, sound, burst, score, ice, markers, knife,
// targets, halves, wooden neighbours). Also the rainbow's spread and the knife's end.
#include <algorithm>
#include <cstdint>

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/StringFormat.h"
#include "engine/scene/Armature.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"
#include "game/classic/BoardConstants.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/classic/GamePlayingLayer_View.h"
#include "game/screens/ShakeAction.h"
#include "game/shell/BoardNodes.h"
#include "game/shell/SoundManager.h"

using engine::Node;
using engine::Vec2;

// ---------------------------------------------------------------------------------------
// Lines

int GamePlayingLayer::CheckTheLine(int c, int set) {
    // The scan itself is in classic::CheckTheLine; this method hands it the board and the across
    // and down lines that belong to `set`. LineFruitBow picks its lines by the same number, so a
    // caller that wants to cut what this scan worked on passes the same set.
    BoardView view{*this};
    return classic::CheckTheLine(*this, c, view.lineAcross(set), view.lineDown(set));
}

void GamePlayingLayer::LineFruitBow(int code, int cell, int set) {
    BoardView view{*this};
    classic::LineFruitBow(*this, view, code, cell, view.lineAcross(set), view.lineDown(set));
}

// ---------------------------------------------------------------------------------------
// The cut of one fruit

int GamePlayingLayer::FreeFairyTag(int base) const {
    // Seven tags are tried, base to base + 6. With all seven taken the result is base itself, so
    // the tag returned is not guaranteed to be free.
    for (int t = base; t <= base + 6; ++t)
        if (!getChildByTag(t)) return t;
    return base;
}

// The position is read from `s`, so the fruit must still be in its place on the board. The ring
// fades in while it grows from 0.3 to 1.4 and then removes itself; the fairy gets no action here,
// only a tag from the range at `fairyBase` by which other code can find it.
void GamePlayingLayer::RingAndFairy(Node* s, int fairyBase) {
    const Vec2 p = s->getPosition();
    if (engine::Sprite* ring = engine::ui::createPicture("Ring1.png")) {
        ring->setPosition(p);
        ring->setScale(0.3f);
        ring->setOpacity(0);
        addChild(ring, 2);
        ring->runAction(engine::Sequence::create(
            {engine::Spawn::create({engine::FadeTo::create(0.6f, 255), engine::ScaleTo::create(0.6f, 1.4f)}),
             engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
    }
    if (engine::Sprite* fairy = engine::ui::createPicture("Game_Fairy.png")) {
        fairy->setScale(1.2f);
        fairy->setPosition(p);
        addChild(fairy, 3, FreeFairyTag(fairyBase));
    }
}

// Null is accepted because callers pass SpriteInCell's result straight in, and a cell may hold no
// sprite. The order of the steps is decided in classic::CutFruit; the methods below do the work on
// this board's nodes.
void GamePlayingLayer::FruitCutedBow(Node* s) {
    if (!s) return;
    engine::RefPtr<Node> keep(s);  // the map entry may be the last owner
    BoardView view{*this};
    classic::CutFruit(*this, view, s);
}

void GamePlayingLayer::CreatSpecialFruit(int type, int cell) {
    BoardView view{*this};
    classic::CreateSpecial(*this, view, type, cell);
}

// ---------------------------------------------------------------------------------------
// The steps of a cut, in the order FruitCutedBow takes them

bool GamePlayingLayer::CutLock(Node* s, Vec2 P) {
    // True means there was a lock and it took the blow: the lock and its trimmings go, the riders
    // are let loose, and the fruit itself stays on the board. False means nothing was touched.
    Node* lock = s->getChildByTag(ClassicTag::kLock);
    if (!lock) return false;
    lock->removeFromParentAndCleanup(true);
    SoundManager::instance()->PlaySoundEffect("Music/Lock.mp3");
    shell::AddParticle(this, "LockSpiece.plist", P, 1);
    s->removeChildByTag(ClassicTag::kSecondLayer);
    // The action belongs to the fruit, not to the lock, so removing the lock node would leave it
    // running.
    s->stopActionByTag(ClassicTag::kLockedAction);
    CutRiders(s);
    return true;
}

void GamePlayingLayer::CutSound() {
    // The sound cycles with the combo: 1, 4, 7 give -1; 2, 5, 8 give -2; 0, 3, 6 give -3.
    switch (m_nCombo % 3) {
        case 1:
            SoundManager::instance()->PlayFruitBowEffect(-1);
            break;
        case 2:
            SoundManager::instance()->PlayFruitBowEffect(-2);
            break;
        default:
            SoundManager::instance()->PlayFruitBowEffect(-3);
            break;
    }
}

void GamePlayingLayer::CutBurst(Vec2 P, int t, bool bomb) {
    // A picture at the cut that grows from `from` to `to` in `time` and goes.
    auto puff = [&](const char* picture, float from, float to, float time, std::uint8_t opacity) {
        // A missing picture only drops that puff. The end callback captures just `this`, since it
        // runs long after P and the other locals are gone.
        if (engine::Sprite* p = engine::ui::createPicture(picture)) {
            p->setPosition(P);
            p->setScale(from);
            p->setOpacity(opacity);
            addChild(p, -2);
            p->runAction(
                engine::Sequence::create({engine::ScaleTo::create(time, to),
                                          engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
        }
    };
    // A bomb has its one larger puff and returns here, so it sheds no juice whatever its kind.
    if (bomb) {
        puff("4.png", 0.9f, 1.6f, 0.5f, 255);
        return;
    }
    puff("Game_BlastCross.png", 0.5f, 0.6f, 0.3f, 255);
    puff("Game_SwapCircle2.png", 1.0f, 1.5f, 0.4f, 215);
    // There are six juice effects for kinds 1 to 9: 7, 8 and 9 wrap to 1, 2 and 3. Kind 6 must
    // skip the modulo, which would turn it into 0. Any other kind has no juice.
    if (t >= 1 && t <= 9) shell::AddParticle(this, engine::format("Juice%d.plist", t > 6 ? t % 6 : t), P, -1);
}

// The two riders are checked independently, so a fruit with both releases two fairies, each tagged
// from its own range.
void GamePlayingLayer::CutRiders(Node* s) {
    if (Node* n = s->getChildByTag(ClassicTag::kRiderAcross)) {
        RingAndFairy(s, ClassicTag::kFairyAcross);
        n->removeFromParentAndCleanup(true);
    }
    if (Node* n = s->getChildByTag(ClassicTag::kRiderDown)) {
        RingAndFairy(s, ClassicTag::kFairyDown);
        n->removeFromParentAndCleanup(true);
    }
}

// `value` both names the picture and is the amount added. The picture starts 20 above the cut and
// drifts 10 further up in 1.4 s.
void GamePlayingLayer::CutScore(Vec2 P, int value) {
    if (engine::Sprite* add = engine::ui::createPicture(engine::format("Game_ScoreAdd-%d.png", value))) {
        add->setPosition(P + Vec2{0.f, 20.f});
        addChild(add, 1);
        add->runAction(engine::Sequence::create(
            {engine::Spawn::create(
                 {engine::FadeTo::create(1.4f, 200), engine::MoveTo::create(1.4f, P + Vec2{0.f, 30.f})}),
             engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
    }
    // Outside the picture's block on purpose: a value without a picture of its own still counts.
    UpdateScoreLabel(value);
}

// Finds the ice and plays its breaking effects but removes nothing; IceFlies and BreakIce act on
// the result. Both work with a cell without ice, where `ice.ice` is null.
GamePlayingLayer::CutIce GamePlayingLayer::CrackIce(int c, Vec2 P) {
    CutIce ice;
    // The range check comes first because kIce + c for a cell off the board could match a child
    // that is not ice.
    ice.ice = (c >= 0 && c < kCells) ? getChildByTag(ClassicTag::kIce + c) : nullptr;
    if (ice.ice) {
        if (Node* p = shell::AddParticle(this, "IceeSpiece.plist", P, -1)) p->setScale(1.2f);
        SoundManager::instance()->PlaySoundEffect("Music/IceBreak.mp3");
        ice.doubleLayer = ice.ice->getChildByTag(ClassicTag::kSecondLayer);
    }
    return ice;
}

bool GamePlayingLayer::LaunchKnife(Vec2 P) {
    // A thunder fruit lets the knife fly; the hit test cuts whatever it passes over.
    engine::Sprite* knife = engine::ui::createPicture("FireKnife.png");
    // Without the picture there is no flight and no timer, m_pKnife keeps its old value, and the
    // caller learns of it from the false.
    if (!knife) return false;
    m_pKnife = knife;
    knife->setScale(classic::kKnifeStartScale);
    knife->setPosition(P);
    addChild(knife, 2);
    // Two full turns plus up to 340 degrees in steps of 20, so from -720 to -1060: each knife
    // comes to rest at a different angle.
    const float turn = -(720.f + 20.f * static_cast<float>(engine::Random() % 18));
    engine::Action* flight = knife->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::ScaleTo::create(classic::kKnifeGrow, 1.0f),
                                engine::RotateBy::create(classic::kKnifeGrow, turn)}),
         engine::DelayTime::create(classic::kKnifeLinger),
         engine::CallFuncN::create([this](Node* n) { KnifeRemoveItself(n); })}));
    flight->setTag(ClassicTag::kKnifeFlight);  // the hit test reads how long the knife has grown
    if (auto* anim = engine::Armature::create("anim1")) {
        anim->setPosition(P);
        addChild(anim, 1);
        anim->getAnimation()->playWithIndex(0);
    }
    scheduleOnce([this](float dt) { SpecialFreezeEnd(dt); }, 0.1f, "SpecialFreezeEnd");
    return true;
}

// `ice` is taken by reference because the layer that leaves is also cleared from it, so later
// steps of the same cut don't handle it again.
void GamePlayingLayer::IceFlies(CutIce& ice, Vec2 P, int target) {
    // Single ice flies itself; double ice sends a copy of its top layer.
    if (!ice.ice) return;
    if (!ice.doubleLayer) {
        FruitFlyToTarget(ice.ice, target);
        // The flying node is still a child of the board. Without its tag, a lookup of kIce + c no
        // longer takes it for ice lying in the cell.
        ice.ice->setTag(Node::kInvalidTag);
        // BreakIce returns at once on a null `ice.ice`, so it cannot remove the node in
        // mid-flight.
        ice.ice = nullptr;
    } else {
        if (engine::Sprite* copy = engine::ui::createPicture("ice_cube.png")) {
            copy->setPosition(P);
            addChild(copy, -4);
            FruitFlyToTarget(copy, target);
        }
        // The real top layer goes even when the copy could not be made; the ice under it stays in
        // the cell.
        ice.doubleLayer->removeFromParentAndCleanup(true);
        ice.doubleLayer = nullptr;
    }
}

void GamePlayingLayer::CutHalves(Node* s, Vec2 P, int t) {
    // This may drop the board's hold on the fruit, so `s` is not used below; the halves are built
    // from P and t, which are copies. FruitCutedBow keeps its own reference for the length of the
    // cut.
    s->removeFromParentAndCleanup(true);
    // Only kinds 1 to 6 have pictures of halves; anything else simply disappears.
    if (t < 1 || t > 6) return;
    // The fruit falls apart in two halves.
    engine::Sprite* left = engine::ui::createPicture(engine::format("Fruit%d_Left.png", t));
    engine::Sprite* right = engine::ui::createPicture(engine::format("Fruit%d_Right.png", t));
    // The fall time grows with the height, so fruit from any row falls at about the same speed:
    // 2.2 s from y = 500, 1.1 s from y = 250.
    const float d = P.y * 2.2f / 500.f;
    const float r = static_cast<float>(engine::Random() % 100);
    const long r2 = engine::Random();
    // The left half always takes d. The right one takes d when r2 divides by 3, otherwise 1.2 d
    // for an odd r2 and 0.8 d for an even one: 9 gives d, 7 gives 1.2 d, 8 gives 0.8 d.
    const float dRight = r2 % 3 == 0 ? d : (r2 % 2 ? d * 1.2f : d * 0.8f);
    // 0 eases the right half, 1 the left, 2 neither, so at most one half slows down towards the
    // end.
    const long ease = engine::Random() % 3;
    auto fall = [&](engine::Sprite* half, float x, float time, float turn, bool eased) {
        half->setPosition(x, P.y + 10.f);
        half->setScale(0.9f);
        addChild(half, 1);
        // x stays the same, so a half drops straight down, and -80 takes it below the bottom edge
        // before it is removed.
        engine::ActionInterval* move = engine::MoveTo::create(time, Vec2{x, -80.f});
        if (eased) move = engine::EaseSineOut::create(move);
        half->runAction(
            engine::Sequence::create({engine::Spawn::create({engine::RotateBy::create(time, turn), move}),
                                      engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
    };
    // Each half is shifted by a quarter of its own width, 10 for a picture 40 wide, and they spin
    // in opposite directions by 500 to 599 degrees.
    if (left) fall(left, P.x - left->getContentSize().width / 2 / 2, d, -(500.f + r), ease == 1);
    if (right) fall(right, P.x + right->getContentSize().width / 2 / 2, dRight, 500.f + r, ease == 0);
}

void GamePlayingLayer::BreakIce(const CutIce& ice) {
    // A double layer goes first; one cut never takes both layers of double ice. A layer still
    // fading in or out is not there to break.
    if (!ice.ice) return;
    // The layer is looked up again rather than taken from `ice.doubleLayer`, which may be out of
    // date by now. A top layer at opacity 240 or less stays, and it still shields the ice below,
    // because the else branch is not reached.
    if (Node* dbl = ice.ice->getChildByTag(ClassicTag::kSecondLayer)) {
        if (dbl->getOpacity() > 240) dbl->removeFromParentAndCleanup(true);
    } else if (ice.ice->getOpacity() > 240) {
        ice.ice->removeFromParentAndCleanup(true);
    }
}

// ---------------------------------------------------------------------------------------
// The rainbow

void GamePlayingLayer::CutAllSameType(int c, int k, int m) {
    // `c` is the rainbow's cell, `k` the kind to hit, with 7 for another rainbow, and `m` the
    // marker the lights carry, -1 for none. Nothing is cut here: the lights are sent off and
    // LightBowType follows once their time is up.
    if (c < 0 || c >= kCells) return;
    const Vec2 point = m_cell[c].centre();
    auto mark = [this](Node* s) {
        if (!s) return;
        if (engine::Sprite* hl = engine::ui::createPicture("HLight7.png")) {
            hl->setPosition(s->getContentSize().width / 2, s->getContentSize().height / 2);
            s->addChild(hl, 1, ClassicTag::kRainbowMark);
        }
        s->runAction(engine::ScaleTo::create(classic::kLitGrow, 1.1f));
    };
    mark(SpriteInCell(c));
    // Against another rainbow the first selected cell is lit as well; a negative m_nSelectFirst
    // means there is no selection.
    if (k == 7 && m_nSelectFirst >= 0) mark(SpriteInCell(m_nSelectFirst));

    // `launch` holds this method's locals by reference, so it must not be kept for a later call.
    // `n` is the light's place in the queue and sets its delay: light 3 leaves after three steps.
    auto launch = [&](int i, int base, int n) {
        auto* light = shell::AddParticle(
            this, engine::format("Rainbow_Particle_%d.plist", 1 + static_cast<int>(engine::Random() % 7)),
            point, 1);
        if (!light) return;
        // The tag is all a light carries: the base stands for the marker and the offset for the
        // target cell, ready for FlyToSameType when it lands.
        light->setTag(base + i);
        light->runAction(
            engine::Sequence::create({engine::DelayTime::create(static_cast<float>(n) * classic::kLightStep),
                                      engine::MoveTo::create(classic::kLightFlight, m_cell[i].centre()),
                                      engine::CallFuncN::create([this](Node* l) { FlyToSameType(l); })}));
    };
    // Against another rainbow the lights carry no marker.
    const int base = classic::RainbowLightBase(k == 7 ? -1 : m);
    // The delay comes from the sending itself, so the cut is still scheduled when a particle
    // effect could not be created.
    const float cutAfter = classic::SendRainbowLights(m_cell, k, [&](int i, int n) { launch(i, base, n); });
    scheduleOnce([this](float dt) { LightBowType(dt); }, cutAfter, "LightBowType");
    m_nLastMatchKind = 0;
}

// A Blast Time fairy reached its fruit: the fruit gets a stripe.
void GamePlayingLayer::HightLightFlyDot(Node* f) {
    if (!f) return;
    // This runs from the fairy's own action, and the removal at the end may release the last other
    // reference to it.
    engine::RefPtr<Node> keep(f);
    const int tag = f->getTag();
    // BlastTimeCheck tags a fairy with its base plus the cell, so kFairyDown + 12 is a down stripe
    // for cell 12. The down range lies above the across range, which is why one comparison tells
    // them apart. A lower tag names no cell, and the fairy is just removed.
    if (tag >= ClassicTag::kFairyAcross) {
        const bool vertical = tag >= ClassicTag::kFairyDown;
        const int c = vertical ? tag - ClassicTag::kFairyDown : tag - ClassicTag::kFairyAcross;
        if (Node* s = SpriteInCell(c)) {
            SoundManager::instance()->PlaySoundEffect("Music/StripeFruitFlyingOver.mp3");
            if (Node* lock = s->getChildByTag(ClassicTag::kLock)) {
                lock->removeFromParentAndCleanup(true);
                shell::AddParticle(this, "LockSpiece.plist", s->getPosition(), 1);
            }
            if (engine::Sprite* ring = engine::ui::createPicture("Game_Circle.png")) {
                ring->setPosition(s->getPosition());
                ring->setOpacity(150);
                ring->setScale(0.2f);
                addChild(ring, 2);
                ring->runAction(engine::Sequence::create(
                    {engine::Spawn::create(
                         {engine::FadeTo::create(0.4f, 200), engine::ScaleTo::create(0.4f, 4.f)}),
                     engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
            }
            const int markTag = vertical ? ClassicTag::kStripeDown : ClassicTag::kStripeAcross;
            const int kind = (c < kCells) ? m_cell[c].kind : 0;
            // A second fairy with the same direction adds no second marker. The other direction
            // has its own tag, so one fruit can carry both stripes.
            if (!s->getChildByTag(markTag)) {
                // The stripe marker; the highlight only for fruit kinds (no key or block glow).
                const auto& sz = s->getContentSize();
                reorderChild(s, -1);
                if (engine::Sprite* mk = engine::ui::createPicture(
                        vertical ? "KX_GameEffect_Vertical.png" : "KX_GameEffect_Horizontal.png")) {
                    mk->setPosition(sz.width / 2, sz.height / 2 - (vertical ? 0.f : 2.f));
                    mk->setScale(0.8f);
                    s->addChild(mk, -1, markTag);
                    mk->runAction(engine::RepeatForever::create(engine::Sequence::create(
                        {engine::ScaleTo::create(1.f, 1.0f), engine::ScaleTo::create(1.f, 0.8f)})));
                }
                if (kind >= 1 && kind <= 7) {
                    if (engine::Sprite* hl =
                            engine::ui::createPicture(s->getChildByTag(ClassicTag::kBombNumber)
                                                          ? "HLight_Bomb.png"
                                                          : engine::format("HLight%d.png", kind))) {
                        hl->setPosition(sz.width / 2, sz.height / 2);
                        s->addChild(hl, 1);
                    }
                }
            }
            // The slash belongs to a level already won. Its pictures are drawn for a row, so a
            // down stripe turns them by 90 degrees; three frames of 0.05 s and it is gone.
            if (m_bLevelDone == 1) {
                auto* slash = engine::Sprite::create();
                slash->setPosition(s->getPosition());
                if (vertical) slash->setRotation(90.f);
                addChild(slash, 2);
                auto* anim = engine::Animation::create(
                    {"ui_daofeng_1.png", "ui_daofeng_2.png", "ui_daofeng_3.png"}, 0.05f);
                slash->runAction(engine::Sequence::create(
                    {engine::Animate::create(anim),
                     engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
            }
        }
    }
    // Reached on every path, also when the cell has lost its fruit in the meantime, so no fairy is
    // left hanging over the board.
    f->removeFromParentAndCleanup(true);
}

// ---------------------------------------------------------------------------------------
// End callbacks

void GamePlayingLayer::KnifeRemoveItself(Node* node) {
    // Last step of the sequence started in LaunchKnife, so it runs after the knife has grown and
    // lingered.
    BoardView view{*this};
    classic::KnifeLands(*this, view, node);
}

void GamePlayingLayer::ChongJiBoRemoveItself(Node* node) {
    RemoveItself(node);
    m_bBoardSettled = 0;
}
