// The level editor: its document (paint, strokes, undo and redo, the checker's verdicts on
// the cells they name, saving with the second confirmation over the shipped file), the
// level files read back byte for byte, hand-made levels kept through generate, `diff`, the
// quick lab against the lab verb, and whole scripted sessions of `edit --headless` with a
// playtest of the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/PlistReader.h"
#include "support/TempDir.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/EditorCommand.h"
#include "tools/levels/EditorDocument.h"
#include "tools/levels/EditorLab.h"
#include "tools/levels/HandMadeLevels.h"
#include "tools/levels/Lab.h"
#include "tools/levels/LabReport.h"
#include "tools/levels/LabRun.h"
#include "tools/levels/LevelDiff.h"
#include "tools/levels/LevelFileRead.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/Play.h"
#include "tools/levels/SliceDesign.h"

namespace {

namespace ed = levels::editor;

// ZM_SOURCE_DIR is a macro the build has to define as a string. The shipped files are read from
// here, and what the tests write goes into temporary folders instead.
const std::string kData = std::string(ZM_SOURCE_DIR) + "/data";

using zmtest::readFile;

// A data folder of its own with copies of both shipped files, opened on one level.
struct Fixture {
    // Declared before the path strings, so it is built first, and the constructor body below can
    // already write into it.
    zmtest::TempDir dir{"editor"};
    std::string classic, slice, hand;
    // Copies the text of both shipped files, so that a save in a test lands on the copy. The
    // hand-made file only gets a path: nothing is written there, so a document opens without one
    // and the first save of a changed level has to create it.
    Fixture() {
        classic = dir.write(levels::kClassicFileName, readFile(kData + "/" + levels::kClassicFileName));
        slice = dir.write(levels::kSliceFileName, readFile(kData + "/" + levels::kSliceFileName));
        hand = dir / "HandMadeLevels.plist";
    }
    // The opened file is also named as the shipped file. That makes each save in these tests a
    // save over the shipped one, which is what brings up the second confirmation when the level
    // has errors.
    ed::OpenOptions options(ed::Mode mode, int level) const {
        ed::OpenOptions o;
        o.mode = mode;
        o.file = mode == ed::Mode::Classic ? classic : slice;
        o.shippedFile = o.file;
        o.handMadeFile = hand;
        o.level = level;
        return o;
    }
};

// Both parts must hold for the same verdict: the words are looked for anywhere in its message, but
// the cell has to match exactly. A right message pointing at the wrong cell does not count.
bool hasVerdict(const ed::Document& doc, const std::string& words, int cell) {
    for (const levels::Problem& p : doc.verdicts())
        if (p.message.find(words) != std::string::npos && p.cell == cell) return true;
    return false;
}

// Reads each shipped file into levels and writes those levels out as text again. If the reader
// dropped or rounded anything, or the writer changed its layout, the bytes would differ, and
// saving one level in the editor would then disturb the other levels too.
TEST(LevelFileRead, ShippedFilesReadBackIntoTheSameBytes) {
    std::vector<levels::ClassicLevel> classic;
    std::vector<levels::SliceLevel> slice;
    std::string error;
    ASSERT_TRUE(levels::readClassicFile(kData + "/" + levels::kClassicFileName, classic, error)) << error;
    ASSERT_TRUE(levels::readSliceFile(kData + "/" + levels::kSliceFileName, slice, error)) << error;
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both whole files when
    // they differ.
    EXPECT_TRUE(levels::classicFileText(classic) == readFile(kData + "/" + levels::kClassicFileName));
    EXPECT_TRUE(levels::sliceFileText(slice) == readFile(kData + "/" + levels::kSliceFileName));
}

// Each case damages one key of a single level 1. The reader must return false and give an error
// that starts with the file's bare name, not its temporary path, then the level, the key and the
// fault.
TEST(LevelFileRead, DamagedLevelsAreOneLineNamingLevelAndKey) {
    zmtest::TempDir dir;
    struct Case {
        std::string board, want;
    };
    // LineData holds records of five numbers, the first being the cell. The second case has ten
    // numbers, so two records, and both start with 0: record 2 names cell 0 again. In the third
    // case the item count in the message starts at 1.
    const std::vector<Case> cases = {
        {"<key>LineData</key><string>0,60,615,1,0</string><key>NumOfTarget</key><string>1,5</string>"
         "<key>Scores</key><string>1,2,3</string>",
         "LevelOfClassic.plist: level 1: Moves: missing required key"},
        {"<key>Moves</key><string>9</string><key>LineData</key><string>0,60,615,1,0,0,60,615,2,0</string>"
         "<key>NumOfTarget</key><string>1,5</string><key>Scores</key><string>1,2,3</string>",
         "LevelOfClassic.plist: level 1: LineData: record 2 names cell 0 a second time"},
        {"<key>Moves</key><string>9x</string><key>LineData</key><string></string>"
         "<key>NumOfTarget</key><string>1,5</string><key>Scores</key><string>1,2,3</string>",
         "LevelOfClassic.plist: level 1: Moves: '9x' (item 1) is not a decimal integer"},
    };
    for (const Case& c : cases) {
        // The same file name is written again on each pass, replacing the case before it, since
        // the expected errors all begin with that name.
        const std::string path =
            dir.write("LevelOfClassic.plist", "<plist><dict><key>LevelDataList</key><array><array><dict>" +
                                                  c.board + "</dict></array></array></dict></plist>");
        std::vector<levels::ClassicLevel> out;
        std::string error;
        EXPECT_FALSE(levels::readClassicFile(path, out, error));
        EXPECT_EQ(error, c.want);
    }
}

// Follows the undo and redo depths together with the verdicts, which must be worked out anew after
// each step. The level's text is taken before the first edit, so an undo can be checked against
// the whole level and not just the painted cells.
TEST(EditorDocument, AStrokePaintsARunAsOneStepAndItsVerdictComesAndGoesWithUndo) {
    Fixture f;
    ed::Document doc;
    std::string error;
    ASSERT_TRUE(doc.open(f.options(ed::Mode::Classic, 30), error)) << error;
    ASSERT_TRUE(doc.verdicts().empty());
    const std::string before = levels::classicLevelText(doc.classic());
    // Three strawberries across the second row: a line the opening board may not have.
    doc.setBrush(*ed::brushNamed(ed::Mode::Classic, "fruit1"));
    // The paints between beginStroke and endStroke become one undo step. Rows are seven cells
    // wide, so 7, 8 and 9 are the first three cells of the second row.
    doc.beginStroke();
    for (int c : {7, 8, 9}) doc.paint(c);
    doc.endStroke();
    EXPECT_EQ(doc.undoDepth(), 1u);
    EXPECT_TRUE(hasVerdict(doc, "opens in a line of three", 7)) << doc.describe().dump();
    // The whole run gives one verdict, placed on its first cell. Cells 8 and 9 are part of the
    // line but are not marked.
    EXPECT_EQ(doc.verdictCells(), std::set<int>{7});
    EXPECT_TRUE(doc.undo());
    EXPECT_TRUE(doc.verdicts().empty());
    EXPECT_EQ(levels::classicLevelText(doc.classic()), before);
    EXPECT_TRUE(doc.redo());
    EXPECT_TRUE(hasVerdict(doc, "opens in a line of three", 7));
    // A new edit drops what could be redone; undo still walks back every step.
    doc.undo();
    doc.setBrush(*ed::brushNamed(ed::Mode::Classic, "ice"));
    // A paint outside a stroke is a step of its own. The stroke undone just before is still
    // waiting to be redone at this point, so a redo depth of 0 shows that this paint dropped it.
    EXPECT_TRUE(doc.paint(0));
    EXPECT_EQ(doc.redoDepth(), 0u);
    EXPECT_EQ(doc.classic().cube[0], levels::kCubeIce);
    EXPECT_TRUE(doc.undo());
    // The ice was the only step left, so the second undo finds nothing and returns false without
    // touching the level.
    EXPECT_FALSE(doc.undo());
    EXPECT_EQ(levels::classicLevelText(doc.classic()), before);
}

// A brush either changes the cell and returns true, or returns false and leaves no step. The cases
// run in order on cell 0 and build on each other: fruit, stripe, thunder, no cell, then a key.
TEST(EditorDocument, BrushesOnCellsAndWhatTheyRefuse) {
    Fixture f;
    ed::Document doc;
    std::string error;
    ASSERT_TRUE(doc.open(f.options(ed::Mode::Classic, 30), error)) << error;
    // Sets the brush before each paint, because the document keeps its brush between calls. The
    // result of brushNamed is dereferenced at once, so the name must be a brush of that mode.
    auto paint = [&](const char* brush, int cell) {
        doc.setBrush(*ed::brushNamed(ed::Mode::Classic, brush));
        return doc.paint(cell);
    };
    // Level 30's cell 14 is a wooden block, cell 0 a fruit of kind 5.
    EXPECT_FALSE(paint("across", 14));  // a stripe needs a fruit
    EXPECT_TRUE(paint("across", 0));
    // The stripe keeps the fruit's kind: fruit 5 becomes 5 + 10 = 15. Thunder below replaces the
    // stripe and not the fruit, giving 5 + 30 = 35.
    EXPECT_EQ(doc.classic().code[0], 15);
    EXPECT_TRUE(paint("thunder", 0));
    EXPECT_EQ(doc.classic().code[0], 35);
    EXPECT_FALSE(paint("thunder", 0));  // nothing changes, no undo step
    // Clearing takes the cell itself away, not just its fruit. That is why ice is then refused,
    // while the key brush is accepted and makes the cell again with no ice or other cover on it.
    EXPECT_TRUE(doc.clear(0));
    EXPECT_FALSE(doc.classic().exists(0));
    EXPECT_FALSE(paint("ice", 0));  // ice needs a cell
    EXPECT_TRUE(paint("key", 0));
    EXPECT_EQ(doc.classic().code[0], 99);
    EXPECT_EQ(doc.classic().cube[0], 0);
    // A key with no portal below it: the checker points at the key.
    EXPECT_TRUE(hasVerdict(doc, "has no portal below it", 0)) << doc.describe().dump();
}

// Fields are adjusted by a step, not set to a value, and a step that goes too far stops at the
// edge of the range instead of being refused.
TEST(EditorDocument, PanelFieldsKeepTheirRangesAndTargetsCycle) {
    Fixture f;
    ed::Document doc;
    std::string error;
    ASSERT_TRUE(doc.open(f.options(ed::Mode::Classic, 30), error)) << error;
    const int moves = doc.classic().moves;
    EXPECT_TRUE(doc.adjust(ed::Field::Moves, 2));
    EXPECT_EQ(doc.classic().moves, moves + 2);
    // Far more than the level has, so the result is the lower limit of 1 move and not a negative
    // number.
    EXPECT_TRUE(doc.adjust(ed::Field::Moves, -1000));
    EXPECT_EQ(doc.classic().moves, 1);
    // Bombs start at 1 in 10 (the checker's least) and go off again below it.
    ASSERT_EQ(doc.classic().bomb, -1);
    EXPECT_TRUE(doc.adjust(ed::Field::Bomb, 1));
    EXPECT_EQ(doc.classic().bomb, 10);
    EXPECT_TRUE(doc.adjust(ed::Field::Bomb, -1));
    EXPECT_EQ(doc.classic().bomb, -1);
    // Level 30 asks for 90 of fruit 5; a second slot is added, its kind changed, then dropped.
    ASSERT_EQ(doc.classic().targets, (std::vector<int>{5, 90}));
    EXPECT_TRUE(doc.cycleTarget(1));
    EXPECT_EQ(doc.classic().targets, (std::vector<int>{5, 90, 1, 10}));
    EXPECT_TRUE(doc.adjust(ed::Field::Target2, 5));
    EXPECT_EQ(doc.classic().targets, (std::vector<int>{5, 90, 1, 15}));
    // Slots count from 0. With slots 0 and 1 filled the next free one is 2, so slot 3 would leave
    // a gap and is refused.
    EXPECT_FALSE(doc.cycleTarget(3));  // slots fill in order
    // Kind 1 is the first, so one step back from it leads to no target, and the pair is taken out
    // of the list.
    EXPECT_TRUE(doc.cycleTarget(1, -1));
    EXPECT_EQ(doc.classic().targets, (std::vector<int>{5, 90}));
}

// Slice fruit are kept as a list with positions, not as a grid of codes. Painting a free cell adds
// one fruit to the end of the list, and clearing the cell removes it along with its verdict.
TEST(EditorDocument, SliceFruitStandOnTheGridAndTheBannerRowIsFlagged) {
    Fixture f;
    ed::Document doc;
    std::string error;
    ASSERT_TRUE(doc.open(f.options(ed::Mode::Slice, 1), error)) << error;
    ASSERT_TRUE(doc.verdicts().empty()) << doc.describe().dump();
    const size_t fruits = doc.slice().fruits.size();
    doc.setBrush(*ed::brushNamed(ed::Mode::Slice, "fruit4"));
    ASSERT_TRUE(doc.paint(3));  // row 0, under level 1's tutorial banner
    ASSERT_EQ(doc.slice().fruits.size(), fruits + 1);
    // Cells lie 60 apart, with cell 0 at x 60, y 580. Cell 3 is row 0, column 3, so x is 60 + 3 *
    // 60 = 240 and y stays 580.
    EXPECT_EQ(doc.slice().fruits.back().x, 240);
    EXPECT_EQ(doc.slice().fruits.back().y, 580);
    EXPECT_EQ(doc.slice().fruits.back().group, levels::sliceGroupOf(4));
    EXPECT_TRUE(hasVerdict(doc, "tutorial banner", 3)) << doc.describe().dump();
    EXPECT_TRUE(doc.clear(3));
    EXPECT_TRUE(doc.verdicts().empty());
}

// The first save of a level in error writes nothing and only asks. The second, with no edit in
// between, writes the file. The result is then compared three ways: with the old levels, with its
// own text, and with the levels the document still holds.
TEST(EditorDocument, SavingOverTheShippedFileInErrorAsksTwiceAndReadsBackWithTheGame) {
    Fixture f;
    ed::Document doc;
    std::string error, message;
    ASSERT_TRUE(doc.open(f.options(ed::Mode::Classic, 30), error)) << error;
    const std::string original = readFile(f.classic);
    doc.setBrush(*ed::brushNamed(ed::Mode::Classic, "fruit1"));
    for (int c : {7, 8, 9}) doc.paint(c);
    ASSERT_FALSE(doc.verdicts().empty());
    EXPECT_FALSE(doc.save(message));
    EXPECT_NE(message.find("save again"), std::string::npos) << message;
    // The refused save must leave the file exactly as it was; a write before the question would
    // already have replaced the shipped level.
    EXPECT_TRUE(readFile(f.classic) == original);
    EXPECT_TRUE(doc.save(message)) << message;
    EXPECT_EQ(message.find("differently"), std::string::npos) << message;
    EXPECT_FALSE(doc.dirty());
    // Only level 30 changed; the file reads back into the document's levels, byte for byte.
    std::vector<levels::ClassicLevel> before, after;
    // The old levels are parsed from the text kept in memory, because the file on disk has been
    // overwritten by now.
    ASSERT_TRUE(
        levels::readClassicLevels(engine::PlistReader::readString(original).value, "a", before, error));
    ASSERT_TRUE(levels::readClassicFile(f.classic, after, error)) << error;
    EXPECT_EQ(levels::diffClassic(before, after), (std::vector<std::string>{"level 30: cells 7, 8, 9"}));
    EXPECT_TRUE(levels::classicFileText(after) == readFile(f.classic));
    EXPECT_TRUE(levels::classicFileText(doc.classicLevels()) == readFile(f.classic));
}

// Generate is repeated here by hand: build the designs, lay the hand-made levels over them, and
// write the text. That has to match the file the editor saved, or the next generate would undo the
// edit.
TEST(EditorDocument, AHandMadeLevelSurvivesGenerateAndLeavesWhenEditedBack) {
    Fixture f;
    ed::Document doc;
    std::string error, message;
    ASSERT_TRUE(doc.open(f.options(ed::Mode::Classic, 12), error)) << error;
    ASSERT_TRUE(doc.adjust(ed::Field::Moves, 3));
    ASSERT_TRUE(doc.save(message)) << message;
    EXPECT_NE(message.find("kept through generate"), std::string::npos) << message;
    // What generate writes with the hand-made file is the file the editor saved.
    levels::HandMadeLevels hand;
    ASSERT_TRUE(levels::readHandMade(f.hand, hand, error)) << error;
    ASSERT_EQ(hand.classic.size(), 1u);
    EXPECT_EQ(hand.classic.begin()->first, 12);
    // Kept apart from the copy that applyHandMade changes, so that the tutorial sentences can be
    // compared before and after.
    const auto designed = levels::buildClassicLevels();
    auto classic = designed;
    std::vector<levels::SliceLevel> slice;  // no hand-made slice level here
    ASSERT_TRUE(levels::applyHandMade(hand, classic, slice, error)) << error;
    EXPECT_TRUE(levels::classicFileText(classic) == readFile(f.classic));
    // Its tutorial sentences stay the design's.
    EXPECT_EQ(levels::tutorialTable(classic), levels::tutorialTable(designed));
    // Back to its design: the level leaves the hand-made file.
    ASSERT_TRUE(doc.adjust(ed::Field::Moves, -3));
    ASSERT_TRUE(doc.save(message)) << message;
    // The same variable is read into a second time. It still held level 12, so an empty map also
    // shows that reading replaces what was there.
    ASSERT_TRUE(levels::readHandMade(f.hand, hand, error)) << error;
    EXPECT_TRUE(hand.classic.empty());
}

// First come faults in the file itself, found while reading: a key that is no number, an unknown
// mode, and a level with no board in its array. A level number that is well formed but too high
// can only be found later, when the number of levels is known.
TEST(HandMadeLevels, DamagedFilesAreRefusedWithTheirPlace) {
    zmtest::TempDir dir;
    struct Case {
        std::string body, want;
    };
    const std::vector<Case> cases = {
        {"<dict><key>Classic</key><dict><key>x1</key><array/></dict></dict>",
         "HandMadeLevels.plist: Classic: 'x1' is not a level number"},
        {"<dict><key>Endless</key><dict/></dict>",
         "HandMadeLevels.plist: Endless: expected Classic or Slice, each a dictionary of levels"},
        {"<dict><key>Classic</key><dict><key>3</key><array/></dict></dict>",
         "HandMadeLevels.plist: Classic level 3: not an array of board dictionaries"},
    };
    for (const Case& c : cases) {
        levels::HandMadeLevels out;
        std::string error;
        EXPECT_FALSE(levels::readHandMade(dir.write("HandMadeLevels.plist", "<plist>" + c.body + "</plist>"),
                                          out, error));
        EXPECT_EQ(error, c.want);
    }
    // A level number past the file is refused when it is applied.
    levels::HandMadeLevels hand;
    hand.classic[300] = levels::buildClassicLevel(levels::recipeFor(1));
    // 260 copies of one level will do, because only the length of the list matters here: 300 is
    // past it.
    std::vector<levels::ClassicLevel> classic(260, hand.classic[300]);
    std::vector<levels::SliceLevel> slice;
    std::string error;
    EXPECT_FALSE(levels::applyHandMade(hand, classic, slice, error));
    EXPECT_EQ(error, "hand-made classic level 300: there are only 260 levels");
}

// The shipped files as the tools read them (building the designs takes a while under the
// sanitizers).
std::vector<levels::ClassicLevel> shippedClassic() {
    std::vector<levels::ClassicLevel> out;
    std::string error;
    // EXPECT and not ASSERT, because the ASSERT macros of gtest return without a value and so
    // cannot be used in a function that returns one.
    EXPECT_TRUE(levels::readClassicFile(kData + "/" + levels::kClassicFileName, out, error)) << error;
    return out;
}

// Levels and variants are counted from 0 in the vectors but from 1 in the lines of the diff: index
// 41 is printed as level 42, and variants[1] as variant 2. Cells keep their index, so cube[3] is
// printed as cell 3.
TEST(LevelDiff, ListsTheOneChangedLevelOfEachMode) {
    auto a = shippedClassic();
    auto b = a;
    b[41].moves += 2;
    b[41].cube[3] = levels::kCubeIce;
    EXPECT_EQ(levels::diffClassic(a, b),
              (std::vector<std::string>{"level 42: moves " + std::to_string(a[41].moves) + " -> " +
                                        std::to_string(b[41].moves) + "; cells 3"}));
    EXPECT_TRUE(levels::diffClassic(a, a).empty());
    std::vector<levels::SliceLevel> sa;
    std::string error;
    ASSERT_TRUE(levels::readSliceFile(kData + "/" + levels::kSliceFileName, sa, error)) << error;
    auto sb = sa;
    sb[4].variants[1].targets = {14};
    const auto lines = levels::diffSlice(sa, sb);
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can only match at the start, so this checks the beginning of the line
    // and leaves the listed targets open.
    EXPECT_EQ(lines[0].rfind("level 5: variant 2 targets ", 0), 0u) << lines[0];
}

// Runs the verb as the command line would and checks its exit codes: 0 when the files were
// compared, even though they differ, 2 for arguments it cannot use (two modes, or a single file),
// and 1 for a file that is not there.
TEST(LevelDiff, TheVerbNamesTheChangedLevelAndRefusesMixedModes) {
    Fixture f;
    // This variable has the same name as the namespace. The calls below still compile, because a
    // name in front of :: is looked up only among namespaces and types.
    auto levels = shippedClassic();
    const std::vector<int> before = levels[6].scores;
    levels[6].scores[2] += 100;
    const std::string changed = f.dir.write("changed.plist", levels::classicFileText(levels));
    auto run = [](std::vector<std::string> args) {
        // The pointers lead into the strings of args, so args must stay alive and unchanged until
        // the command returns. The other helpers here build their argv in the same way.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        const int code = levels::diffCommand(static_cast<int>(argv.size()), argv.data());
        return std::make_pair(code, testing::internal::GetCapturedStdout());
    };
    const auto [code, out] = run({f.classic, changed});
    EXPECT_EQ(code, 0);
    // The old scores come from the design of level 7 and not from the file, so this line also
    // needs the shipped level to match its design.
    EXPECT_EQ(out, "level 7: scores " +
                       levels::joinInts(levels::buildClassicLevel(levels::recipeFor(7)).scores) + " -> " +
                       levels::joinInts(levels[6].scores) + "\n");
    EXPECT_EQ(run({f.classic, f.slice}).first, 2);
    EXPECT_EQ(run({f.classic}).first, 2);
    EXPECT_EQ(run({f.classic, f.dir / "missing.plist"}).first, 1);
}

// The lab verb's greedy and MCTS cells for one level ("72% (69-75)"), from its table.
std::vector<std::string> labVerbCells(int level, const std::string& players, const std::string& out) {
    // Runs the lab verb in this process, lets it write its table to a file, and cuts the level's
    // row out of that. The caller gets two strings, greedy then MCTS, or an empty list and a
    // failure when no row is found.
    std::vector<std::string> args = {
        "--levels", std::to_string(level), "--players", players, "--moves-runs", "1", "--jobs", "2", "--out",
        out};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(levels::labCommand(static_cast<int>(argv.size()), argv.data(), kData), 0);
    std::istringstream table(readFile(out));
    std::string line;
    // The blank after the number matters: with "| 1 " the row of level 10 does not match.
    const std::string head = "| " + std::to_string(level) + " ";
    while (std::getline(table, line)) {
        if (line.rfind(head, 0) != 0) continue;
        // The row begins with a bar, so the first piece is empty and the columns count from 1. The
        // return below also cuts the one blank on each side of the two cells.
        std::vector<std::string> cells;
        std::stringstream s(line);
        std::string cell;
        while (std::getline(s, cell, '|')) cells.push_back(cell);
        // "", level, arc, moves, intended, greedy, MCTS, ...
        return {cells[5].substr(1, cells[5].size() - 2), cells[6].substr(1, cells[6].size() - 2)};
    }
    ADD_FAILURE() << "no row for level " << level;
    return {};
}

// Has to format exactly as the lab's table does, because the strings are compared whole. A tally
// of 43 wins in 60 runs is 71.67 percent and gives "72%", followed by its interval, also in whole
// percents.
std::string cellOf(const levels::Tally& t) {
    const levels::Interval ci = t.ci();
    char s[64];
    std::snprintf(s, sizeof s, "%.0f%% (%.0f-%.0f)", 100 * t.rate(), 100 * ci.low, 100 * ci.high);
    return s;
}

// The quick lab uses three jobs and the lab verb two, so equal figures also show that they do not
// depend on how the runs are shared out among workers.
TEST(QuickLab, GivesTheLabVerbsFiguresForTheSameLevelAndSeeds) {
    zmtest::TempDir dir;
    const int level = 10;
    ed::QuickLab lab;
    ed::QuickLabOptions o;
    o.greedyRuns = 60;
    o.mctsRuns = 2;
    o.jobs = 3;
    std::string error;
    ASSERT_TRUE(lab.start(levels::shippedClassicLevel(level), true, o, error)) << error;
    // Waits for the runs to end; the figures are read only after this.
    lab.finish();
    ASSERT_TRUE(lab.figures()) << lab.error();
    const ed::QuickLabFigures& f = *lab.figures();
    ASSERT_EQ(f.players.size(), 2u);
    EXPECT_EQ(f.players[0].tally.runs, 60);
    EXPECT_EQ(f.players[1].tally.runs, 2);
    const auto cells = labVerbCells(level, "greedy=60,mcts=2", dir / "lab.md");
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0], cellOf(f.players[0].tally));
    EXPECT_EQ(cells[1], cellOf(f.players[1].tally));
    // The same runs in this process, one at a time, give the same records.
    for (int task : {0, 37, 60}) {
        const char* player = task < 60 ? "greedy" : "mcts";
        const auto r = levels::playModel(
            levels::shippedClassicLevel(level), player,
            levels::runSeed(level, levels::tableSeedName(player), 0, task < 60 ? task : task - 60));
        const auto q = ed::QuickLab::playTask(levels::shippedClassicLevel(level), o, task);
        EXPECT_EQ(q.won, r.won);
        EXPECT_EQ(q.score, r.score);
        EXPECT_EQ(q.movesMade, r.movesMade);
    }
}

