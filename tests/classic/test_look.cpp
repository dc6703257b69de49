// What the board looks like: the scripted dump of its members, and (when
// ZM_CLASSIC_SHOTS names a directory) screenshots of the fixture level with every obstacle
// at the start, mid-cascade and after a reshuffle, for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "classic/BoardFixture.h"
#include "engine/render/Screenshot.h"
#include "game/classic/ClassicBoardDump.h"

namespace zmtest {
namespace {

class Look : public BoardFixture {};

TEST_F(Look, TheDumpNamesTheMembers) {
    EXPECT_TRUE(DumpClassicBoard(RunningClassicBoard()).is_null());
    GamePlayingLayer* b = play(kWoodAndKey);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(RunningClassicBoard(), b);
    auto j = DumpClassicBoard(b);
    EXPECT_EQ(j["m_nMoves"], 20);
    ASSERT_EQ(j["m_cell"].size(), 56u);
    EXPECT_EQ(j["m_cell"][8]["kind"], -1);
    EXPECT_EQ(j["m_cell"][8]["sprite"], "Ground23.png");
    EXPECT_EQ(j["m_cell"][15]["sprite"], "Game_Key_Gold.png");
    EXPECT_EQ(j["m_nBombCount"].size(), 56u);
    EXPECT_EQ(j["m_mapFruit"].size(), b->m_mapFruit.size());
    // In creation order: the first record is cell 0's fruit.
    EXPECT_EQ(j["m_mapFruit"][0]["tag"], 0);
}

TEST_F(Look, Screenshots) {
    const char* dir = std::getenv("ZM_CLASSIC_SHOTS");
    if (!dir || !*dir) GTEST_SKIP() << "set ZM_CLASSIC_SHOTS to a directory to write the screenshots";
    GamePlayingLayer* b = play(kEveryObstacle);
    ASSERT_NE(b, nullptr);
    std::string error;
    auto shot = [&](const char* name) {
        ASSERT_TRUE(engine::saveScreenshot(std::string(dir) + "/" + name, error)) << error;
    };
    shot("classic_start.png");
    // A blast across row 3 and the refill after it.
    b->CrossFruitBow(centre(24), 24, 0);
    advance(1.6);
    shot("classic_cascade.png");
    advance(3.0);
    b->Switch_The_Blank();
    advance(0.2);
    shot("classic_reshuffle_gather.png");
    advance(2.5);
    shot("classic_after_reshuffle.png");
}

}  // namespace
}  // namespace zmtest
