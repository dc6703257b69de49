// The slice level file as the board reads it: a level it cannot play is refused with one
// line naming the file, the level, the variant and the key, and nothing is drawn for it;
// the board then is not built at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/slice/SliceLevelFile.h"
#include "slice/SliceFixture.h"

namespace zmtest {
namespace {

// Drives the slice level loader with fixture plists and checks both outcomes: a refusal with its
// error line, or a filled variant. Each table row passes through one parameterised test, which
// calls the loader directly with a counting draw, then stores the same level number and asks the
// scene to build itself from the same file. Both routes must give the same error text. The plain
// tests after the table call only the loader, with a draw that returns a fixed number, so the
// variant picked is predictable.
struct RefusedCase {
    const char* name;
    const char* file;
    int stored;
    const char* line;  // the error line (the start of it for a file that cannot be read)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusedCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// The board fixture is already a test class, so only the parameter interface is added here;
// TestWithParam would bring in a second test base.
class Refused : public SliceBoardFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, NamesFileLevelVariantAndKeyAndDrawsNothing) {
    const RefusedCase& c = GetParam();
    int drawn = 0;
    SliceLevelVariant v;
    std::string error;
    // A non-fatal check, so a level wrongly accepted still shows what the error, the draw count
    // and the scene did.
    EXPECT_FALSE(LoadSliceLevel(
        SliceFixture(c.file), c.stored,
        [&] {
            ++drawn;
            return 0L;
        },
        v, error));
    // Only the length of the expected line is compared, so a row may stop early: level 13 spells
    // out the whole target message, levels 14 to 17 end at "is not". An error shorter than that,
    // even an empty one, fails without throwing.
    EXPECT_EQ(error.substr(0, std::string(c.line).size()), c.line) << error;
    // Looks at the whole error, as the comparison above does not see a line break in the tail.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // Holds for level 7 too, whose second variant is the bad one: it has to be found before any
    // variant is picked.
    EXPECT_EQ(drawn, 0);
    // The board is not built: its caller stays where it was.
    seed("SliceMode1_Level", c.stored);
    launch();
    EXPECT_EQ(PlayingGameScene::sceneWithLevelFile(SliceFixture(c.file)), nullptr);
    EXPECT_TRUE(logContains(c.line));
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, Refused,
    ::testing::Values(
        RefusedCase{"MissingFile", "no_such_file.plist", 1,
                    "no_such_file.plist: level 1: LevelDataList: file not read ("},
        RefusedCase{"NoLevelList", "no_list.plist", 1, "no_list.plist: level 1: LevelDataList: is missing"},
        RefusedCase{"NoLevels", "no_levels.plist", 3,
                    "no_levels.plist: level 3: LevelDataList: the file has no levels"},
        RefusedCase{"NoVariant", "bad_levels.plist", 1,
                    "bad_levels.plist: level 1: LevelDataList: the level has no variant"},
        RefusedCase{"NoTargets", "bad_levels.plist", 2,
                    "bad_levels.plist: level 2, variant 1: NumOfTarget: is missing"},
        RefusedCase{"NoFruit", "bad_levels.plist", 3,
                    "bad_levels.plist: level 3, variant 1: LineData: is missing"},
        RefusedCase{"ASpecialInTheFile", "bad_levels.plist", 4,
                    "bad_levels.plist: level 4, variant 1: LineData: record 2 (120, 580): kind 10 is not a "
                    "fruit 1..9"},
        RefusedCase{
            "PastTheLastColumn", "bad_levels.plist", 5,
            "bad_levels.plist: level 5, variant 1: LineData: record 2 (480, 580) is off the 7 x 7 grid"},
        RefusedCase{"NotAnArray", "bad_levels.plist", 6,
                    "bad_levels.plist: level 6: LevelDataList: the level is not an array of variants"},
        RefusedCase{
            "TheSecondVariant", "bad_levels.plist", 7,
            "bad_levels.plist: level 7, variant 2: LineData: record 1 (60, 580): kind 0 is not a fruit 1..9"},
        RefusedCase{
            "AboveTheTopRow", "bad_levels.plist", 9,
            "bad_levels.plist: level 9, variant 1: LineData: record 1 (60, 680) is off the 7 x 7 grid"},
        // 4294967876 is 580 once atoi has wrapped it: on the grid, and a lie.
        RefusedCase{
            "ANumberPast32Bits", "bad_levels.plist", 10,
            "bad_levels.plist: level 10, variant 1: LineData: item 6 '4294967876' is beyond the 32-bit "
            "range"},
        RefusedCase{
            "MoreFruitThanCells", "bad_levels.plist", 11,
            "bad_levels.plist: level 11, variant 1: LineData: 200 numbers, more than the 199 it may hold"},
        // 620 - y overflowed an int on the way to the row.
        RefusedCase{
            "AtTheBottomOfTheIntegers", "bad_levels.plist", 12,
            "bad_levels.plist: level 12, variant 1: LineData: record 1 (60, -2147483648) is off the 7 x 7 "
            "grid"},
        // Codes no fruit answers: such a level was won on its first tick, with no stroke.
        RefusedCase{"TargetCodeZero", "bad_levels.plist", 13,
                    "bad_levels.plist: level 13, variant 1: NumOfTarget: code 0 is not a kind 1..9, a colour "
                    "11..13 or 14 all"},
        RefusedCase{"TargetCodeOfTheFreeze", "bad_levels.plist", 14,
                    "bad_levels.plist: level 14, variant 1: NumOfTarget: code 10 is not"},
        RefusedCase{"TargetCodePastAll", "bad_levels.plist", 15,
                    "bad_levels.plist: level 15, variant 1: NumOfTarget: code 15 is not"},
        RefusedCase{"TargetCodeNegative", "bad_levels.plist", 16,
                    "bad_levels.plist: level 16, variant 1: NumOfTarget: code -1 is not"},
        RefusedCase{"TargetCodeLargest", "bad_levels.plist", 17,
                    "bad_levels.plist: level 17, variant 1: NumOfTarget: code 2147483647 is not"}),
    [](const auto& info) { return std::string(info.param.name); });

using LevelFile = SliceBoardFixture;

// Level 8 sits in the same file as the refused levels and still loads, so a refusal concerns the
// level asked for, not the file.
TEST_F(LevelFile, ATargetKeyIsLookedUpAndIgnored) {
    SliceLevelVariant v;
    std::string error;
    ASSERT_TRUE(LoadSliceLevel(
        SliceFixture("bad_levels.plist"), 8, [] { return 0L; }, v, error))
        << error;
    EXPECT_EQ(v.targets, std::vector<int>{1});
    EXPECT_EQ(v.lineData, (std::vector<int>{60, 580, 1, 1}));
}

// Stored levels count from 1, entries from 0. A wrap at ten fits both numbers for levels.plist:
// (11 - 1) % 10 = 0 and (25 - 1) % 10 = 4.
TEST_F(LevelFile, PastTheLastLevelTheLastLevelsComeAgain) {
    SliceLevelVariant v;
    std::string error;
    ASSERT_TRUE(LoadSliceLevel(
        SliceFixture("one_fruit.plist"), 5, [] { return 0L; }, v, error))
        << error;
    EXPECT_EQ(v.entry, 0);
    ASSERT_TRUE(LoadSliceLevel(
        SliceFixture("levels.plist"), 11, [] { return 0L; }, v, error))
        << error;
    EXPECT_EQ(v.entry, 0);
    ASSERT_TRUE(LoadSliceLevel(
        SliceFixture("levels.plist"), 25, [] { return 0L; }, v, error))
        << error;
    EXPECT_EQ(v.entry, 4);
}

TEST_F(LevelFile, OneDrawPicksTheVariant) {
    int drawn = 0;
    SliceLevelVariant v;
    std::string error;
    ASSERT_TRUE(LoadSliceLevel(
        SliceFixture("levels.plist"), kThreeVariants,
        [&] {
            ++drawn;
            // Larger than the variant count on purpose, so the draw has to be reduced: 8 % 3 = 2.
            return 8L;
        },
        v, error));
    // A second draw would return 8 again and leave the pick unchanged, so only the counter can
    // reveal it.
    EXPECT_EQ(drawn, 1);
    // Counted from 0, so 2 is the last of three; the error lines count variants from 1.
    EXPECT_EQ(v.variant, 2);
    EXPECT_EQ(v.variantCount, 3);
    // Shows that the contents came from the picked variant, not just its index.
    EXPECT_EQ(v.targets, std::vector<int>{3});
}

}  // namespace
}  // namespace zmtest