// A slice level is played through the levels program, given by ZM_LEVELS_BIN, and not by the model
// players. The wins are then looked up in the table that the play command writes for the same
// level, file and number of runs.
TEST(QuickLab, ASliceLevelGetsThePlayChecksFiguresFromFreshWorkers) {
    Fixture f;
    const int level = 5, runs = 24;
    ed::QuickLab lab;
    std::string error;
    ASSERT_TRUE(lab.startSlice(ZM_LEVELS_BIN, f.slice, kData, level, runs, 3, error)) << error;
    lab.finish();
    ASSERT_TRUE(lab.figures()) << lab.error();
    const levels::Tally& t = lab.figures()->players.at(0).tally;
    EXPECT_EQ(t.runs, runs);
    // The play check's own table for the same level, file and runs.
    std::vector<std::string> args = {"--mode", "slice", "--levels", "5-5",   "--runs", std::to_string(runs),
                                     "--jobs", "2",     "--slice",  f.slice, "--out",  f.dir / "play.md"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ASSERT_EQ(levels::playCommand(static_cast<int>(argv.size()), argv.data(), kData), 0);
    const std::string table = readFile(f.dir / "play.md");
    // Built by appending: GCC 12's -Wrestrict misreads `" " + std::to_string(...)` at -O3.
    std::string cell = " ";
    // With 9 wins the text is " 9/24 |". The blank in front keeps it from matching inside 19/24,
    // and the bar ties it to the end of a cell.
    cell += std::to_string(t.wins);
    cell += "/";
    cell += std::to_string(runs);
    cell += " |";
    EXPECT_NE(table.find("| 5 | "), std::string::npos);
    const size_t row = table.find("| 5 | ");
    // Searches only from the start of level 5's row to its line end.
    EXPECT_NE(table.substr(row, table.find('\n', row) - row).find(cell), std::string::npos)
        << table.substr(row, 80);
}

TEST(QuickLab, TheHeatMapMarksWhatLostRunsLeave) {
    // One move for 90 fruit: every run loses. The two iced cells are hot (a run that broke
    // their ice leaves none there, one move cannot break both everywhere), and so are cells
    // that still hold the wanted fruit; the board's gaps never are.
    levels::ClassicLevel L = levels::buildClassicLevel(levels::recipeFor(30));
    // Two slots again as kind and count: 2 cells of ice, and 90 of fruit 5.
    L.targets = {levels::kTargetIce, 2, 5, 90};
    L.cube[49] = L.cube[50] = levels::kCubeIce;
    L.moves = 1;
    ed::QuickLab lab;
    ed::QuickLabOptions o;
    o.greedyRuns = 20;
    // With no MCTS runs, the heat comes from the 20 greedy runs alone.
    o.mctsRuns = 0;
    o.jobs = 2;
    std::string error;
    ASSERT_TRUE(lab.start(L, false, o, error)) << error;
    lab.finish();
    ASSERT_TRUE(lab.figures()) << lab.error();
    const ed::QuickLabFigures& f = *lab.figures();
    ASSERT_GT(f.lostRuns, 0) << f.describe().dump();
    EXPECT_GT(f.heat[49] + f.heat[50], 0.f) << f.describe().dump();
    int fruitCells = 0;
    // The board has 8 rows of 7, so 56 cells. The two iced cells are skipped, because their heat
    // may come from the ice and says nothing about the fruit.
    for (int c = 0; c < 56; ++c) {
        if (c == 49 || c == 50) continue;
        if (f.heat[static_cast<size_t>(c)] > 0.f) ++fruitCells;
    }
    EXPECT_GT(fruitCells, 5) << "the wanted fruit left on the board: " << f.describe().dump();
}

// `edit --headless` with a script; returns the exit code.
int editSession(const std::vector<std::string>& extra, const std::string& scriptPath, const Fixture& f) {
    std::vector<std::string> args = {"--headless", "--script",   scriptPath,     "--hand-made",
                                     f.hand,       "--data-dir", f.dir / "store"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return levels::editCommand(static_cast<int>(argv.size()), argv.data(), f.dir.path());
}

// The parser throws on text that is not JSON, and gtest reports that as a failure of the running
// test.
nlohmann::json readJson(const std::string& path) {
    return nlohmann::json::parse(readFile(path));
}

// One script goes through paint, undo, redo, a save that asks, a save that writes, and a playtest
// that is left with the back key. The editor's state is dumped after each stage, and all the dumps
// are checked once the session has ended.
TEST(EditorSession, APaintedVerdictUndoRedoSaveAndAPlaytestAsAUserDoesThem) {
    Fixture f;
    const std::string d = f.dir.path() + "/";
    // Palette square 1 (fruit 1) is at (23, 109); the second row of the board is y 520; Undo
    // (42, 745), Redo (122, 745), Save (202, 745); the menu key is P, the playtest.
    const std::string script = f.dir.write("s.txt",
                                           "frames 2\n"
                                           "tap 23 109\n"
                                           "drag 45 520 165 520 0.2\n"
                                           "dump editor " +
                                               d +
                                               "painted.json\n"
                                               "tap 42 745\n"
                                               "dump editor " +
                                               d +
                                               "undone.json\n"
                                               "tap 122 745\n"
                                               "tap 202 745\n"
                                               "dump editor " +
                                               d +
                                               "asked.json\n"
                                               "tap 202 745\n"
                                               "dump editor " +
                                               d +
                                               "saved.json\n"
                                               "key menu\n"
                                               "frames 120\n"
                                               "dump board " +
                                               d +
                                               "board.json\n"
                                               "key back\n"
                                               "frames 60\n"
                                               "dump editor " +
                                               d +
                                               "back.json\n"
                                               "quit\n");
    // Columns are 60 apart from x 60, so the drag from 45 to 165 starts in column 0 and ends in
    // column 2: cells 7, 8 and 9.
    ASSERT_EQ(editSession({"--level", "30"}, script, f), 0);
    const auto painted = readJson(d + "painted.json"), undone = readJson(d + "undone.json"),
               asked = readJson(d + "asked.json"), saved = readJson(d + "saved.json"),
               board = readJson(d + "board.json"), back = readJson(d + "back.json");
    // The row was 2 2 5 1 3 5 5. The stroke paints three cells, but the fourth already held a 1,
    // so the run is four long and still gives a single verdict on cell 7.
    EXPECT_EQ(painted["rows"][1], "1 1 1 1 3 5 5");
    ASSERT_EQ(painted["verdicts"].size(), 1u);
    EXPECT_EQ(painted["verdicts"][0]["cell"], 7);
    EXPECT_EQ(painted["undo"], 1);
    EXPECT_EQ(undone["rows"][1], "2 2 5 1 3 5 5");
    EXPECT_TRUE(undone["verdicts"].empty());
    EXPECT_NE(asked["status"].get<std::string>().find("save again"), std::string::npos) << asked["status"];
    EXPECT_EQ(saved["dirty"], false);
    EXPECT_EQ(saved["status"], "saved LevelOfClassic.plist (kept through generate)");
    // The real game played the edited level: the board's own dump shows the painted row.
    EXPECT_EQ(board["board"], "classic");
    // The game counts levels from 0, so the editor's level 30 is 29 here, the same as the index
    // into the file's levels below.
    EXPECT_EQ(board["m_nLevel"], 29);
    EXPECT_EQ(back["playing"], false);
    // "left" is true because the back key ended the playtest before the level was over.
    EXPECT_EQ(back["playtest"]["left"], true);
    EXPECT_EQ(back["rows"][1], "1 1 1 1 3 5 5");
    std::vector<levels::ClassicLevel> after;
    std::string error;
    ASSERT_TRUE(levels::readClassicFile(f.classic, after, error)) << error;
    EXPECT_EQ(after[29].code[7], 1);
}

TEST(EditorSession, APlaytestPlayedToItsEndComesBackWithTheResult) {
    Fixture f;
    const std::string d = f.dir.path() + "/";
    {
        // Level 30 with one move: the one swap below (banana and apple in the second row,
        // three apples down column 4) cannot bring 90 apples.
        ed::Document doc;
        std::string error, message;
        ASSERT_TRUE(doc.open(f.options(ed::Mode::Classic, 30), error)) << error;
        ASSERT_TRUE(doc.adjust(ed::Field::Moves, -1000));
        // Only a level in error asks for a second save, so the first one may already have written
        // the file.
        if (!doc.save(message)) {
            ASSERT_TRUE(doc.save(message)) << message;  // its thresholds may now be in error
        }
    }
    // The touch goes from x 300 to x 360 at y 520, which is one column: from column 4 to column 5
    // in the second row. The wait before it lets the board come up, and the one after it lets the
    // level end by itself.
    const std::string script = f.dir.write("s.txt",
                                           "key menu\n"
                                           "wait 8\n"
                                           "touch down 0 300 520\n"
                                           "frames 4\n"
                                           "touch move 0 360 520\n"
                                           "frames 4\n"
                                           "touch up 0 360 520\n"
                                           "wait 12\n"
                                           "dump editor " +
                                               d +
                                               "end.json\n"
                                               "quit\n");
    ASSERT_EQ(editSession({"--level", "30"}, script, f), 0);
    const auto end = readJson(d + "end.json");
    EXPECT_EQ(end["playing"], false);
    EXPECT_EQ(end["playtest"]["left"], false);
    EXPECT_EQ(end["playtest"]["won"], false);
    EXPECT_EQ(end["playtest"]["movesLeft"], 0);
    // A score above 0 shows that the swap was accepted and made a match; a swap that did nothing
    // would leave it at 0.
    EXPECT_GT(end["playtest"]["score"].get<int>(), 0);
    EXPECT_EQ(end["status"].get<std::string>().rfind("playtest lost: 0 moves left", 0), 0u) << end["status"];
}

// Both cases play the same saved level and differ only in the height of the stroke: cutting the
// wanted fruit wins, cutting the other one loses.
TEST(EditorSession, ASlicePlaytestIsWonOrLostByWhatTheStrokeCuts) {
    Fixture f;
    {
        // Slice level 6, variant 1: one fruit the target asks for (kind 1, row 3 column 3) and
        // one it does not (kind 2, row 1 column 3).
        ed::Document doc;
        std::string error, message;
        ASSERT_TRUE(doc.open(f.options(ed::Mode::Slice, 6), error)) << error;
        for (int c = 0; c < 49; ++c) doc.clear(c);
        doc.setBrush(*ed::brushNamed(ed::Mode::Slice, "fruit1"));
        // Cell 24 is 3 * 7 + 3, so row 3, column 3; cell 10 below is 7 + 3, so row 1, column 3.
        doc.paint(24);
        doc.setBrush(*ed::brushNamed(ed::Mode::Slice, "fruit2"));
        doc.paint(10);
        while (!doc.slice().targets.empty()) doc.cycleTarget(0, -100);  // any code, then none
        ASSERT_TRUE(doc.cycleTarget(0));
        // A slice target is a single code with no count, unlike the pairs of a classic level.
        ASSERT_EQ(doc.slice().targets, std::vector<int>{1});
        if (!doc.save(message)) {
            ASSERT_TRUE(doc.save(message)) << message;
        }
    }
    struct Case {
        int y;  // the stroke across row 3 (the target) or row 1 (the other fruit), sprites 40 lower
        bool won;
    };
    // Rows go down by 60 from y 580, so row 3 is at 400 and row 1 at 520. With the sprites 40
    // lower that makes 360 and 480. The stroke from x 180 to 300 crosses column 3 at x 240.
    for (const Case& c : {Case{360, true}, Case{480, false}}) {
        const std::string out = f.dir / "end.json";
        const std::string script =
            f.dir.write("s.txt", "key menu\nwait 4\ndrag 180 " + std::to_string(c.y) + " 300 " +
                                     std::to_string(c.y) + " 0.3\nwait 8\ndump editor " + out + "\nquit\n");
        ASSERT_EQ(editSession({"--mode", "slice", "--level", "6"}, script, f), 0);
        const auto end = readJson(out);
        EXPECT_EQ(end["playing"], false) << c.y;
        EXPECT_EQ(end["playtest"]["left"], false) << c.y;
        EXPECT_EQ(end["playtest"]["won"], c.won) << c.y;
    }
}

// The dump follows the tap on Lab with no wait in the script, so the figures must already be there
// when the next line runs.
TEST(EditorSession, TheQuickLabsFiguresShowUntilTheLevelChanges) {
    Fixture f;
    const std::string d = f.dir.path() + "/";
    // Lab (362, 745); then a strawberry painted into the top left cell.
    const std::string script = f.dir.write("s.txt",
                                           "tap 362 745\n"
                                           "dump editor " +
                                               d +
                                               "lab.json\n"
                                               "tap 23 109\n"
                                               "tap 60 580\n"
                                               "dump editor " +
                                               d +
                                               "edited.json\n"
                                               "quit\n");
    ASSERT_EQ(editSession({"--level", "30", "--lab-runs", "40,0", "--jobs", "2"}, script, f), 0);
    const auto lab = readJson(d + "lab.json"), edited = readJson(d + "edited.json");
    ASSERT_TRUE(lab["lab"].is_object()) << lab;
    EXPECT_EQ(lab["lab"]["level"], 30);
    EXPECT_EQ(lab["lab"]["players"][0]["runs"], 40);
    EXPECT_TRUE(lab["lab"]["band"].is_array());  // the shipped file: its intended band
    // Cell 0 held fruit 5, so the strawberry is a real change, and figures for the old level may
    // no longer be shown.
    EXPECT_TRUE(edited["lab"].is_null());
}

// Neither run saves, so both start from the same level file. The only difference between the two
// scripts is the name of the dump.
TEST(EditorSession, TwoRunsOfOneScriptDumpTheSameAndBadFlagsAreOneLine) {
    Fixture f;
    const std::string d = f.dir.path() + "/";
    auto run = [&](const std::string& out) {
        // y 400 is row 3, and 45 to 405 spans columns 0 to 6, so the stroke covers the whole row.
        const std::string script =
            f.dir.write("s.txt", "tap 23 109\ndrag 45 400 405 400 0.3\ndump editor " + out + "\nquit\n");
        return editSession({"--mode", "slice", "--level", "6"}, script, f);
    };
    ASSERT_EQ(run(d + "a.json"), 0);
    ASSERT_EQ(run(d + "b.json"), 0);
    EXPECT_EQ(readFile(d + "a.json"), readFile(d + "b.json"));
    EXPECT_EQ(readJson(d + "a.json")["mode"], "slice");
    // Each of these is refused as a flag with exit code 2: an unknown mode, a level below 1, one
    // number of runs where two are needed, and an unknown flag.
    const std::vector<std::vector<std::string>> bad = {
        {"--mode", "endless"}, {"--level", "0"}, {"--lab-runs", "5"}, {"--bogus"}};
    for (const auto& flags : bad) EXPECT_EQ(editSession(flags, d + "s.txt", f), 2) << flags[0];
    // 261 is a proper number, so the flag itself is accepted. It fails with 1 when the level is
    // opened, because the file has 260 levels.
    EXPECT_EQ(editSession({"--level", "261"}, d + "s.txt", f), 1);
}

}  // namespace
