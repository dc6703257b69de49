#include "game/slice/SliceRules.h"

#include <cmath>

namespace zm::slice {

namespace {

// Indexed directly by kind, so the order must follow the kind constants: slot 0 is a null filler,
// 10 the freeze, 11..19 the cut-alls, then peach, green peach and bomb.
constexpr const char* kKindPictures[] = {
    nullptr,       "mccm.png",    "gxxg.png",     "abba.png",    "shxxhs.png",    "gppg.png",
    "gmmg.png",    "glhhlg.png",  "lxxl.png",     "mnnm.png",    "sg_Freeze.png", "supercm.png",
    "superxg.png", "superba.png", "superxhs.png", "superpg.png", "supermg.png",   "superhlg.png",
    "superxl.png", "supernm.png", "sg_tao.png",   "lvtaozi.png", "zhadan2.png",
};

// By fruit kind 1..9: the juice that kind's cut, its cut-all's cut and some specials use.
constexpr Juice kJuice[] = {
    {},
    {"PengZhi_cm.plist", "Guozhi1_%d.png"},
    {"PengZhi_xxgg.plist", "Guozhi2_%d.png"},
    {"PengZhi_xj.plist", "Guozhi3_%d.png"},
    {"PengZhi_hs.plist", "Guozhi4_%d.png"},
    {"PengZhi_lvpg.plist", "Guozhi5_%d.png"},
    {"PengZhi_mgmg.plist", "Guozhi6_%d.png"},
    {"PengZhi_hlg.plist", "Guozhi7_%d.png"},
    {"PengZhi_xl.plist", "Guozhi8_%d.png"},
    {"PengZhi_nmnm.plist", "Guozhi9_%d.png"},
};

}  // namespace

const char* KindPicture(int kind) {
    if (kind < kFirstFruit || kind > kBomb) return nullptr;
    return kKindPictures[kind];
}

int SpecialColourGroup(int kind) {
    if (kind == kFreeze) return 4;
    if (kind == kPeach) return 5;
    if (kind == kGreenPeach || kind == kBomb) return 6;
    if (IsCutAll(kind)) return (kind - kFirstCutAll) % 3 + 1;
    return IsFruitKind(kind) ? FruitColourGroup(kind) : 0;
}

Juice JuiceOf(int type) {
    int row = 0;
    if (IsFruitKind(type))
        row = type;
    else if (IsCutAll(type))
        row = type - 10;
    else if (type == kPeach)
        row = 3;
    else if (type == kFreeze)
        row = 7;
    else if (type == kGreenPeach)
        row = 8;
    return kJuice[row];
}

const char* TargetPicture(int code) {
    if (IsFruitKind(code)) return kKindPictures[code];
    switch (code) {
        case kTargetRed:
            return "clearred.png";
        case kTargetGreen:
            return "cleargreen.png";
        case kTargetYellow:
            return "clearyellow.png";
        case kTargetAll:
            return "wenzi_clearall.png";
        default:
            return nullptr;
    }
}

std::string TargetCodeProblem(int code) {
    return "code " + std::to_string(code) + " is not a kind 1..9, a colour 11..13 or 14 all";
}

int MatchCount(const std::vector<int>& targets, int type, int cube) {
    int n = 0;
    for (int t : targets) {
        // Cut-all kinds 11..14 share their numbers with the colour and all codes, so the limit on
        // type stops a cut-all of kind 12 from answering target 12 by number alone.
        if ((t == type && type <= kLastFruit) || (cube == 1 && t == kTargetRed) ||
            (cube == 2 && t == kTargetGreen) || (cube == 3 && t == kTargetYellow) || t == kTargetAll)
            ++n;
    }
    return n;
}

float BladeDistance(float ax, float ay, float bx, float by) {
    // In double: a finger 46,341 pixels away squares past any int, and a wrapped square
    // would put it next to the fruit. Whole pixels up to 2^26 square exactly here, so the
    // board's own distances stay the integer squares they always were.
    const double dx = std::trunc(static_cast<double>(ax)) - std::trunc(static_cast<double>(bx));
    const double dy = std::trunc(static_cast<double>(ay)) - std::trunc(static_cast<double>(by));
    return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

bool BladeReaches(float bx, float by, float fx, float fy) {
    // A whole-pixel distance of at most the reach, said without turning a far distance
    // into an int.
    return BladeDistance(bx, by, fx, fy) < static_cast<float>(kBladeReach + 1);
}

bool BladeScan::visit(int type, int cube, float x, float y) {
    m_remaining += MatchCount(m_targets, type, cube);
    return BladeReaches(m_x, m_y, x, y);
}

LevelPlan PlanLevel(int level, const std::function<long()>& draw) {
    LevelPlan p;
    if (level <= 9) {
        p.moves = 4 + DrawMod(draw(), 3);
        p.bombMoves = 0;
    } else if (level <= 24) {
        p.moves = 6 + DrawMod(draw(), 4);
        p.bombMoves = 5;
    } else {
        p.moves = 7 + DrawMod(draw(), 5);
        p.bombMoves = 7;
    }
    if (level > 2) {
        p.specials = true;
        p.specialInterval = 3;
    }
    // The later blocks add to the earlier ones. At index 30 the moves are 7..11 plus 3 plus 3, so
    // 13..17, and the bomb countdown is 7 plus two draws of 0..2, so 7..11.
    if (level > 14) {
        p.changes = true;
        p.moves += 3;
        p.bombMoves += DrawMod(draw(), 3);
    }
    if (level > 29) {
        p.refills = true;
        p.moves += 3;
        p.bombMoves += DrawMod(draw(), 3);
    }
    return p;
}

int CellTagOfRecord(int x, int y) {
    return ((620 - y) / 60) * kColumns + (x - 60) / 60 + 1;
}

bool RecordOnGrid(int x, int y) {
    // Taken apart, not through the tag: a column past 6 would wrap into the next row and
    // still give a tag of 1..49.
    // In 64 bits: a level file may hold any 32-bit number, and 620 - INT_MIN does not fit.
    const long long column = (static_cast<long long>(x) - 60) / 60,
                    row = (620 - static_cast<long long>(y)) / 60;
    // Division truncates toward zero, so column 0 takes x from 1 to 119 and row 0 takes y from 561
    // to 679.
    return column >= 0 && column < kColumns && row >= 0 && row < kRows;
}

CellPoint CellPosition(int tag) {
    const int t = tag - 1;
    return {(DrawMod(t, kColumns) + 1) * 60, 540 - 60 * (t / kColumns)};
}

std::vector<int> TutorialPathTags(const std::function<bool(int)>& hasCell) {
    std::vector<int> path;
    for (int i = 1; i <= 39; ++i) {
        if (!hasCell(i)) continue;
        path.push_back(i);
        if (hasCell(i + 1)) continue;
        for (int j = i + kColumns; j != i && hasCell(j); --j) path.push_back(j);
        // With cells 1..3 and 8..10 filled, the run ends at 3 and the path goes back over 10, 9,
        // 8. Then i becomes (17 / 7) * 7 = 14, and the loop's increment resumes at 15.
        i = ((i + 2 * kColumns) / kColumns) * kColumns;
    }
    return path;
}

}  // namespace zm::slice
