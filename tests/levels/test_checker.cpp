// The checker against small broken files: each row breaks one thing in an otherwise good
// level and names the line the checker must print for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/io/PlistReader.h"
#include "tools/levels/Checker.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/PlistWriter.h"

namespace {

using Dict = std::map<std::string, std::string>;

// Builds the nesting both checkers read: a root dictionary, the LevelDataList array, one array per
// level, and in it one dictionary per board. It returns text, not nodes, so that a fixture passes
// through the real reader as a level file does.
std::string fileOf(const std::vector<std::vector<Dict>>& levelsOfDicts) {
    levels::PlistNode list = levels::PlistNode::array();
    for (const auto& entry : levelsOfDicts) {
        levels::PlistNode e = levels::PlistNode::array();
        for (const Dict& d : entry) {
            levels::PlistNode n = levels::PlistNode::dict();
            // Values are written as strings, lists of numbers included. A key erased from the Dict
            // is simply absent from the file, which is how the rows for missing keys work.
            for (const auto& [k, v] : d) n.set(k, levels::PlistNode::string(v));
            e.add(n);
        }
        list.add(e);
    }
    levels::PlistNode root = levels::PlistNode::dict();
    root.set("LevelDataList", list);
    return levels::writePlist(root);
}

// Wraps the dictionary as the single board of a single level and returns the checker's problems as
// printed lines. The reader's result is tested with EXPECT, because gtest's ASSERT macros cannot
// be used in a function that returns a value.
std::vector<std::string> classicLines(const Dict& level) {
    auto r = engine::PlistReader::readString(fileOf({{level}}), "fixture");
    EXPECT_TRUE(r.ok()) << r.error;
    std::vector<std::string> out;
    for (const auto& p : levels::checkClassic(r.value, "LevelOfClassic.plist")) out.push_back(p.line());
    return out;
}

// A good classic level: all 56 cells, a striped-free board of four kinds with no line,
// the tutorial's swap 54 -> 53 lining up three 1s in the bottom row.
Dict goodClassic() {
    // Rows repeat a 1 2 3 4 pattern shifted by two each row: no three in a row or column.
    int kinds[56];
    // The kind is (column + 2 x row) % 4 + 1. Row 0 reads 1 2 3 4 1 2 3 and row 1 reads 3 4 1 2 3
    // 4 1, and row 2 is like row 0 again, so a column alternates between two kinds.
    for (int c = 0; c < 56; ++c) kinds[c] = (c % 7 + 2 * (c / 7)) % 4 + 1;
    // Bottom row: 1 1 2 1 ... makes the swap of cells 52 and 53... set explicitly.
    int bottom[7] = {1, 1, 2, 1, 3, 4, 3};
    // Cells 49 to 55 become 1 1 2 1 3 4 3. Swapping cells 52 and 51, the pair named in Tips, makes
    // the row start 1 1 1 2 and completes a line in cells 49 to 51.
    for (int col = 0; col < 7; ++col) kinds[49 + col] = bottom[col];
    std::vector<int> line;
    // A record is cell, x, y, fruit code and cube code. Cell 8 sits in row 1, column 1, and
    // becomes 8, 120, 555, 4, 0.
    for (int c = 0; c < 56; ++c)
        line.insert(line.end(), {c, 60 * (c % 7) + 60, 615 - 60 * (c / 7), kinds[c], 0});
    // The target asks for 25 of kind 1. By the message in the table below that can be met for 250
    // points with the bar stopping 111 short, which leaves 139, so a first star at 100 stays
    // within reach.
    return {{"Moves", "20"},         {"LineData", levels::joinInts(line)},
            {"NumOfTarget", "1,25"}, {"Scores", "100,900,1400"},
            {"Tips", "52,51"},       {"Tips2", "-1"}};
}

// Changes one number of a board and returns the new list. record and field count from 0, with
// field 0 the cell, 1 x, 2 y, 3 the fruit code and 4 the cube code. The checker's messages count
// records from 1, so record 20 here is "record 21" there. The text is taken by value, so a call
// may assign its result to the entry it read from.
std::string setRecord(std::string lineData, int record, int field, int value) {
    std::vector<int> v;
    std::string why;
    // why is not looked at, since the lists passed in come from joinInts and parse.
    levels::parseIntList(lineData, v, why);
    // Record 20, field 3 is number 20 x 5 + 3 = 103 of the list. The record has to be on the board
    // already: this replaces a number and does not append one.
    v[static_cast<size_t>(record * 5 + field)] = value;
    return levels::joinInts(v);
}

// The fixtures hold one level, so this line turns up even when that level has nothing wrong with
// it.
const char* kCount = "LevelOfClassic.plist: LevelDataList: 1 levels, the level select shows 260";

TEST(LevelChecker, GoodFixtureOnlyMissesTheOtherLevels) {
    // Compares the whole list, so a new rule that complains about the good board fails here first.
    // The table below searches for a single line and would not notice.
    EXPECT_EQ(classicLines(goodClassic()), std::vector<std::string>{kCount});
}

TEST(LevelChecker, EachBrokenClassicLevelGivesItsLine) {
    // breakIt edits a fresh copy of the good level, and line is the exact text expected, wording
    // included. A changed message in the checker therefore needs the same change in its row.
    struct Case {
        const char* what;
        std::function<void(Dict&)> breakIt;
        std::string line;
    };
    const std::string L = "LevelOfClassic.plist: level 1: ";
    std::vector<Case> cases = {
        {"missing Moves", [](Dict& d) { d.erase("Moves"); }, L + "Moves: missing required key"},
        {"missing LineData", [](Dict& d) { d.erase("LineData"); }, L + "LineData: missing required key"},
        {"missing NumOfTarget", [](Dict& d) { d.erase("NumOfTarget"); },
         L + "NumOfTarget: missing required key"},
        {"missing Scores", [](Dict& d) { d.erase("Scores"); }, L + "Scores: missing required key"},
        {"no moves", [](Dict& d) { d["Moves"] = "0"; }, L + "Moves: needs at least one move, got 0"},
        {"atoi-only number", [](Dict& d) { d["Moves"] = "12abc"; },
         L + "Moves: '12abc' (item 1) is not a decimal integer"},
        {"empty list piece", [](Dict& d) { d["Scores"] = "100,,1400"; },
         L + "Scores: '' (item 2) is not a decimal integer"},
        {"cell beyond the board", [](Dict& d) { d["LineData"] = setRecord(d["LineData"], 0, 0, 56); },
         L + "LineData: record 1 (cell 56): cell outside 0..55"},
        {"cell twice", [](Dict& d) { d["LineData"] = setRecord(d["LineData"], 1, 0, 0); },
         L + "LineData: record 2 (cell 0): cell listed twice"},
        {"x off the refill column", [](Dict& d) { d["LineData"] = setRecord(d["LineData"], 2, 1, 181); },
         L + "LineData: record 3 (cell 2): x 181 is not 60 x column + 60 = 180"},
        {"y off its row", [](Dict& d) { d["LineData"] = setRecord(d["LineData"], 3, 2, 600); },
         L + "LineData: record 4 (cell 3): y 600 differs from its row's 615"},
        {"partial record", [](Dict& d) { d["LineData"] += ",1,2"; },
         L + "LineData: 282 numbers is not a whole number of 5-number records"},
        {"empty cell code", [](Dict& d) { d["LineData"] = setRecord(d["LineData"], 20, 3, 0); },
         L + "LineData: record 21 (cell 20): fruit code 0 is not a fruit, special, key or wooden block"},
        {"unknown cube", [](Dict& d) { d["LineData"] = setRecord(d["LineData"], 20, 4, 4); },
         L + "LineData: record 21 (cell 20): cube code 4 is not 0, 1, 2, 3, 5 or 6"},
        {"opening line",
         [](Dict& d) {
             // The inner call changes cell 0 and the outer one cell 1; with cell 2 changed next,
             // row 0 opens as 2 2 2.
             d["LineData"] = setRecord(setRecord(d["LineData"], 0, 3, 2), 1, 3, 2);
             d["LineData"] = setRecord(d["LineData"], 2, 3, 2);
         },
         L + "LineData: cell 0 opens in a line of three that nothing will cut"},
        {"portal above the column's bottom",
         [](Dict& d) { d["LineData"] = setRecord(d["LineData"], 30, 4, 2); },
         L + "LineData: portal in cell 30 is not its column's lowest cell: a key falls past it"},
        {"key without portal", [](Dict& d) { d["LineData"] = setRecord(d["LineData"], 3, 3, 99); },
         L + "LineData: key in cell 3 has no portal below it in its column"},
        {"ground the scan never reaches", [](Dict& d) { d["LineData"] = setRecord(d["LineData"], 7, 4, 5); },
         L + "LineData: ground in cell 7 is never uncovered (centres sit in rows 1..6, columns 1..5, three "
             "columns apart)"},
        {"top row under the bar",
         [](Dict& d) {
             // Records 0 to 6 are the whole top row. All seven move together, so their y values
             // still agree and the rule about a y that differs from its row is not the one tested.
             // The file holds 655, while the message speaks of 620.
             for (int r = 0; r < 7; ++r) d["LineData"] = setRecord(d["LineData"], r, 2, 655);
         },
         L + "LineData: row 0 at y 620 reaches the progress bar at y 646"},
        {"score target too small", [](Dict& d) { d["NumOfTarget"] = "100"; },
         L + "NumOfTarget: a single number is a score target from 101 to 9999999, got 100"},
        // A board of far more records than cells: one line, not one per record.
        {"57 records",
         [](Dict& d) {
             // 57 records of 5 make 285 numbers, one past the limit of 284 in the message. The
             // partial record above has 282, which is under that limit, and so it gets the message
             // about whole records.
             std::string s = "0,60,615,1,0";
             for (int i = 1; i < 57; ++i) s += ",0,60,615,1,0";
             d["LineData"] = s;
         },
         L + "LineData: 285 numbers, more than the 284 a board of 56 cells holds"},
        {"a number past a million", [](Dict& d) { d["Moves"] = "2000000"; },
         L + "Moves: '2000000' (item 1) is out of range (-1000000 to 1000000)"},
        {"odd pairs", [](Dict& d) { d["NumOfTarget"] = "1,25,2"; },
         L + "NumOfTarget: 3 numbers: expected one score or 1 to 4 (kind, count) pairs"},
        {"unknown kind", [](Dict& d) { d["NumOfTarget"] = "8,25"; },
         L + "NumOfTarget: target 1 (kind 8): not a fruit kind 1..6, 15 keys, 16 ground or 20 ice"},
        {"kind not on the board", [](Dict& d) { d["NumOfTarget"] = "6,25"; },
         L + "NumOfTarget: target 1 (kind 6): no fruit of that kind on the board, so refills never bring it"},
        {"ground after fruit", [](Dict& d) { d["NumOfTarget"] = "1,10,16,1"; },
         L + "NumOfTarget: target 2 (kind 16): keys and ground must be the first target (they fly to target "
             "0's icon)"},
        {"ice after fruit", [](Dict& d) { d["NumOfTarget"] = "1,10,20,1"; },
         L + "NumOfTarget: target 2 (kind 20): ice must come before the fruit targets (a fruit counted first "
             "breaks its ice uncounted)"},
        {"more ice than the board has",
         [](Dict& d) {
             // One cell with cube code 3 counts as two layers of ice, as the expected message
             // says, so asking for 3 is one more than the board can give.
             d["NumOfTarget"] = "20,3";
             d["LineData"] = setRecord(d["LineData"], 40, 4, 3);
         },
         L + "NumOfTarget: target 1 (kind 20): asks for 3 ice layers, the board has 2"},
        {"keys with no key", [](Dict& d) { d["NumOfTarget"] = "15,2"; },
         L + "NumOfTarget: target 1 (kind 15): no key on the board (new keys only come after one has "
             "arrived)"},
        {"zero count", [](Dict& d) { d["NumOfTarget"] = "1,0"; },
         L + "NumOfTarget: target 1 (kind 1): count must be 1 to 9999, got 0"},
        {"negative count", [](Dict& d) { d["NumOfTarget"] = "4,-5"; },
         L + "NumOfTarget: target 1 (kind 4): count must be 1 to 9999, got -5"},
        {"falling thresholds", [](Dict& d) { d["Scores"] = "500,400,900"; },
         L + "Scores: needs three increasing positive thresholds, got 500, 400, 900"},
        {"two thresholds", [](Dict& d) { d["Scores"] = "500,900"; },
         L + "Scores: needs three increasing positive thresholds, got 500, 900"},
        {"first star out of a win's reach", [](Dict& d) { d["Scores"] = "240,900,1400"; },
         L + "Scores: first star 240 may be missed by a win: the targets can be met for 250 and the bar may "
             "stop 111 short"},
        {"bomb flood", [](Dict& d) { d["Bomb"] = "3"; },
         L + "Bomb: rate 1 in 3 floods the board with bombs (use 10 or more)"},
        {"lock flood", [](Dict& d) { d["FruitLock"] = "2"; },
         L + "FruitLock: rate 1 in 2 locks most of the board (use 4 or more)"},
        {"finger off the board", [](Dict& d) { d["Tips"] = "52,57"; },
         L + "Tips: finger cell 57 is not on the board"},
        {"finger jumps", [](Dict& d) { d["Tips"] = "52,50"; }, L + "Tips: finger jumps from cell 52 to 50"},
        {"finger's swap is no move", [](Dict& d) { d["Tips"] = "0,1"; },
         L + "Tips: the finger's swap 0 to 1 is not a move on the opening board"},
        {"Tips2 alone", [](Dict& d) { d.erase("Tips"); },
         L + "Tips2: without Tips: the board shows step 1 with no finger and never reads Tips2"},
        {"Tips3 without Tips2",
         [](Dict& d) {
             // Tips stays, Tips2 goes and Tips3 arrives, which leaves a gap in the middle of the
             // steps. The row before this one removes Tips itself.
             d.erase("Tips2");
             d["Tips3"] = "-1";
         },
         L + "Tips3: without Tips2: the board would show the wrong steps"},
    };
    for (const Case& c : cases) {
        // Each row starts again from the good level, so the breaks do not add up.
        Dict d = goodClassic();
        c.breakIt(d);
        auto lines = classicLines(d);
        // Searches the list and does not compare all of it, because the line about the number of
        // levels is there as well and one break may set off further rules. On a miss the lines
        // that did come are printed.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end())
            << c.what << ": wanted\n  " << c.line << "\ngot\n  " << testing::PrintToString(lines);
    }
}

TEST(LevelChecker, UnreadableFilesAndWrongShapesAreOneLine) {
    auto r = engine::PlistReader::readString(
        "<plist version=\"1.0\"><dict><key>Other</key><string>1</string></dict></plist>");
    ASSERT_TRUE(r.ok());
    auto p = levels::checkClassic(r.value, "LevelOfClassic.plist");
    // A file without the list gives exactly one problem, with no further line about levels that
    // could not be looked at.
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].line(), "LevelOfClassic.plist: LevelDataList: key 'LevelDataList' is missing");

    // Here the checker opens the file itself. A path that cannot be read comes back as a problem
    // with the key "file" and not as an empty list, which would look like a good file.
    auto missing = levels::checkClassicFile("/nonexistent/LevelOfClassic.plist");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].key, "file");

    auto notArray = engine::PlistReader::readString(
        "<plist "
        "version=\"1.0\"><dict><key>LevelDataList</key><array><string>x</string></array></dict></plist>");
    auto q = levels::checkClassic(notArray.value, "LevelOfClassic.plist");
    // Searched for, not counted, because a list of one level can draw the line about the number of
    // levels too.
    EXPECT_NE(std::find_if(q.begin(), q.end(),
                           [](const levels::Problem& x) {
                               return x.line() ==
                                      "LevelOfClassic.plist: level 1: LevelDataList: the level is not an "
                                      "array of board dictionaries";
                           }),
              q.end());
}

