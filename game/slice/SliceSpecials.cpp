/*
 * Turns plain numbers into decisions: the caller passes in a level, a count or a raw random draw
 * and gets back a kind, a cell tag, a new count or a picture name, with nothing kept between
 * calls. ChooseSpecial pulls its own draws, since how many it needs depends on the earlier ones;
 * the other functions take a draw already made.
 */
#include "game/slice/SliceSpecials.h"

#include "game/slice/SliceRules.h"

namespace zm::slice {

namespace {

int CutAll(const std::function<long()>& draw) {
    const long r = draw();
    return kFirstCutAll + DrawMod(r, 9);
}

}  // namespace

// The level ranges are tested upwards, so each one relies on the earlier returns. Draws used: none
// up to level 6, one for 7..12, one or two for 13..15, two or three from 16 on.
int ChooseSpecial(int level, Standing standing, const std::function<long()>& draw) {
    if (level <= 4) return kPeach;
    if (level <= 6) return kFreeze;
    if (level <= 12) {
        const long r = draw();
        const int e = DrawMod(r, 4);
        if (e == 0) return kFreeze;
        if (e == 1) return kPeach;
        if (level <= 9) return standing.greenPeach ? kFreeze : kGreenPeach;
        return standing.bomb ? kPeach : kBomb;
    }
    if (level <= 15) {
        const long r = draw();
        const int e = DrawMod(r, 4);
        // With a green peach standing, e = 0 fails both tests and falls through to the cut-all and
        // its extra draw.
        if (e == 0 && !standing.greenPeach) return kGreenPeach;
        if (e == 1 && !standing.bomb) return kBomb;
        return CutAll(draw);
    }
    const long half = draw();
    if (DrawMod(half, 2) == 1) return CutAll(draw);
    const long r = draw();
    const int e = DrawMod(r, 3);
    if (e == 0) {
        // A second draw decides between the two gentle ones.
        const long again = draw();
        return DrawMod(again, 2) == 1 ? kPeach : kFreeze;
    }
    if (e == 1) return standing.greenPeach ? kFreeze : kGreenPeach;
    return standing.bomb ? kPeach : kBomb;
}

bool TakesEntry(long draw, int tag, int smokeTag, int bombTag) {
    return DrawMod(draw, 8) == 0 && tag != smokeTag && tag != bombTag;
}

int ChangesForTick(int ticks) {
    if (ticks <= 7) return 2;
    if (ticks <= 14) return 3;
    return 4;
}

int RefillTag(long draw) {
    return DrawMod(draw, kCells) + 1;
}

int NewFruitKind(long draw) {
    return DrawMod(draw, kLastFruit) + 1;
}

int CutAllHits(const std::vector<int>& targets, int kind, int cube) {
    return MatchCount(targets, kind, cube);
}

int BombCountAfterStroke(int count) {
    // A count of 0 still passes and gives -1; 20 gives 19, but 21 gives 0.
    if (count < 0 || count > kMostBombStrokes) return 0;
    return count - 1;
}

int SmokeCountAfterTick(int count) {
    return count < 0 ? count : count - 1;
}

int TipIndexOf(int kind) {
    if (kind == kFreeze) return 0;
    if (kind == kPeach) return 1;
    if (kind == kGreenPeach) return 2;
    if (IsCutAll(kind)) return 3;
    if (kind == kBomb) return 4;
    return -1;
}

const char* TipPicture(int kind) {
    // Cut-all kinds share index 3 and so one picture; a plain fruit's -1 gives null.
    switch (TipIndexOf(kind)) {
        case 0:
            return "ts03.png";
        case 1:
            return "ts01.png";
        case 2:
            return "ts02.png";
        case 3:
            return "ts04.png";
        case 4:
            return "ts05.png";
        default:
            return nullptr;
    }
}

const char* RewardPicture(int kind) {
    if (kind == kFreeze) return "freeze_time.png";
    if (kind == kPeach) return "Move+1.png";
    return nullptr;
}

}  // namespace zm::slice
