// The board's special fruit: turning a fruit into a striped, rainbow or thunder fruit, the
// marking step of a rainbow's effect, the bombs' countdown picture and explosion, and the
// uncovering of ground patches.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/StringFormat.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/classic/GamePlayingLayer_View.h"
#include "game/host/HostBridge.h"
#include "game/screens/ShakeAction.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"

using engine::Node;
using engine::Vec2;

namespace {

// The rainbow and thunder fruit breathe for ever.
engine::Action* Wobble() {
    // One cycle is four steps of 0.6 s, 2.4 s in all: wide, even, tall, even. ScaleTo aims at
    // absolute sizes, so this also overrides whatever scale the node had when it started.
    return engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(0.6f, 1.05f, 0.95f), engine::ScaleTo::create(0.6f, 1.f, 1.f),
         engine::ScaleTo::create(0.6f, 0.95f, 1.05f), engine::ScaleTo::create(0.6f, 1.f, 1.f)}));
}

// The middle in the node's own coordinates, which is what its children are placed in; it is no
// position on the board.
Vec2 CentreOf(const Node* n) {
    return Vec2{n->getContentSize().width / 2, n->getContentSize().height / 2};
}

}  // namespace

// Decoration only: it changes neither cells nor the fruit map. Type 4 gets a shrinking burst and a
// growing glow, types 2, 3 and 5 a widening ring, and other types just the sound.
void GamePlayingLayer::SpecialEffects(Vec2 at, int type) {
    SoundManager::instance()->PlaySoundEffect("Music/StripeFruitFlyingOver.mp3");
    if (type == 4) {
        if (engine::Sprite* burst = engine::ui::createPicture("Rainbow_Create_1.png")) {
            burst->setPosition(at);
            burst->setScale(1.8f);
            addChild(burst, 2);
            // Spawn ends when its longest action does, so the picture removes itself only after
            // both the fade and the scaling are through.
            burst->runAction(
                engine::Sequence::create({engine::Spawn::create({engine::FadeTo::create(0.4f, 255),
                                                                 engine::ScaleTo::create(0.4f, 0.3f)}),
                                          engine::RemoveSelf::create()}));
        }
        if (engine::Sprite* glow = engine::ui::createPicture("Select_Light.png")) {
            glow->setPosition(at);
            glow->setScale(0.3f);
            addChild(glow, 2);
            glow->runAction(
                engine::Sequence::create({engine::Spawn::create({engine::FadeTo::create(0.5f, 255),
                                                                 engine::ScaleTo::create(0.5f, 2.0f)}),
                                          engine::RemoveSelf::create()}));
        }
        return;
    }
    if (type != 2 && type != 3 && type != 5) return;
    if (engine::Sprite* ring = engine::ui::createPicture("Game_Circle.png")) {
        ring->setPosition(at);
        ring->setOpacity(150);
        ring->setScale(0.2f);
        addChild(ring, 2);
        ring->runAction(engine::Sequence::create(
            {engine::Spawn::create({engine::FadeTo::create(0.4f, 200), engine::ScaleTo::create(0.4f, 4.0f)}),
             engine::RemoveSelf::create()}));
    }
}

// Creates the rainbow and enters it in the cell and the map, with the cell number as its tag. The
// cell must be a valid index, since it is used unchecked. Only the cell's sprite is written; its
// state and kind stay as they were. Without the picture it returns null and changes nothing.
Node* GamePlayingLayer::NewRainbow(int cell) {
    engine::Sprite* rainbow = engine::ui::createPicture("Fruit7.png");
    if (!rainbow) return nullptr;
    const Vec2 centre = m_cell[cell].centre();
    rainbow->setPosition(centre);
    // The first step of Wobble takes it from this size to nearly full in 0.6 s, which makes it
    // seem to pop out of the cell.
    rainbow->setScale(0.2f);
    addChild(rainbow, 1, cell);
    if (engine::Sprite* hl = engine::ui::createPicture("HLight7.png")) {
        hl->setPosition(CentreOf(rainbow));
        rainbow->addChild(hl, 1);
    }
    rainbow->runAction(Wobble());
    m_cell[cell].sprite = rainbow;
    m_mapFruit.insert(rainbow, FruitData{7, 0, m_cell[cell].x, m_cell[cell].y});
    rainbow->setClipRect(kFruitArea);
    return rainbow;
}

