// Obstacles: the hit on a wooden block, and the blocker searches that end a line blast at
// the nearest block. The line blast of a striped fruit lives here too, as the searches'
// only caller.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"
#include "game/classic/BoardConstants.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/shell/BoardNodes.h"
#include "game/shell/SoundManager.h"

using engine::Node;
using engine::Vec2;

// One hit on the block in cell c. The type in the fruit map picks the case: -1 goes for good, -2
// drops to -1, so a big block takes two hits, and other types are left alone. A cell out of range,
// one whose state is not 1, or a sprite without a map entry returns with nothing changed.
void GamePlayingLayer::setObscaleBow(int c) {
    if (c < 0 || c >= kCells) return;
    BoardCell& cell = m_cell[c];
    if (cell.state != 1 || !cell.sprite) return;
    Node* s = cell.sprite;
    auto it = m_mapFruit.find(s);
    if (it == m_mapFruit.end()) return;
    const int type = it->second.data.type;
    if (type == -1) {
        SoundManager::instance()->PlaySoundEffect("Music/WoodSpiece.mp3");
        shell::AddParticle(this, "ObstacleSpiece.plist", s->getPosition(), -1);
        // The node is still needed after its map entry is gone, and leaving the parent can drop
        // the last reference, so keep holds it until the branch ends.
        engine::RefPtr<Node> keep(s);
        EndSwapOf(s);
        m_mapFruit.erase(it);
        s->removeFromParentAndCleanup(true);
        // With state 0 and no sprite, another hit on this cell stops at the checks above.
        cell.state = 0;
        cell.sprite = nullptr;
        cell.kind = 0;
        m_nBombCount[c] = -1;
    } else if (type == -2) {
        // A big block loses its top first and is an ordinary block from then on.
        SoundManager::instance()->PlaySoundEffect("Music/WoodSpiece.mp3");
        shell::AddParticle(this, "ObstacleSpiece_2.plist", s->getPosition(), -1);
        s->removeChildByTag(ClassicTag::kSecondLayer);
        // The map's type picks the branch on the next hit, while the rules read the cells, so type
        // and kind have to change together. The sprite stays in both, and the cell stays occupied.
        it->second.data.type = -1;
        cell.kind = -1;
        m_nBombCount[c] = -1;
    }
}

int GamePlayingLayer::GetHObstaleNum(int cell, int direction) {
    return classic::BlockerAcross(m_cell, cell, direction);
}

int GamePlayingLayer::GetVObstaleNum(int cell, int direction) {
    return classic::BlockerDown(m_cell, cell, direction);
}

// Aims the line once, then uses it twice: it sets how far and how long the impulses run, and its
// low and high limits bound the cut in CrossLineBow. Direction 0 is across; other values are down.
void GamePlayingLayer::CrossFruitBow(Vec2 pos, int cell, int direction) {
    SoundManager::instance()->PlaySoundEffect("Music/Bow-timefruit.mp3");
    m_bSpecialCheck = 1;

    const classic::BlastLine line = classic::AimBlast(m_cell, m_bHasWood != 0, pos.x, pos.y, cell, direction);

    // Two impulses run out along the line; the one toward the end side lets the board fall
    // when it ends. A missing picture still leaves a bare node to carry that end.
    auto impulse = [&](float rotation, Vec2 dir, int side) {
        const bool carriesEnd = side == classic::ImpulseEndSide(direction);
        Node* im = engine::ui::createPicture("Game_Impulse.png");
        if (!im && carriesEnd) im = Node::create();
        const float dist = classic::ImpulseReach(m_cell, line, side);
        const float time = classic::ImpulseTime(m_cell, line, side);
        if (im) {
            im->setPosition(pos);
            im->setRotation(rotation);
            addChild(im, 1);
            im->runAction(engine::Sequence::create({engine::MoveTo::create(time, pos + dir * dist),
                                                    engine::CallFuncN::create([this, carriesEnd](Node* n) {
                                                        if (carriesEnd)
                                                            ChongJiBoRemoveItself(n);
                                                        else
                                                            RemoveItself(n);
                                                    })}));
        }
        // The strip particles cover the fixed kBlastReach in one second, whatever distance the
        // impulse got, and their end only removes them.
        if (Node* p = shell::AddParticle(this, "StripParticle.plist", pos, 1))
            p->runAction(
                engine::Sequence::create({engine::MoveTo::create(1.f, pos + dir * classic::kBlastReach),
                                          engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
    };
    // Side 1 runs towards smaller x or y and side 2 towards larger, in both directions.
    // ImpulseEndSide answers in the same numbers, so they must stay matched.
    if (direction == 0) {
        impulse(0.f, Vec2{-1.f, 0.f}, 1);
        impulse(-180.f, Vec2{1.f, 0.f}, 2);
    } else {
        impulse(90.f, Vec2{0.f, 1.f}, 2);
        impulse(-90.f, Vec2{0.f, -1.f}, 1);
    }
    CrossLineBow(pos, direction, line.low, line.high);
}

void GamePlayingLayer::CrossLineBow(Vec2 pos, int direction, int low, int high) {
    m_bSpecialCheck = 1;
    const classic::BlastLine line{direction, pos.x, pos.y, low, high, m_bHasWood != 0};
    // Tags are collected first and cuts started afterwards, so the walk over the map does not
    // depend on what starting a cut does.
    std::vector<int> hits;
    for (auto& [serial, entry] : m_mapFruit) {
        if (entry.data.type >= 8) continue;  // keys ride the blast out
        const Vec2 p = entry.sprite->getPosition();
        if (classic::BlastReaches(m_cell, line, p.x, p.y)) hits.push_back(entry.sprite->getTag());
    }
    int n = 0;
    // Orders count from 1, and n ends as the number of hits. Three hits get orders 1, 2 and 3, and
    // the drop waits BlastEndDelay(3); with no hits the drop is still scheduled, with n at 0.
    for (int tag : hits) CrossStartBow(tag, ++n);
    scheduleOnce([this](float dt) { SetStartDrop(dt); }, classic::BlastEndDelay(n), "SetStartDrop");
}

void GamePlayingLayer::CrossStartBow(int cell, int order) {
    m_bSpecialCheck = 1;
    Node* s = SpriteInCell(cell);
    if (!s) return;
    // The wait runs on the fruit itself, and FruitCutedBow is handed that node rather than the
    // cell number.
    s->runAction(
        engine::Sequence::create({engine::DelayTime::create(classic::BlastCutDelay(order)),
                                  engine::CallFuncN::create([this](Node* n) { FruitCutedBow(n); })}));
}
