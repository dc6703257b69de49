/*
 * Copies the classic board's state into JSON without changing the board. Most values come straight
 * from members, but each cell also collects details from tagged child nodes: what a fruit carries
 * hangs under the cell's sprite, while ice and ground hang under the board layer at a base tag
 * plus the cell index. The entries of m_mapFruit follow as a separate list.
 */
#include "game/classic/ClassicBoardDump.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/shell/BoardNodes.h"

GamePlayingLayer* RunningClassicBoard() {
    return shell::RunningBoard<GamePlayingLayer>();
}

engine::DumpJson DumpClassicBoard(const GamePlayingLayer* b) {
    using engine::DumpJson;
    // The null pointer becomes a JSON null, so RunningClassicBoard's result can be passed in
    // untested.
    if (!b) return nullptr;
    DumpJson j;
    j["board"] = "classic";
    j["m_nLevel"] = b->m_nLevel;
    j["m_nMoves"] = b->m_nMoves;
    j["m_nScore"] = b->m_nScore;
    j["m_bBoardSettled"] = b->m_bBoardSettled;
    j["m_bSwapDone"] = b->m_bSwapDone;
    j["m_nCombo"] = b->m_nCombo;
    j["m_nCutCount"] = b->m_nCutCount;
    j["m_nSelectFirst"] = b->m_nSelectFirst;
    j["m_nSelectSecond"] = b->m_nSelectSecond;
    j["m_nLastTouchTag"] = b->m_nLastTouchTag;
    j["m_bSpecialCheck"] = b->m_bSpecialCheck;
    j["m_bLevelDone"] = b->m_bLevelDone;
    j["m_nKeyColumn"] = b->m_nKeyColumn;
    j["m_bHasWood"] = b->m_bHasWood;
    j["m_bHasGround"] = b->m_bHasGround;
    // Only whether it is set is written, since an address would differ between runs.
    j["m_pKnife"] = b->m_pKnife != nullptr;
    // The range is given by pointers, so the 6 here and the 5 below must stay within the lengths
    // of the member arrays.
    j["m_nKinds"] = std::vector<int>(b->m_nKinds, b->m_nKinds + 6);
    j["m_nTargetLeft"] = std::vector<int>(b->m_nTargetLeft, b->m_nTargetLeft + 5);
    j["m_bKeyFlying"] = b->m_bKeyFlying;
    j["m_bGameOver"] = b->m_bGameOver;
    j["m_nStarLevel"] = b->m_nStarLevel;
    j["m_vecTarget"] = b->m_vecTarget;
    j["m_nTipsLeft"] = b->m_nTipsLeft;
    j["m_nLastMatchKind"] = b->m_nLastMatchKind;
    // A value of 0 can also mean that there is no progress node.
    j["m_pProgress"] = b->m_pProgress ? b->m_pProgress->getPositionX() : 0.f;
    DumpJson cells = DumpJson::array();
    // Must advance once per cell, in step with m_cell, as it forms the tags below: cell 10 (row 1,
    // column 3) looks for kIce + 10.
    int index = 0;
    for (const BoardCell& c : b->m_cell) {
        DumpJson cell;
        cell["state"] = c.state;
        cell["kind"] = c.kind;
        cell["cube"] = c.cube;
        cell["x"] = c.x;
        cell["y"] = c.y;
        auto* s = dynamic_cast<engine::Sprite*>(c.sprite);
        // Gives the image name for a sprite, "node" for another kind of node and null for none.
        cell["sprite"] = c.sprite ? DumpJson(s ? s->getImageName() : std::string("node")) : DumpJson(nullptr);
        // What the fruit carries (stripe and thunder markers, lock, bomb number) and what lies
        // under it (ice layers, the ground of a patch, until it has flown to its icon): the
        // board keeps these as child nodes, so they are read from there.
        DumpJson marks = DumpJson::array();
        // Marks are written in the order of this list, not in the order the children were added.
        for (int tag : {ClassicTag::kStripeAcross, ClassicTag::kStripeDown, ClassicTag::kThunder})
            if (c.sprite && c.sprite->getChildByTag(tag)) marks.push_back(tag);
        cell["marks"] = marks;
        cell["lock"] = c.sprite && c.sprite->getChildByTag(ClassicTag::kLock);
        cell["bomb"] = c.sprite && c.sprite->getChildByTag(ClassicTag::kBombNumber);
        const engine::Node* ice = b->getChildByTag(ClassicTag::kIce + index);
        // No ice node gives 0, an ice node alone 1, and one with a kSecondLayer child 2.
        cell["ice"] = ice ? (ice->getChildByTag(ClassicTag::kSecondLayer) ? 2 : 1) : 0;
        cell["ground"] = b->getChildByTag(ClassicTag::kGround + index) != nullptr;
        cells.push_back(cell);
        ++index;
    }
    j["m_cell"] = cells;
    j["m_nBombCount"] = std::vector<int>(b->m_nBombCount, b->m_nBombCount + GamePlayingLayer::kCells);
    DumpJson fruit = DumpJson::array();
    // The serial is not written; an entry is told apart by its sprite's tag and its data.
    for (const auto& [serial, e] : b->m_mapFruit) {
        DumpJson f;
        f["tag"] = e.sprite->getTag();
        f["type"] = e.data.type;
        f["cube"] = e.data.cube;
        f["posX"] = e.data.posX;
        f["posY"] = e.data.posY;
        f["x"] = engine::dumpNumber(e.sprite->getPositionX());
        f["y"] = engine::dumpNumber(e.sprite->getPositionY());
        fruit.push_back(f);
    }
    j["m_mapFruit"] = fruit;
    return j;
}
