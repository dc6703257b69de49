/*
 * Copies the running slice board into one JSON object without changing it. RunningSliceBoard finds
 * the board and DumpSliceBoard reads its members, then its fruit, its display and its trail. Both
 * the board and its display may be absent, and each case has its own answer.
 */
#include "game/slice/SliceBoardDump.h"

#include "game/shell/BoardNodes.h"
#include "game/slice/PlayingGameScene.h"
#include "game/slice/ShowLevelTime.h"

PlayingGameScene* RunningSliceBoard() {
    return shell::RunningBoard<PlayingGameScene>();
}

engine::DumpJson DumpSliceBoard(const PlayingGameScene* b) {
    using engine::DumpJson;
    if (!b) return nullptr;
    DumpJson j;
    j["board"] = "slice";
    j["m_nLevel"] = b->m_nLevel;
    j["m_nVariant"] = b->m_nVariant;
    j["m_nMoves"] = b->m_nMoves;
    j["m_nBombMoves"] = b->m_nBombMoves;
    j["m_nCutCount"] = b->m_nCutCount;
    DumpJson touch;
    touch["x"] = engine::dumpNumber(b->m_ptTouch.x);
    touch["y"] = engine::dumpNumber(b->m_ptTouch.y);
    j["m_ptTouch"] = touch;
    j["m_vecTarget"] = b->m_vecTarget;
    j["m_nTargetCount"] = b->m_nTargetCount;
    j["m_nSpecialTag"] = b->m_nSpecialTag;
    j["m_nBombTag"] = b->m_nBombTag;
    j["m_nSmokeTag"] = b->m_nSmokeTag;
    j["m_nCarriedScore"] = b->m_nCarriedScore;
    j["m_bLevelOver"] = b->m_bLevelOver;
    // Made an array up front, so a board without fruit gives an empty list.
    DumpJson fruit = DumpJson::array();
    for (const auto& [serial, e] : b->m_mapFruit) {
        DumpJson f;
        f["tag"] = e.sprite->getTag();
        f["type"] = e.data.type;
        f["cube"] = e.data.cube;
        // The position is the whole-number one stored with the entry, while tag and scale come
        // from the live sprite; a fruit caught while shrinking shows a scale between 1 and 0.
        f["posX"] = e.data.posX;
        f["posY"] = e.data.posY;
        f["scale"] = engine::dumpNumber(e.sprite->getScale());
        fruit.push_back(f);
    }
    j["m_mapFruit"] = fruit;
    // Without a display the three counts read 0, the same as a display whose counts are 0.
    const ShowLevelTime* hud = b->m_pLevelTime;
    j["m_nBombCount"] = hud ? hud->m_nBombCount : 0;
    j["m_nSmokeCount"] = hud ? hud->m_nSmokeCount : 0;
    j["m_nLimitNum"] = hud ? hud->m_nLimitNum : 0;
    j["m_nHead"] = b->m_blast.m_nHead;
    j["m_nCount"] = b->m_blast.m_nCount;
    j["m_bDrawable"] = b->m_blast.m_bDrawable;
    j["m_bTouching"] = b->m_blast.m_bTouching;
    return j;
}