void GamePlayingLayer::AddThunderMarker(Node* fruit) {
    const int cell = fruit->getTag();
    // The fruit's tag is its cell number; a tag outside the board gives kind 0 instead of reading
    // past the array.
    const int kind = cell >= 0 && cell < kCells ? m_cell[cell].kind : 0;
    // Fresh plain fruit are added at -2, so -1 lifts this one above them when it wobbles.
    reorderChild(fruit, -1);
    const Vec2 c = CentreOf(fruit);
    if (engine::Sprite* mark = engine::ui::createPicture("GameEffect_Thunder.png")) {
        mark->setPosition(c.x, c.y - 2.f);
        fruit->addChild(mark, 1, ClassicTag::kThunder);
    }
    if (engine::Sprite* hl = engine::ui::createPicture(engine::format("HLight%d.png", kind))) {
        hl->setPosition(c);
        fruit->addChild(hl, 1);
    }
    fruit->runAction(Wobble());
}

// The light's tag carries both the target cell and the kind of mark, as a base plus the cell:
// kRainbowStripeLight + 12 means a stripe for the fruit in cell 12. A tag below all three bases
// leaves cell at -1, and the light just goes out.
void GamePlayingLayer::FlyToSameType(Node* light) {
    if (!light) return;
    const int tag = light->getTag();
    int cell = -1, mark = 0;  // 0 plain, 1 stripe, 2 thunder
    // The bases are tested from the highest down, because a thunder tag would also pass the two
    // lower tests. They must keep that order and lie at least kCells apart.
    if (tag >= ClassicTag::kRainbowThunderLight) {
        cell = tag - ClassicTag::kRainbowThunderLight;
        mark = 2;
    } else if (tag >= ClassicTag::kRainbowStripeLight) {
        cell = tag - ClassicTag::kRainbowStripeLight;
        mark = 1;
    } else if (tag >= ClassicTag::kRainbowLight) {
        cell = tag - ClassicTag::kRainbowLight;
    }
    SoundManager::instance()->PlaySoundEffect("Music/RainbowCombo1.mp3");
    // Started before the checks on the cell, so the light goes out after 0.3 s even when there is
    // no fruit to mark.
    light->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.3f), engine::RemoveSelf::create()}));
    if (cell < 0 || cell >= kCells) return;
    Node* fruit = SpriteInCell(cell);
    const int kind = m_cell[cell].kind;
    // Only the six plain kinds take a mark; blocks, with their negative kinds, and a kind of 7 are
    // passed over.
    if (!fruit || kind < 1 || kind > 6) return;
    const Vec2 c = CentreOf(fruit);
    if (mark == 1) {
        // An even draw gives the stripe across, an odd one the stripe down. If the fruit already
        // carries the stripe drawn, no second copy is added.
        const int stripe = engine::Random() % 2 == 0 ? ClassicTag::kStripeAcross : ClassicTag::kStripeDown;
        if (!fruit->getChildByTag(stripe)) {
            if (engine::Sprite* m = engine::ui::createPicture(stripe == ClassicTag::kStripeAcross
                                                                  ? "KX_GameEffect_Horizontal.png"
                                                                  : "KX_GameEffect_Vertical.png")) {
                m->setPosition(c);
                m->setScale(0.8f);
                // A negative order puts the stripe behind the fruit's own picture, while thunder
                // and highlight go in front at 1.
                fruit->addChild(m, -1, stripe);
                m->runAction(engine::RepeatForever::create(engine::Sequence::create(
                    {engine::ScaleTo::create(1.f, 1.0f), engine::ScaleTo::create(1.f, 0.8f)})));
            }
        }
    } else if (mark == 2 && !fruit->getChildByTag(ClassicTag::kThunder)) {
        if (engine::Sprite* m = engine::ui::createPicture("GameEffect_Thunder.png")) {
            m->setPosition(c.x, c.y - 2.f);
            fruit->addChild(m, 1, ClassicTag::kThunder);
        }
    }
    // The tag keeps a second light on the same fruit from stacking another highlight.
    if (!fruit->getChildByTag(ClassicTag::kRainbowMark)) {
        if (engine::Sprite* hl = engine::ui::createPicture(engine::format("HLight%d.png", kind))) {
            hl->setPosition(c);
            fruit->addChild(hl, 1, ClassicTag::kRainbowMark);
        }
    }
    fruit->runAction(engine::ScaleTo::create(classic::kLitGrow, 1.1f));
}

void GamePlayingLayer::LightBowType(float) {
    BoardView view{*this};
    classic::CutLitFruit(*this, view);
}

