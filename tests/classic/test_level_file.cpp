// Reading a level: the checks that refuse a bad level, and the board that each fruit code
// and cube code builds (the integer lists are the shell's: tests/shell/test_board_pieces.cpp).
#include <gtest/gtest.h>

#include "classic/BoardFixture.h"
#include "game/classic/ClassicLevelFile.h"

namespace zmtest {
namespace {

class LevelFile : public BoardFixture {};

TEST_F(LevelFile, RefusesABadLevelWithOneLineNamingFileLevelAndKey) {
    struct Case {
        int level;
        const char* key;
    };
    const std::vector<Case> cases = {
        {kRefusedCell, "LineData"},        {kRefusedNoMoves, "Moves"},
        {kRefusedFallingScores, "Scores"}, {kRefusedTwoScores, "Scores"},
        {kRefusedNoLineData, "LineData"},  {kRefusedNoTarget, "NumOfTarget"},
        {kRefusedZeroScore, "Scores"},     {99, "LevelDataList"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        size_t before = logLines().size();
        GamePlayingLayer* b = open(c.level);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->IsLevelRefused());
        ASSERT_EQ(logLines().size(), before + 1);
        const std::string& line = logLines().back();
        EXPECT_NE(line.find("boards.plist"), std::string::npos) << line;
        // Levels are numbered from 1 in every message, as the level select shows them.
        EXPECT_NE(line.find("level " + std::to_string(c.level + 1) + ":"), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("'") + c.key + "'"), std::string::npos) << line;
        // Nothing is built and nothing starts.
        advance(1.0);
        EXPECT_TRUE(b->m_mapFruit.empty());
        EXPECT_FALSE(b->isScheduled("Check_Blank_Data"));
        EXPECT_FALSE(b->isTouchEnabled());
    }
}

TEST_F(LevelFile, AMissingFileIsRefusedToo) {
    GamePlayingLayer* b = open(0, "NoSuchLevels.plist");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsLevelRefused());
    EXPECT_TRUE(logContains("NoSuchLevels.plist: level 1: key 'LevelDataList'"));
}