// ---------------------------------------------------------------------------------------
// Slice.

std::vector<std::string> sliceLines(const std::vector<std::vector<Dict>>& levelsOfVariants) {
    // The outer vector holds the levels and the inner one the variants of a level, while a classic
    // level has a single board.
    auto r = engine::PlistReader::readString(fileOf(levelsOfVariants), "fixture");
    EXPECT_TRUE(r.ok()) << r.error;
    std::vector<std::string> out;
    for (const auto& p : levels::checkSlice(r.value, "LevelOfGuanKaList.plist")) out.push_back(p.line());
    return out;
}

// A record here is x, y, kind and colour group, and target 1 asks for kind 1. With y = 580 - 60 x
// row, 520 is row 1 and 220 is row 6. The colour group is (kind - 1) % 3 + 1, which gives 1, 2 and
// 3 for the kinds 1, 2 and 9 used here.
Dict goodVariant() {
    // In the first level the tutorial finger glides over cells 8 and 9, both wanted; the
    // others stand below row 5, where its path never goes.
    return {{"NumOfTarget", "1"}, {"LineData", "60,520,1,1,120,520,1,1,180,220,2,2,420,220,9,3"}};
}

// A ring of twelve fruit 40 pixels round a point: the blade cannot get in without cutting one.
std::string ringAround(int cx, int cy, int kind) {
    // The text begins with a comma, so a ring can be appended to a record that is already there. A
    // caller that starts a list with such a piece has to cut the first character.
    std::string s;
    static const int off[12][2] = {{40, 0},  {35, 20},   {20, 35},   {0, 40},  {-20, 35}, {-35, 20},
                                   {-40, 0}, {-35, -20}, {-20, -35}, {0, -40}, {20, -35}, {35, -20}};
    // The steps in off are rounded, so (35, 20) lies about 40.3 from the centre, and neighbouring
    // fruit stand about 21 apart. The last number is the colour group that fits the kind, so that
    // this rule is not broken as well: kind 2 gets group 2.
    for (auto& o : off)
        s += "," + std::to_string(cx + o[0]) + "," + std::to_string(cy + o[1]) + "," + std::to_string(kind) +
             "," + std::to_string((kind - 1) % 3 + 1);
    return s;
}