// Swaps the countdown picture and leaves m_nBombCount alone. The number child is what marks a
// fruit as a bomb here, so a fruit without one is left as it is.
void GamePlayingLayer::SetBombFruit(int cell, int count) {
    Node* fruit = SpriteInCell(cell);
    if (!fruit || !fruit->getChildByTag(ClassicTag::kBombNumber)) return;
    fruit->removeChildByTag(ClassicTag::kBombNumber);
    engine::Sprite* number = engine::ui::createPicture(engine::format("Bomb_Num_%d.png", count));
    if (!number) return;
    number->setPosition(CentreOf(fruit));
    fruit->addChild(number, 2, ClassicTag::kBombNumber);
    // From 3 down the number gets a pulsing red circle. It is a child of the number, so it leaves
    // with it at the next swap.
    if (count < 4) {
        if (engine::Sprite* red = engine::ui::createPicture("Bomb_Num_RedCircle.png")) {
            red->setPosition(0.75f * number->getContentSize().width, 16.f);
            red->setOpacity(200);
            number->addChild(red, -2);
            red->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::FadeTo::create(0.5f, 255), engine::FadeTo::create(0.5f, 160)})));
        }
    }
}

// Clears the bomb from the board first and only then decides about the level, so the cell is
// emptied even when the game is already over.
void GamePlayingLayer::BombFruitBow(int cell) {
    Node* bomb = SpriteInCell(cell);
    if (!bomb) return;
    SoundManager::instance()->PlaySoundEffect("Music/Bomb.mp3");
    // Read before the bomb is removed; the explosion belongs to the layer and outlives it.
    const Vec2 at = bomb->getPosition();
    if (engine::Sprite* boom = engine::Sprite::create("Explosion_0.png")) {
        boom->setPosition(at);
        boom->setScale(1.5f);
        addChild(boom, 2);
        std::vector<std::string> frames;
        // Thirteen frames at 0.12 s last 1.56 s, which fits inside the 2 s wait before
        // MovesZeroToOver.
        for (int i = 0; i <= 12; ++i) frames.push_back(engine::format("Explosion_%d.png", i));
        boom->runAction(
            engine::Sequence::create({engine::Animate::create(engine::Animation::create(frames, 0.12f)),
                                      engine::RemoveSelf::create()}));
    }
    engine::RefPtr<Node> keep(bomb);
    m_mapFruit.erase(bomb);
    bomb->removeFromParent();
    if (cell >= 0 && cell < kCells) {
        m_cell[cell].state = 0;
        m_cell[cell].sprite = nullptr;
        m_cell[cell].kind = 0;
        m_nBombCount[cell] = -1;
    }
    // The hole refills like any cut; a settled board would not scan for it.
    m_bBoardSettled = 0;

    // A bomb loses the level at once, unless the level is already decided.
    if (m_bGameOver != 0) return;
    setTouchEnabled(false);
    // The shake moves the whole layer, so the node handed to SetPositionToZero is the layer and
    // not the bomb.
    runAction(
        engine::Sequence::create({ShakeAction::create(0.5f, 10.f),
                                  engine::CallFuncN::create([this](Node* n) { SetPositionToZero(n); })}));
    // The fail type and the revive flag are written only when a revive is possible; the flag is
    // true only for a video status of exactly 1.
    if (m_bCanRevive) {
        GlobalStatic::instance()->SetFailType(0);
        GlobalStatic::instance()->SetRelifeFlag(zm::host::GetVideoADStatus() == 1);
    }
    scheduleOnce([this](float dt) { MovesZeroToOver(dt); }, 2.f, "MovesZeroToOver");
    // A second bomb going off during the 2 s wait now returns at the check above, so the loss is
    // scheduled once. HintCheck also stops on this flag.
    m_bGameOver = 1;
}

// UncoverGround picks the cells; the layer only answers its questions through the two callbacks.
// Ice and ground are found as children tagged with a base plus the cell, so for cell 5 they are
// kIce + 5 and kGround + 5.
void GamePlayingLayer::JudgeBigFlyBow() {
    classic::UncoverGround(
        m_cell, [this](int c) { return getChildByTag(ClassicTag::kIce + c) != nullptr; },
        [this](int c) {
            // A cell without a ground patch is passed over, so the callback may be given any cell
            // number.
            if (Node* ground = getChildByTag(ClassicTag::kGround + c)) TheKeyFlyToTarget(ground, c);
        });
}

void GamePlayingLayer::SpecialFreezeEnd(float) {
    SoundManager::instance()->PlaySoundEffect("Music/Red_Bomb.mp3");
}
