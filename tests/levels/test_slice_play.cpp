// The slice play check on levels made for the test: a level the player can clear, one it
// cannot, and a run that meets them in order, replays with its last chance and ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/levels/LevelFiles.h"
#include "tools/levels/SliceLevel.h"
#include "tools/levels/SlicePlay.h"

namespace {

using levels::SliceEnd;
using levels::SliceFruit;

// Takes the row before the column, while the record holds x first, so the column is used first.
// The group comes from the kind, so the two always agree.
SliceFruit fruit(int row, int col, int kind) {
    return {levels::sliceX(col), levels::sliceY(row), kind, levels::sliceGroupOf(kind)};
}

// Level 1: two rows of 3s, two swipes. Level 2: seven 3s each fenced in by 5s on the rows,
// the columns and the diagonals, seven swipes for at most six moves.
std::string writeLevels(const std::string& dir) {
    levels::SliceLevel easy{1, {}}, hard{2, {}};
    levels::SliceVariant e{{3},
                           {fruit(2, 1, 3), fruit(2, 2, 3), fruit(2, 3, 3), fruit(4, 2, 3), fruit(4, 3, 3),
                            fruit(4, 4, 5), fruit(6, 6, 5)}};
    // The two variants are identical, so the board does not depend on which one is played.
    easy.variants = {e, e};
    levels::SliceVariant h{{3}, {}};
    // The seven cells lie two apart, so a 3 is never next to another 3 and each gap can hold a 5.
    const int singles[7][2] = {{0, 0}, {0, 2}, {0, 4}, {2, 0}, {2, 2}, {2, 4}, {4, 0}};
    std::vector<std::vector<int>> grid(7, std::vector<int>(7, 0));
    for (auto [r, c] : singles) grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = 3;
    // The 3s are already placed, so the test for an empty cell keeps them from being overwritten,
    // the centre (dr = dc = 0) included. Neighbours off the 7 by 7 grid are dropped: the 3 at (0,
    // 0) gets 5s only at (0, 1), (1, 0) and (1, 1).
    for (auto [r, c] : singles)
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int rr = r + dr, cc = c + dc;
                if (rr >= 0 && rr < 7 && cc >= 0 && cc < 7 &&
                    !grid[static_cast<size_t>(rr)][static_cast<size_t>(cc)])
                    grid[static_cast<size_t>(rr)][static_cast<size_t>(cc)] = 5;
            }
    // Cells still 0 are left out of the list, so the board has gaps beyond the fences.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (int k = grid[static_cast<size_t>(r)][static_cast<size_t>(c)])
                h.fruits.push_back(fruit(r, c, k));
    hard.variants = {h, h};
    const std::string path = dir + "/levels.plist";
    std::ofstream f(path, std::ios::trunc);
    // The easy level is written again as the third entry, which gives the tests a level 3 that can
    // be won. The stream closes on return, so the file is complete before a test reads it.
    f << levels::sliceFileText({easy, hard, easy});
    return path;
}

// GoogleTest builds a new fixture for each test, so a change to the options in one does not reach
// the next.
class SlicePlay : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the string must be writable and end in them.
        std::string pattern = (std::filesystem::temp_directory_path() / "zm-slice-play-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        o.dataDir = ZM_SOURCE_DIR "/data";
        o.assetDir = ZM_TEST_ASSET_DIR;
        o.levelFile = writeLevels(m_dir);
    }
    void TearDown() override {
        std::error_code ec;
        // With the error code, a failed removal does not throw.
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string m_dir;
    levels::SlicePlayOptions o;
};

TEST_F(SlicePlay, ClearsALevelInTwoSwipesWithItsMovesLeft) {
    ASSERT_EQ(levels::sliceLevelCount(o), 3);
    const levels::SliceGame g = levels::playSliceLevel(o, 1, 7);
    EXPECT_EQ(g.end, SliceEnd::Won) << levels::sliceEndName(g.end);
    EXPECT_EQ(g.strokes, 2);
    // Four to six moves, two spent.
    EXPECT_GE(g.movesLeft, 2);
    EXPECT_LE(g.movesLeft, 4);
    EXPECT_EQ(g.outcomes, 1);
    EXPECT_EQ(g.resultScreens, 1);
}

TEST_F(SlicePlay, RunsOutOfMovesWhereEachFruitNeedsASwipeOfItsOwn) {
    const levels::SliceGame g = levels::playSliceLevel(o, 2, 7);
    EXPECT_EQ(g.end, SliceEnd::OutOfMoves) << levels::sliceEndName(g.end);
    EXPECT_EQ(g.movesLeft, 0);
    // Each swipe costs a move and the level grants at least four, so fewer strokes could not have
    // used them up.
    EXPECT_GE(g.strokes, 4);
}

TEST_F(SlicePlay, ARunGoesOnAfterAWinReplaysWithItsLastChanceAndEnds) {
    // Ten leaves room for more games, so a run of three shows that it ended by itself after the
    // second loss.
    const std::vector<levels::SliceGame> run = levels::playSliceRun(o, 3, 10);
    ASSERT_EQ(run.size(), 3u);
    EXPECT_EQ(run[0].level, 1);
    EXPECT_EQ(run[0].end, SliceEnd::Won);
    EXPECT_EQ(run[1].level, 2);
    EXPECT_EQ(run[1].end, SliceEnd::OutOfMoves);
    EXPECT_EQ(run[2].level, 2);
    EXPECT_EQ(run[2].end, SliceEnd::OutOfMoves);
}

TEST_F(SlicePlay, ARunStartsWhereTheStoreInitFileSays) {
    o.storeInit = m_dir + "/init.json";
    // The temporary stream is closed at the end of this statement, before the run reads the file.
    std::ofstream(o.storeInit) << R"({"SliceMode1_Level": 3})";
    const std::vector<levels::SliceGame> run = levels::playSliceRun(o, 3, 1);
    ASSERT_EQ(run.size(), 1u);
    EXPECT_EQ(run[0].level, 3);
    EXPECT_TRUE(run[0].won());
}

}  // namespace

namespace {

// The slice player's strengths grade: a slower player who misses strokes wins less often on
// the same boards, and its misses show as wrong fruit or strokes to spare.
TEST(SliceStrength, ASlowerPlayerWhoMissesStrokesWinsLess) {
    levels::SlicePlayOptions expert;
    expert.dataDir = std::string(ZM_SOURCE_DIR) + "/data";
    expert.assetDir = ZM_TEST_ASSET_DIR;
    expert.levelFile = expert.dataDir + "/LevelOfGuanKaList.plist";
    levels::SlicePlayOptions novice = expert;
    ASSERT_TRUE(levels::sliceStrength("novice", novice.strength));
    EXPECT_FALSE(levels::sliceStrength("master", novice.strength));
    int expertWins = 0, noviceWins = 0, games = 0;
    for (int level : {24, 33, 38})
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            expertWins += levels::playSliceLevel(expert, level, level * 1000 + seed).won();
            noviceWins += levels::playSliceLevel(novice, level, level * 1000 + seed).won();
            ++games;
        }
    EXPECT_GE(expertWins, games * 3 / 4);
    EXPECT_LE(noviceWins, expertWins - 3)
        << "expert " << expertWins << ", novice " << noviceWins << " of " << games;
}

}  // namespace