TEST_F(LevelFile, ReadsTheKeysAndDefaults) {
    GamePlayingLayer* b = open(kSwapBoard);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->IsLevelRefused());
    EXPECT_EQ(b->m_nMoves, 20);
    EXPECT_EQ(b->m_levelData.nMoves, 20);
    EXPECT_EQ(b->m_levelData.nBombRate, -1);
    EXPECT_EQ(b->m_levelData.nLockRate, 0);
    EXPECT_EQ(b->m_vecScores, (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(b->m_nTipsCount, 0);
    EXPECT_EQ(b->m_nStageCount, 1);
    EXPECT_EQ(b->m_nTargetDrawMod, 4);  // two integers of target data
    EXPECT_EQ(GlobalStatic::instance()->GetLimitMoves(), 20);
    // Touch waits for the start of play: the target popup comes 0.6 s after set-up and
    // starts play as it leaves, 3.4 s later.
    EXPECT_FALSE(b->isTouchEnabled());
    advance(3.9);
    EXPECT_FALSE(b->isTouchEnabled());
    advance(0.1);
    EXPECT_TRUE(b->isTouchEnabled());
    EXPECT_TRUE(b->isScheduled("Check_Fruit_Cut"));
}

TEST_F(LevelFile, EachFruitCodeBuildsItsCell) {
    GamePlayingLayer* b = open(kEveryCode);
    ASSERT_NE(b, nullptr);
    struct Case {
        int cell, code, kind;
        const char* picture;  // "" for no sprite
        int type;             // FruitData type
        std::vector<int> markers;
    };
    const std::vector<Case> cases = {
        {0, 12, 2, "Fruit2.png", 2, {0}},
        {1, 42, 2, "Fruit2.png", 2, {0, 1}},
        {2, 52, 2, "Fruit2.png", 2, {}},
        {3, 30, 0, "Fruit0.png", 0, {}},  // a kind-0 fruit, never in the kinds list
        {4, 99, 9, "Game_Key_Gold.png", 99, {}},
        {5, -1, -1, "Ground23.png", -1, {}},
        {6, -2, -2, "Ground23.png", -2, {}},
        {7, -7, -7, "Ground23.png", -7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const BoardCell& cell = b->m_cell[c.cell];
        EXPECT_EQ(cell.state, 1);
        EXPECT_EQ(cell.kind, c.kind);
        engine::Node* s = cellSprite(c.cell);
        if (!*c.picture) {
            EXPECT_EQ(s, nullptr);
            EXPECT_EQ(cell.sprite, nullptr);
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(cell.sprite, s);
        EXPECT_EQ(picture(s), c.picture);
        auto it = b->m_mapFruit.find(s);
        ASSERT_NE(it, b->m_mapFruit.end());
        EXPECT_EQ(it->second.data.type, c.type);
        for (int tag : {0, 1, 2}) {
            bool want = std::find(c.markers.begin(), c.markers.end(), tag) != c.markers.end();
            EXPECT_EQ(s->getChildByTag(tag) != nullptr, want) << "marker " << tag;
        }
        // Striped fruit move in front of the plain ones.
        EXPECT_EQ(s->getLocalZOrder(), c.markers.empty() ? -2 : -1);
    }
    EXPECT_NE(cellSprite(6)->getChildByTag(22), nullptr);  // the big block's top
    EXPECT_EQ(picture(cellSprite(6)->getChildByTag(22)), "obstacleBig.png");
    EXPECT_EQ(cellSprite(5)->getChildByTag(22), nullptr);
    EXPECT_EQ(b->m_bHasWood, 1);
    // Kinds met among placed fruit, in order, 0 (code 30) never recorded.
    EXPECT_EQ(std::vector<int>(b->m_nKinds, b->m_nKinds + 6), (std::vector<int>{2, 1, 3, 4, 5, 6}));
    // Fruit pop in from nothing; keys and blocks stand at full size.
    EXPECT_LT(cellSprite(2)->getScale(), 0.1f);
    advance(0.6);
    EXPECT_FLOAT_EQ(cellSprite(2)->getScale(), 1.f);
}

TEST_F(LevelFile, BorderLinesCloseTheFirstAndLastEightCells) {
    GamePlayingLayer* b = open(kSwapBoard);
    ASSERT_NE(b, nullptr);
    // The cell backgrounds in the order they were added are cells 0..55; pick by position.
    auto linesOf = [&](int cell) {
        std::vector<std::string> lines;
        for (auto* c : b->getChildren()) {
            const std::string p = picture(c);
            if ((p == "kx_cube1.png" || p == "kx_cube2.png") && c->getPosition() == centre(cell))
                for (auto* l : c->getChildren()) lines.push_back(picture(l));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    // Cell 7 (row 1, column 0) has a neighbour above and still gets the top line; cell 48
    // (row 6, column 6) has one below and still gets the bottom line.
    EXPECT_EQ(linesOf(7), (std::vector<std::string>{"kx_cube_line1.png", "kx_cube_line3.png"}));
    EXPECT_EQ(linesOf(48),
              (std::vector<std::string>{"kx_cube_line2.png", "kx_cube_line4.png", "kx_cube_shadow.png"}));
    // An inner cell has none.
    EXPECT_EQ(linesOf(24), std::vector<std::string>{});
    // Cube picture by parity.
    int odd = 0;
    for (auto* c : b->getChildren())
        if (picture(c) == "kx_cube1.png") ++odd;
    EXPECT_EQ(odd, 28);
}

TEST_F(LevelFile, ObstaclesOfEveryCubeCode) {
    GamePlayingLayer* b = open(kEveryObstacle);
    ASSERT_NE(b, nullptr);
    struct Case {
        int cell;
        bool ice, doubleIce, ground;
    };
    for (const auto& c : std::vector<Case>{{0, true, false, false},
                                           {1, true, true, false},
                                           {9, true, false, true},
                                           {17, true, true, true},
                                           {2, false, false, false}}) {
        SCOPED_TRACE(c.cell);
        engine::Node* ice = b->getChildByTag(800 + c.cell);
        EXPECT_EQ(ice != nullptr, c.ice);
        if (ice) {
            EXPECT_EQ(ice->getLocalZOrder(), -4);
            EXPECT_EQ(ice->getChildByTag(22) != nullptr, c.doubleIce);
        }
        engine::Node* ground = b->getChildByTag(900 + c.cell);
        EXPECT_EQ(ground != nullptr, c.ground);
        if (ground) {
            EXPECT_EQ(ground->getLocalZOrder(), -5);
        }
    }
    EXPECT_EQ(b->m_bHasGround, 1);
    EXPECT_EQ(b->m_nTargetDrawMod, 3);  // four integers of target data
    EXPECT_EQ(b->m_cell[4].cube, 2);
}

TEST_F(LevelFile, HolesStayHoles) {
    GamePlayingLayer* b = open(kHoles);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_cell[21].state, -1);
    EXPECT_EQ(b->m_cell[28].state, -1);
    EXPECT_EQ(b->m_cell[21].cube, 0);
    EXPECT_EQ(b->getChildByTag(21), nullptr);
}

TEST_F(LevelFile, GetFlyDotNumPicksAPlainFruitOnTheDiagonal) {
    GamePlayingLayer* b = open(kEveryCode);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 30; ++i) {
        int c = b->GetFlyDotNum();
        // Cell 0 is striped, so only 8, 16, ..., 48 qualify.
        ASSERT_TRUE(c == -1 || (c % 8 == 0 && c != 0 && c <= 48)) << c;
    }
}

}  // namespace
}  // namespace zmtest

namespace zmtest {
namespace {

TEST_F(LevelFile, ARefusedLevelGoesBackToTheLevelSelect) {
    GamePlayingLayer* b = open(kRefusedCell);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->IsLevelRefused());
    advance(1.0);  // the next frame starts a 0.5 s fade
    engine::Scene* scene = director()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_STREQ(scene->getChildren()[0]->typeName(), "SelectLevelLayer");
}

}  // namespace
}  // namespace zmtest
