/*
 * Reads a classic or a slice level file and turns what is wrong in it into a list of Problems, in
 * the order found. The file functions parse the plist and hand the root to the whole-file check,
 * which walks the levels and passes each one to the same per-level function the single-level entry
 * points use. Helpers share a Sink that stamps the current level and variant on each problem, so
 * these must be set before a level is checked. Within a level the lists are parsed first, and
 * flags such as lineOk then hold back checks that would reason from unreadable data.
 */
#include "tools/levels/Checker.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/base/NumberText.h"
#include "engine/io/PlistReader.h"
#include "game/classic/ClassicLevelFile.h"
#include "game/classic/ClassicRules.h"
#include "game/slice/SliceRules.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/ClassicLevel.h"
#include "tools/levels/SliceLevel.h"

namespace levels {
namespace {

// No number in a level file comes near this; one that does is a typo.
constexpr int64_t kMaxListValue = 1000000;

}  // namespace

// Level 0 leaves out the level and the variant, so a file-wide problem reads "a.plist:
// LevelDataList: ...". With level 3 and variant 2 it reads "a.plist: level 3, variant 2: Moves:
// ...". The cell is not printed.
std::string Problem::line() const {
    std::string s = file + ": ";
    if (level > 0) {
        s += "level " + std::to_string(level);
        if (variant > 0) s += ", variant " + std::to_string(variant);
        s += ": ";
    }
    return s + key + ": " + message;
}

// Empty text is a valid empty list, so callers that need values must check the size themselves. On
// failure `out` keeps the items before the bad one and must not be used as a whole list; `why` is
// written only on failure.
bool parseIntList(const std::string& text, std::vector<int>& out, std::string& why) {
    out.clear();
    if (text.empty()) return true;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        // With no further comma the piece runs to the end of the text. A trailing comma therefore
        // yields one more, empty piece: "5," fails on item 2.
        std::string piece =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        auto v = engine::parsePlistInteger(piece);
        // Counts from 1: `out` holds the items already accepted, so in "1,2,,4" two are stored and
        // the empty piece is named item 3.
        const std::string item =
            engine::quotedExcerpt(piece) + " (item " + std::to_string(out.size() + 1) + ")";
        if (piece.empty() || !v) {
            why = item + " is not a decimal integer";
            return false;
        }
        // Done before the cast below, so the narrowing to int cannot lose digits. The limits
        // themselves are allowed.
        if (*v < -kMaxListValue || *v > kMaxListValue) {
            why = item + " is out of range (-" + std::to_string(kMaxListValue) + " to " +
                  std::to_string(kMaxListValue) + ")";
            return false;
        }
        out.push_back(static_cast<int>(*v));
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

namespace {

// Joins for messages: 100 and 200 give "100, 200", and an empty list gives an empty string.
std::string listText(const std::vector<int>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
    return s;
}

// Collects problems for one run. It holds a reference to the caller's vector, which must outlive
// it, and starts at level 0 and variant 0, meaning the file as a whole.
struct Sink {
    std::string file;
    std::vector<Problem>& out;
    int level = 0, variant = 0;
    void add(const std::string& key, const std::string& msg) {
        // Fills Problem by position, so the order of its fields matters here; the cell is left out
        // and keeps its default of -1.
        out.push_back({file, level, variant, key, msg});
    }
    // As add, with the board cell attached. The cell is passed on as given, so it can also be a
    // number outside the board when that is the fault being reported.
    void addAt(int cell, const std::string& key, const std::string& msg) {
        out.push_back({file, level, variant, key, msg, cell});
    }
};

// A string value of the dictionary: false (with a problem when required) when absent or not text.
bool stringOf(const engine::PlistValue& d, const char* key, bool required, std::string& text, Sink& sink) {
    // An absent optional key returns false silently, but a key that is present with the wrong type
    // is reported whether it is required or not.
    const engine::PlistValue* v = d.get(key);
    if (!v) {
        if (required) sink.add(key, "missing required key");
        return false;
    }
    if (!v->isString()) {
        sink.add(key, std::string("is ") + v->typeName() + ", not a string");
        return false;
    }
    text = v->asString();
    return true;
}

// Returns true for an empty string too, with no values. After false, `values` may hold the items
// parsed before the bad one, so callers go by the result and not by the list.
bool listOf(const engine::PlistValue& d, const char* key, bool required, std::vector<int>& values,
            Sink& sink) {
    std::string text, why;
    if (!stringOf(d, key, required, text, sink)) return false;
    if (!parseIntList(text, values, why)) {
        sink.add(key, why);
        return false;
    }
    return true;
}

// Goes through the list parser, so an empty string and "3,4" both fail the size test. `value` is
// untouched on failure and the caller's default stands.
bool intOf(const engine::PlistValue& d, const char* key, bool required, int& value, Sink& sink) {
    std::vector<int> v;
    if (!listOf(d, key, required, v, sink)) return false;
    if (v.size() != 1) {
        sink.add(key, "must be one decimal integer");
        return false;
    }
    value = v[0];
    return true;
}

// Besides the special values, a code is a kind 1 to 6 in the last digit plus a tens digit 0 to 4.
// So 46 passes, 40 fails on its kind and 51 on its tens.
bool validFruitCode(int code) {
    if (code == 99 || code == -1 || code == -2 || code == 7) return true;
    int kind = code % 10, tens = code / 10;
    return code > 0 && kind >= 1 && kind <= 6 &&
           (tens == 0 || tens == 1 || tens == 2 || tens == 3 || tens == 4);
}

// The accepted codes have a gap: 4 is refused although 3 and 5 pass.
bool validCube(int cube) {
    return cube == 0 || cube == 1 || cube == 2 || cube == 3 || cube == 5 || cube == 6;
}

// ---------------------------------------------------------------------------------------

namespace {

// The board's records: every cell once, where its column and row put it, with a fruit and a
// cube code; rows apart, under the progress bar and on the screen. Fills L; false when the
// records do not make a board the rest can be checked on.
bool checkLineData(const std::vector<int>& line, ClassicLevel& L, Sink& sink) {
    // Goes false only for faults that leave the board unusable: a bad or repeated cell, an unknown
    // fruit code, or no cells. A wrong x, y or cube code is reported but the later checks still
    // run.
    bool lineOk = true;
    if (line.size() % 5 != 0)
        sink.add("LineData",
                 std::to_string(line.size()) + " numbers is not a whole number of 5-number records");
    // Maps each row to the y of its first accepted record. Being ordered by row, it also lets the
    // spacing loop below run from row 0 downwards.
    std::map<int, int> rowY;
    // Takes whole records only. With 7 numbers the first 5 are read and the last 2 are ignored,
    // having been reported above.
    for (size_t i = 0; i + 4 < line.size(); i += 5) {
        int rec = static_cast<int>(i / 5) + 1;
        int cell = line[i], x = line[i + 1], y = line[i + 2], code = line[i + 3], cube = line[i + 4];
        std::string at = "record " + std::to_string(rec) + " (cell " + std::to_string(cell) + ")";
        if (cell < 0 || cell >= kCells) {
            sink.addAt(cell, "LineData", at + ": cell outside 0..55");
            lineOk = false;
            continue;
        }
        // The first record for a cell wins; a repeat is skipped before it can overwrite the code
        // and cube already stored.
        if (L.exists(cell)) {
            sink.addAt(cell, "LineData", at + ": cell listed twice");
            lineOk = false;
            continue;
        }
        if (x != cellX(colOf(cell)))
            sink.addAt(cell, "LineData",
                       at + ": x " + std::to_string(x) +
                           " is not 60 x column + 60 = " + std::to_string(cellX(colOf(cell))));
        int row = rowOf(cell);
        // emplace leaves an existing entry alone, so every later cell of the row is compared with
        // the row's first y and not with its neighbour's.
        auto [it, fresh] = rowY.emplace(row, y);
        if (!fresh && it->second != y)
            sink.addAt(
                cell, "LineData",
                at + ": y " + std::to_string(y) + " differs from its row's " + std::to_string(it->second));
        if (!validFruitCode(code)) {
            sink.addAt(cell, "LineData",
                       at + ": fruit code " + std::to_string(code) +
                           " is not a fruit, special, key or wooden block");
            lineOk = false;
        }
        if (!validCube(cube))
            sink.addAt(cell, "LineData",
                       at + ": cube code " + std::to_string(cube) + " is not 0, 1, 2, 3, 5 or 6");
        // Stored even when the fruit code was refused above; lineOk is false by then and keeps the
        // board from the opening and target checks.
        L.code[static_cast<size_t>(cell)] = code;
        L.cube[static_cast<size_t>(cell)] = cube;
    }
    // Rows: 60 apart or more, top row under the progress bar, bottom row on the screen.
    int prevRow = -1, prevY = 0;
    for (auto [row, y] : rowY) {
        int centre = y - kLineDataYOffset;
        // y falls as the row number grows, and rows without cells still take up their 60. If row 0
        // is at 500 and row 1 is empty, row 2 must be at 380 or lower.
        if (prevRow >= 0 && prevY - centre < 60 * (row - prevRow))
            sink.add("LineData", "row " + std::to_string(row) + " at y " + std::to_string(centre) +
                                     " overlaps row " + std::to_string(prevRow) + " at y " +
                                     std::to_string(prevY));
        // The highest centre allowed is 604, since 604 + 30 = 634 = 646 - 12; 605 is reported.
        if (centre + 30 > 646 - 12)
            sink.add("LineData", "row " + std::to_string(row) + " at y " + std::to_string(centre) +
                                     " reaches the progress bar at y 646");
        // A centre at 30 just touches the bottom edge and passes; 29 is reported.
        if (centre - 30 < 0)
            sink.add("LineData", "row " + std::to_string(row) + " at y " + std::to_string(centre) +
                                     " is below the screen");
        prevRow = row;
        prevY = centre;
    }
    // True for an empty list and also when every record was refused for its cell.
    if (rowY.empty()) {
        sink.add("LineData", "no cells");
        lineOk = false;
    }
    return lineOk;
}

// The opening board: no line of three standing, a move to make, kinds enough for the refills.
void checkOpening(const Cells& board, const std::vector<int>& levelKinds, Sink& sink) {
    // A negative result means that no line stands. Cell 0 is a real cell, hence the test against 0
    // and not for truth.
    if (int c = firstLineCell(board); c >= 0)
        sink.addAt(c, "LineData",
                   "cell " + std::to_string(c) + " opens in a line of three that nothing will cut");
    if (!classic::HasPossibleMove(board)) sink.add("LineData", "the opening board has no move");
    int plain = 0;
    // levelKinds can also hold 7, from fruit code 7, which must not count towards the three kinds.
    for (int k : levelKinds) plain += (k >= 1 && k <= 6);
    if (plain < 3)
        sink.add("LineData",
                 "only " + std::to_string(plain) + " fruit kinds: refills would line up by themselves");
}

// The targets: what the loader takes, in an order the board counts right, and each one the
// board can meet (`lineOk`: the board could be read).
void checkTargets(const ClassicLevel& L, bool lineOk, const std::vector<int>& levelKinds, Sink& sink) {
    // The shape of the list is settled first: a loader refusal, a lone score or a wrong length
    // ends the check with at most one problem. Only (kind, count) pairs reach the loop, which can
    // report several problems for each.
    const auto& t = L.targets;
    // What the game's loader refuses, in its words; the design rules follow.
    std::string why;
    if (!CheckClassicTargets(t, why)) {
        sink.add("NumOfTarget", why);
    } else if (t.size() == 1) {
        // A score target: the shared rule is all there is to it.
    } else if (t.size() % 2 != 0 || t.size() > 8) {
        sink.add("NumOfTarget",
                 std::to_string(t.size()) + " numbers: expected one score or 1 to 4 (kind, count) pairs");
    } else {
        std::set<int> seen;
        for (size_t i = 0; i < t.size(); i += 2) {
            int kind = t[i], count = t[i + 1];
            std::string which =
                "target " + std::to_string(i / 2 + 1) + " (kind " + std::to_string(kind) + ")";
            bool fruit = kind >= 1 && kind <= 6;
            if (!fruit && kind != kTargetKey && kind != kTargetGround && kind != kTargetIce) {
                sink.add("NumOfTarget", which + ": not a fruit kind 1..6, 15 keys, 16 ground or 20 ice");
                // An unknown kind is skipped before it enters `seen`, so repeating it gives the
                // same message again and not "listed twice".
                continue;
            }
            if (!seen.insert(kind).second) sink.add("NumOfTarget", which + ": listed twice");
            if ((kind == kTargetKey || kind == kTargetGround) && i != 0)
                sink.add("NumOfTarget",
                         which + ": keys and ground must be the first target (they fly to target 0's icon)");
            // Ice may be the first pair, or the second when keys or ground hold the first place.
            // So 15,3,20,10,1,30 is accepted, while 1,30,20,10 is reported because fruit 1 comes
            // before the ice.
            if (kind == kTargetIce && i != 0 && !(i == 2 && (t[0] == kTargetKey || t[0] == kTargetGround)))
                sink.add("NumOfTarget", which +
                                            ": ice must come before the fruit targets (a fruit counted "
                                            "first breaks its ice uncounted)");
            // levelKinds is built from the board, so its lack of a kind means something only when
            // the board could be read.
            if (fruit && lineOk && std::find(levelKinds.begin(), levelKinds.end(), kind) == levelKinds.end())
                sink.add("NumOfTarget",
                         which + ": no fruit of that kind on the board, so refills never bring it");
            // What follows compares counts with the board's contents; on an unreadable board that
            // would only add misleading problems.
            if (!lineOk) continue;
            if (kind == kTargetIce) {
                int layers = 0;
                // Ice is counted in layers and not in cells, so one cell can contribute more than
                // one. Asking for exactly the total is accepted.
                for (int c = 0; c < kCells; ++c)
                    if (L.exists(c)) layers += iceLayers(L.cube[static_cast<size_t>(c)]);
                if (count > layers)
                    sink.add("NumOfTarget", which + ": asks for " + std::to_string(count) +
                                                " ice layers, the board has " + std::to_string(layers));
            }
            if (kind == kTargetGround) {
                int reach = static_cast<int>(reachableGroundCentres(L).size());
                if (count > reach)
                    sink.add("NumOfTarget", which + ": asks for " + std::to_string(count) +
                                                " ground patches, the board has " + std::to_string(reach) +
                                                " the end of move can uncover");
            }
            if (kind == kTargetKey) {
                int keys = 0;
                for (int c = 0; c < kCells; ++c)
                    if (L.exists(c) && L.code[static_cast<size_t>(c)] == 99) ++keys;
                // Only a board with no key at all is reported. A count above the keys on the board
                // is fine, because each arrival can bring new ones.
                if (keys == 0)
                    sink.add("NumOfTarget",
                             which + ": no key on the board (new keys only come after one has arrived)");
            }
        }
    }
}

// Keys, portals and ground must be able to do what they are for.
void checkKeysPortalsAndGround(const ClassicLevel& L, Sink& sink) {
    for (int c = 0; c < kCells; ++c) {
        if (!L.exists(c)) continue;
        int col = colOf(c);
        int lowest = -1;
        // Row numbers grow downwards, so the search starts at the last row and the first cell that
        // exists is the column's lowest.
        for (int row = kRows - 1; row >= 0; --row)
            if (L.exists(cellOf(row, col))) {
                lowest = row;
                break;
            }
        // The two portal tests are independent; one portal can be reported for both.
        if (L.cube[static_cast<size_t>(c)] == kCubePortal) {
            if (rowOf(c) != lowest)
                sink.addAt(c, "LineData",
                           "portal in cell " + std::to_string(c) +
                               " is not its column's lowest cell: a key falls past it");
            if (rowOf(c) < 3)
                sink.addAt(
                    c, "LineData",
                    "portal in cell " + std::to_string(c) + " is above row 3, where new keys are never sent");
        }
        if (L.code[static_cast<size_t>(c)] == 99) {
            // The column's lowest cell must be the portal and lie strictly below the key. A key in
            // the portal's own cell does not pass, nor does a portal higher up in the column.
            bool portal = lowest >= 0 && L.cube[static_cast<size_t>(cellOf(lowest, col))] == kCubePortal &&
                          lowest > rowOf(c);
            if (!portal)
                sink.addAt(c, "LineData",
                           "key in cell " + std::to_string(c) + " has no portal below it in its column");
        }
    }
    std::vector<int> reach = reachableGroundCentres(L);
    for (int c = 0; c < kCells; ++c) {
        int cube = L.cube[static_cast<size_t>(c)];
        if (!L.exists(c) || (cube != kCubeGroundIce && cube != kCubeGroundDoubleIce)) continue;
        if (std::find(reach.begin(), reach.end(), c) == reach.end()) {
            sink.addAt(
                c, "LineData",
                "ground in cell " + std::to_string(c) +
                    " is never uncovered (centres sit in rows 1..6, columns 1..5, three columns apart)");
            // Leaves out the patch test for a centre that may sit at the edge, where the cell
            // arithmetic below would run into the next row or off the board.
            continue;
        }
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                // Walks the 3 x 3 patch around the centre by cell number: one row is kCols cells,
                // one column is 1. Each missing cell gets its own problem, placed on that cell.
                int n = c + dr * kCols + dc;
                if (!L.exists(n))
                    sink.addAt(n, "LineData",
                               "ground patch around cell " + std::to_string(c) + " misses cell " +
                                   std::to_string(n));
            }
    }
}

// The star thresholds: three, rising, the first within reach of any win (when the targets and
// the board could be read).
void checkThresholds(const ClassicLevel& L, bool targetsAndBoardOk, Sink& sink) {
    const auto& s = L.scores;
    // The size test comes first and guards the indexing. Equal thresholds do not count as rising,
    // and values after the third are ignored.
    bool rising = s.size() >= 3 && s[0] > 0 && s[0] < s[1] && s[1] < s[2];
    if (!rising)
        sink.add("Scores", "needs three increasing positive thresholds, got " + listText(s));
    else if (targetsAndBoardOk) {
        int win = guaranteedWinScore(L);
        // The bar may stop short of the third threshold, so that shortfall is taken off what a win
        // is sure to give. With a win of 1000 and a shortfall of 30, a first star at 970 passes
        // and 971 is reported.
        int room = win - barShortfall(s[2]);
        if (s[0] > room)
            sink.add("Scores", "first star " + std::to_string(s[0]) +
                                   " may be missed by a win: the targets can be met for " +
                                   std::to_string(win) + " and the bar may stop " +
                                   std::to_string(barShortfall(s[2])) + " short");
    }
}

// The tutorial steps: in order, each finger on the board, from cell to neighbouring cell, and
// a swap of two cells a move on the opening board.
void checkTips(const engine::PlistValue& d, const ClassicLevel& L, const Cells& board, bool lineOk,
               Sink& sink) {
    static const char* tipKeys[3] = {"Tips", "Tips2", "Tips3"};
    bool present[3] = {d.has("Tips"), d.has("Tips2"), d.has("Tips3")};
    // Steps must follow on from each other: Tips2 needs Tips, and Tips3 needs Tips2. The faulty
    // step is still checked below for its own cells.
    if (present[1] && !present[0])
        sink.add("Tips2", "without Tips: the board shows step 1 with no finger and never reads Tips2");
    if (present[2] && !present[1]) sink.add("Tips3", "without Tips2: the board would show the wrong steps");
    for (int s = 0; s < 3; ++s) {
        std::vector<int> cells;
        if (!present[s] || !listOf(d, tipKeys[s], false, cells, sink)) continue;
        // A leading negative cell means "no finger" only in Tips2 and Tips3. In Tips it goes on to
        // the next test and is reported as off the board.
        if (cells.empty() || (s > 0 && cells[0] < 0)) continue;  // a step without a finger
        bool onBoard = true;
        for (int c : cells)
            if (c < 0 || c >= kCells || !L.exists(c)) {
                sink.addAt(c, tipKeys[s], "finger cell " + std::to_string(c) + " is not on the board");
                onBoard = false;
            }
        // The path and swap tests below need valid cells, and the swap test needs a readable board
        // as well.
        if (!onBoard || !lineOk) continue;
        for (size_t i = 0; i + 1 < cells.size(); ++i)
            if (!classic::AreNeighbours(cells[i], cells[i + 1])) {
                sink.addAt(cells[i], tipKeys[s],
                           "finger jumps from cell " + std::to_string(cells[i]) + " to " +
                               std::to_string(cells[i + 1]));
                onBoard = false;
            }
        // Only a two-cell path is tried as a swap. A longer path is held to neighbouring steps
        // alone, and a single cell to being on the board.
        if (onBoard && cells.size() == 2 && classic::SwapResult(board, cells[0], cells[1]) == 0)
            sink.addAt(cells[0], tipKeys[s],
                       "the finger's swap " + std::to_string(cells[0]) + " to " + std::to_string(cells[1]) +
                           " is not a move on the opening board");
    }
}

}  // namespace

// Checks one classic board dictionary. sink.level must already hold its number, which goes into L
// as well as into the messages. The keys are parsed before any check that combines them, so a
// fault in one does not hide a fault in another.
void checkClassicLevel(const engine::PlistValue& d, Sink& sink) {
    ClassicLevel L;
    L.number = sink.level;
    bool movesOk = intOf(d, "Moves", true, L.moves, sink);
    if (movesOk && L.moves < 1) sink.add("Moves", "needs at least one move, got " + std::to_string(L.moves));
    std::vector<int> line;
    bool lineOk = listOf(d, "LineData", true, line, sink);
    if (lineOk && line.size() > static_cast<size_t>(kClassicMaxLineDataNumbers)) {
        // What the loader refuses; and a line per surplus record helps nobody.
        sink.add("LineData", std::to_string(line.size()) + " numbers, more than the " +
                                 std::to_string(kClassicMaxLineDataNumbers) + " a board of 56 cells holds");
        // Treating the list as unreadable skips checkLineData and with it the checks that need a
        // board.
        lineOk = false;
    }
    bool targetsOk = listOf(d, "NumOfTarget", true, L.targets, sink);
    bool scoresOk = listOf(d, "Scores", true, L.scores, sink);
    // Optional. Rates 1 to 9 are reported; 0, negative values and 10 or more pass here.
    if (d.has("Bomb") && intOf(d, "Bomb", false, L.bomb, sink) && L.bomb >= 1 && L.bomb < 10)
        sink.add("Bomb",
                 "rate 1 in " + std::to_string(L.bomb) + " floods the board with bombs (use 10 or more)");
    // Optional as well, but stricter than Bomb: negative values are reported along with 1 to 3,
    // while 0 and 4 or more pass.
    if (d.has("FruitLock") && intOf(d, "FruitLock", false, L.lock, sink)) {
        if (L.lock < 0)
            sink.add("FruitLock", "must not be negative");
        else if (L.lock > 0 && L.lock < 4)
            sink.add("FruitLock",
                     "rate 1 in " + std::to_string(L.lock) + " locks most of the board (use 4 or more)");
    }

    // The board.
    if (lineOk) lineOk = checkLineData(line, L, sink);
    // Taken only after checkLineData has filled L; any earlier it would show an empty board.
    const Cells board = L.cells();
    std::vector<int> levelKinds;  // the board's kinds in order of first appearance
    for (int c = 0; c < kCells; ++c) {
        int code = L.code[static_cast<size_t>(c)];
        // Leaves out the key (99) and the negative codes, which have no kind in their last digit.
        if (!L.exists(c) || code < 1 || code > 98) continue;
        // The tens digit does not change the kind: 4, 14 and 34 all count as kind 4.
        int k = code % 10;
        if (std::find(levelKinds.begin(), levelKinds.end(), k) == levelKinds.end() && levelKinds.size() < 6)
            levelKinds.push_back(k);
    }
    if (lineOk) checkOpening(board, levelKinds, sink);
    if (targetsOk) checkTargets(L, lineOk, levelKinds, sink);
    if (lineOk) checkKeysPortalsAndGround(L, sink);
    // targetsOk says only that the list was parsed, not that checkTargets had nothing to report.
    if (scoresOk) checkThresholds(L, targetsOk && lineOk, sink);
    checkTips(d, L, board, lineOk, sink);
}

void checkSliceLevel(const engine::PlistValue& entry, Sink& sink) {
    // The sink is reused from level to level and still carries the last variant of the one before;
    // without the reset, the problems of this level as a whole would name that variant.
    sink.variant = 0;
    if (!entry.isArray()) {
        sink.add("LevelDataList", "the level is not an array of variants");
        return;
    }
    // A wrong number of variants is reported, but those present are still checked.
    if (entry.size() < 2 || entry.size() > 4)
        sink.add("LevelDataList", std::to_string(entry.size()) + " variants, expected 2 to 4");
    for (size_t v = 0; v < entry.size(); ++v) {
        sink.variant = static_cast<int>(v) + 1;
        const engine::PlistValue& d = *entry.at(v);
        if (!d.isDict()) {
            sink.add("LevelDataList", "the variant is not a dictionary");
            continue;
        }
        SliceVariant sv;
        std::vector<int> line;
        bool targetsOk = listOf(d, "NumOfTarget", true, sv.targets, sink);
        bool lineOk = listOf(d, "LineData", true, line, sink);
        if (lineOk) {
            if (line.size() % 4 != 0)
                sink.add("LineData",
                         std::to_string(line.size()) + " numbers is not a whole number of 4-number records");
            std::set<int> cells;
            for (size_t k = 0; k + 3 < line.size(); k += 4) {
                SliceFruit f{line[k], line[k + 1], line[k + 2], line[k + 3]};
                std::string at = "record " + std::to_string(k / 4 + 1) + " (" + std::to_string(f.x) + ", " +
                                 std::to_string(f.y) + ")";
                // The grid is x 60 to 420 and y 220 to 580, both in steps of 60. Row 0 is at the
                // top, at y 580.
                bool onGrid = f.x >= 60 && f.x <= 420 && (f.x - 60) % 60 == 0 && f.y >= 220 && f.y <= 580 &&
                              (580 - f.y) % 60 == 0;
                // Seven cells to a row: (180, 460) is row 2, column 2, so cell 16, and the last
                // one, (420, 220), is cell 48. Off the grid it is -1, which is also how a Problem
                // says it has no cell.
                const int cell = onGrid ? (580 - f.y) / 60 * 7 + (f.x - 60) / 60 : -1;
                if (onGrid && sink.level == 1 && (580 - f.y) / 60 == kSliceTutorialBannerRow)
                    sink.addAt(cell, "LineData",
                               at + ": under the first level's tutorial banner, which hides it");
                if (!onGrid)
                    sink.add("LineData", at + ": not on the 7 x 7 grid (x = 60 + 60c, y = 580 - 60r)");
                else if (!cells.insert(cell).second)
                    sink.addAt(cell, "LineData", at + ": two fruit in one cell");
                if (f.kind < 1 || f.kind > 9)
                    sink.addAt(cell, "LineData",
                               at + ": kind " + std::to_string(f.kind) + " is not a fruit 1..9");
                else if (f.group != sliceGroupOf(f.kind))
                    sink.addAt(cell, "LineData",
                               at + ": colour group " + std::to_string(f.group) + " is not kind " +
                                   std::to_string(f.kind) + "'s " + std::to_string(sliceGroupOf(f.kind)));
                // Faulty records are kept too, so a fruit's index plus 1 is its record number; the
                // tutorial message below relies on that.
                sv.fruits.push_back(f);
            }
            if (sv.fruits.empty()) sink.add("LineData", "no fruit");
        }
        if (targetsOk) {
            if (sv.targets.empty()) sink.add("NumOfTarget", "no target: the level is won before it starts");
            std::set<int> seen;
            bool anyGroup = false;
            for (int t : sv.targets) {
                if (!zm::slice::IsTargetCode(t)) sink.add("NumOfTarget", zm::slice::TargetCodeProblem(t));
                if (!seen.insert(t).second)
                    sink.add("NumOfTarget", "code " + std::to_string(t) + " listed twice");
                // Codes above 9 stand for a colour group or for all fruit, not for a single kind.
                anyGroup = anyGroup || t > 9;
                if (t == 14 && sink.level >= 11)
                    sink.add("NumOfTarget",
                             "code 14 from level 11 on: a bomb counts as a target and cannot be cleared, "
                             "so the level cannot be won once one appears");
            }
            // A list such as 3,12 is reported; 12 alone is not reported by this test.
            if (anyGroup && sv.targets.size() > 1)
                sink.add("NumOfTarget",
                         "a colour or all target must stand alone: the target bar has no picture for it "
                         "beside others");
        }
        // Needs both lists parsed and filled; the empty cases have had their own messages above.
        if (targetsOk && lineOk && !sv.fruits.empty() && !sv.targets.empty()) {
            bool any = false;
            for (const SliceFruit& f : sv.fruits)
                any = any || sliceMatchCount(sv.targets, f.kind, f.group) > 0;
            if (!any)
                sink.add("NumOfTarget",
                         "no fruit on the board matches a target: the level is won before it starts");
            else {
                // A negative result means that no set of strokes can clear the targets, so it is
                // tested before the comparison with the moves.
                int strokes = sliceStrokesNeeded(sv);
                int moves = sliceMinMoves(sink.level);
                if (sink.level == 1) {
                    // The index of the first such fruit in sv.fruits, or negative when the
                    // finger's path meets none. Only level 1 has this tutorial.
                    const int touched = sliceTutorialTouchesOther(sv);
                    if (touched >= 0) {
                        const SliceFruit& f = sv.fruits[static_cast<size_t>(touched)];
                        // Worked out again because sv.fruits also holds fruit off the grid, for
                        // which the cell must be -1.
                        const bool onGrid = f.x >= 60 && f.x <= 420 && (f.x - 60) % 60 == 0 && f.y >= 220 &&
                                            f.y <= 580 && (580 - f.y) % 60 == 0;
                        const int cell = onGrid ? (580 - f.y) / 60 * 7 + (f.x - 60) / 60 : -1;
                        sink.addAt(cell, "LineData",
                                   "record " + std::to_string(touched + 1) + " (" + std::to_string(f.x) +
                                       ", " + std::to_string(f.y) +
                                       "): the tutorial finger glides over it, a fruit no target asks for: "
                                       "following it loses the level");
                    }
                }
                if (strokes < 0)
                    sink.add("LineData",
                             "a target fruit cannot be cut without touching a fruit no target asks for");
                else if (strokes > moves)
                    sink.add("LineData", "needs " + std::to_string(strokes) +
                                             " strokes, the level may start with only " +
                                             std::to_string(moves) + " moves");
            }
        }
    }
}

}  // namespace

std::vector<Problem> checkClassic(const engine::PlistValue& root, const std::string& file) {
    std::vector<Problem> out;
    Sink sink{file, out};
    // Without the array there is nothing to walk, so the run ends with a single problem for the
    // whole file.
    auto list = root.getArray("LevelDataList");
    if (!list) {
        sink.add("LevelDataList", list.message);
        return out;
    }
    const auto& levels = list.value->items();
    // A wrong count does not stop the run; the levels present are still checked.
    if (static_cast<int>(levels.size()) != kClassicLevelCount)
        sink.add("LevelDataList", std::to_string(levels.size()) + " levels, the level select shows " +
                                      std::to_string(kClassicLevelCount));
    for (size_t i = 0; i < levels.size(); ++i) {
        sink.level = static_cast<int>(i) + 1;
        const engine::PlistValue& entry = levels[i];
        // The order matters: the size is known to be above 0 before at(0) is dereferenced.
        if (!entry.isArray() || entry.size() == 0 || !entry.at(0)->isDict()) {
            sink.add("LevelDataList", "the level is not an array of board dictionaries");
            continue;
        }
        // Only the first dictionary of the level's array is checked.
        checkClassicLevel(*entry.at(0), sink);
    }
    return out;
}

// Runs the same check as the whole-file walk for one board. The caller supplies the number, and
// the count of levels is not judged.
std::vector<Problem> checkClassicBoard(const engine::PlistValue& dict, int level, const std::string& file) {
    std::vector<Problem> out;
    Sink sink{file, out};
    sink.level = level;
    checkClassicLevel(dict, sink);
    return out;
}

// The level number affects the verdict as well as the messages: level 1 adds the tutorial tests,
// level 11 and up refuse target code 14, and the moves allowed depend on it.
std::vector<Problem> checkSliceEntry(const engine::PlistValue& entry, int level, const std::string& file) {
    std::vector<Problem> out;
    Sink sink{file, out};
    sink.level = level;
    checkSliceLevel(entry, sink);
    return out;
}

std::vector<Problem> checkSlice(const engine::PlistValue& root, const std::string& file) {
    std::vector<Problem> out;
    Sink sink{file, out};
    auto list = root.getArray("LevelDataList");
    if (!list) {
        sink.add("LevelDataList", list.message);
        return out;
    }
    const auto& levels = list.value->items();
    // A minimum only: more than 100 levels is accepted, unlike the classic file, whose count must
    // match exactly.
    if (levels.size() < 100)
        sink.add("LevelDataList",
                 std::to_string(levels.size()) + " levels, the slice mode needs at least 100");
    for (size_t i = 0; i < levels.size(); ++i) {
        sink.level = static_cast<int>(i) + 1;
        checkSliceLevel(levels[i], sink);
    }
    return out;
}

namespace {

std::vector<Problem> readAndCheck(const std::string& path, bool classic) {
    // Problems carry the bare file name, without its folders.
    std::string name = std::filesystem::path(path).filename().string();
    engine::PlistResult r = engine::PlistReader::readFile(path);
    // Level 0 and variant 0 make this a problem of the whole file, printed as the name, "file" and
    // the reader's error.
    if (!r.ok()) return {{name, 0, 0, "file", r.error}};
    return classic ? checkClassic(r.value, name) : checkSlice(r.value, name);
}

}  // namespace

std::vector<Problem> checkClassicFile(const std::string& path) {
    return readAndCheck(path, true);
}
std::vector<Problem> checkSliceFile(const std::string& path) {
    return readAndCheck(path, false);
}

}  // namespace levels