TEST(LevelChecker, EachBrokenSliceVariantGivesItsLine) {
    struct Case {
        const char* what;
        int level;  // which level of the fixture gets the broken variant
        std::function<void(Dict&)> breakIt;
        std::string line;
    };
    // The loop breaks the second variant of a level, hence "variant 2". Nearly all rows use level
    // 1; the row for level 11 spells out its own prefix.
    const std::string V = "LevelOfGuanKaList.plist: level 1, variant 2: ";
    std::vector<Case> cases = {
        {"off the grid", 1, [](Dict& d) { d["LineData"] = "70,580,1,1"; },
         V + "LineData: record 1 (70, 580): not on the 7 x 7 grid (x = 60 + 60c, y = 580 - 60r)"},
        {"under the first level's banner", 1, [](Dict& d) { d["LineData"] = "60,520,1,1,420,580,2,2"; },
         V + "LineData: record 2 (420, 580): under the first level's tutorial banner, which hides it"},
        {"two fruit in a cell", 1, [](Dict& d) { d["LineData"] = "60,580,1,1,60,580,1,1"; },
         V + "LineData: record 2 (60, 580): two fruit in one cell"},
        {"special kind in the file", 1, [](Dict& d) { d["LineData"] = "60,580,1,1,120,580,10,4"; },
         V + "LineData: record 2 (120, 580): kind 10 is not a fruit 1..9"},
        {"wrong colour group", 1, [](Dict& d) { d["LineData"] = "60,580,1,2"; },
         V + "LineData: record 1 (60, 580): colour group 2 is not kind 1's 1"},
        {"partial record", 1, [](Dict& d) { d["LineData"] = "60,580,1,1,120"; },
         V + "LineData: 5 numbers is not a whole number of 4-number records"},
        {"missing targets", 1, [](Dict& d) { d.erase("NumOfTarget"); },
         V + "NumOfTarget: missing required key"},
        {"no target", 1, [](Dict& d) { d["NumOfTarget"] = ""; },
         V + "NumOfTarget: no target: the level is won before it starts"},
        {"unknown code", 1, [](Dict& d) { d["NumOfTarget"] = "10"; },
         V + "NumOfTarget: code 10 is not a kind 1..9, a colour 11..13 or 14 all"},
        {"code twice", 1, [](Dict& d) { d["NumOfTarget"] = "1,1"; }, V + "NumOfTarget: code 1 listed twice"},
        {"colour beside a kind", 1, [](Dict& d) { d["NumOfTarget"] = "1,12"; },
         V + "NumOfTarget: a colour or all target must stand alone: the target bar has no picture for it "
             "beside others"},
        {"nothing to cut", 1, [](Dict& d) { d["NumOfTarget"] = "5"; },
         V + "NumOfTarget: no fruit on the board matches a target: the level is won before it starts"},
        {"target under another fruit", 1, [](Dict& d) { d["LineData"] = "60,580,1,1,60,580,2,2"; },
         V + "LineData: a target fruit cannot be cut without touching a fruit no target asks for"},
        {"more strokes than moves", 1,
         [](Dict& d) {
             // Five targets, each in its own closed ring: five strokes, one more than level 1 gives.
             std::string s;
             // The centres have y 180, 280, 380, 480 and 580. At 100 apart, rings that reach 40 to
             // each side leave a gap of 20, so no ring touches the next and each target needs a
             // stroke of its own.
             for (int i = 0; i < 5; ++i)
                 s += ",120," + std::to_string(180 + 100 * i) + ",1,1" + ringAround(120, 180 + 100 * i, 2);
             // Drops the comma the first piece starts with, which would otherwise make an empty
             // first number.
             d["LineData"] = s.substr(1);
         },
         V + "LineData: needs 5 strokes, the level may start with only 4 moves"},
        {"tutorial finger over a fruit nobody wants", 1,
         [](Dict& d) { d["LineData"] = "60,520,1,1,120,520,1,1,180,520,2,2"; },
         V + "LineData: record 3 (180, 520): the tutorial finger glides over it, a fruit no target asks for: "
             "following it loses the level"},
        {"tutorial finger's walk back along the row below", 1,
         // Row 1's run ends at cell 8: the finger goes down to cell 15, a 2.
         [](Dict& d) { d["LineData"] = "60,520,1,1,60,460,2,2"; },
         V + "LineData: record 2 (60, 460): the tutorial finger glides over it, a fruit no target asks for: "
             "following it loses the level"},
        {"all from level 11", 11, [](Dict& d) { d["NumOfTarget"] = "14"; },
         "LevelOfGuanKaList.plist: level 11, variant 2: NumOfTarget: code 14 from level 11 on: a bomb counts "
         "as a target and cannot be cleared, so the level cannot be won once one appears"},
    };
    for (const Case& c : cases) {
        // A hundred levels with two variants each satisfy the rules on both counts, so the broken
        // variant is the one thing wrong. The file is built anew for each row.
        std::vector<std::vector<Dict>> file(100, {goodVariant(), goodVariant()});
        // level counts from 1, as the messages do, so 11 is index 10. The index [1] takes the
        // second variant and leaves the first one good.
        c.breakIt(file[static_cast<size_t>(c.level - 1)][1]);
        auto lines = sliceLines(file);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end())
            << c.what << ": wanted\n  " << c.line << "\ngot\n  " << testing::PrintToString(lines);
    }
    std::vector<std::vector<Dict>> good(100, {goodVariant(), goodVariant()});
    // The top row is free again from the second level on, and only the first level's
    // finger glides.
    good[1][0]["LineData"] = "60,580,1,1,120,580,2,2";
    // The same board is refused in the table above when it stands in level 1, because of the kind
    // 2 fruit at (180, 520). In level 2 it must pass.
    good[1][1]["LineData"] = "60,520,1,1,120,520,1,1,180,520,2,2";
    // Not a single line may come, which also shows that exactly 100 levels are enough.
    EXPECT_TRUE(sliceLines(good).empty());
    // Index 4 is level 5. With one variant it falls below the minimum of 2, and the full
    // comparison shows that nothing else is reported for it.
    good[4] = {goodVariant()};
    EXPECT_EQ(sliceLines(good),
              std::vector<std::string>{
                  "LevelOfGuanKaList.plist: level 5: LevelDataList: 1 variants, expected 2 to 4"});
    // Shrinks the list by one level, so the filler value is not used.
    good.resize(99, {goodVariant(), goodVariant()});
    // Gives level 5 its two variants back, so that the number of levels is the only thing left to
    // report.
    good[4] = {goodVariant(), goodVariant()};
    EXPECT_EQ(sliceLines(good),
              std::vector<std::string>{
                  "LevelOfGuanKaList.plist: LevelDataList: 99 levels, the slice mode needs at least 100"});
}

}  // namespace
