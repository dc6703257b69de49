// Whole levels played headless on the real board, one per target kind: a player that
// always makes the first swap it sees plays every move until the level is decided, and
// the board must stay consistent all the way. Prints how long each level took in wall
// time. With ZM_SHOTS_DIR set it also saves screenshots there (the target popup in
// flight, the boards of each kind, the bar with stars lit) for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "classic/test_targets_support.h"
#include "engine/render/Screenshot.h"

namespace zmtest {
namespace {

class PlayedLevels : public PlayBoard {
protected:
    void shot(const std::string& name) {
        const char* dir = std::getenv("ZM_SHOTS_DIR");
        if (!dir || !*dir) return;
        std::string error;
        EXPECT_TRUE(engine::saveScreenshot(std::string(dir) + "/" + name + ".png", error)) << error;
    }
    int kindAt(int c) const { return m_board->m_cell[c].state == 1 ? m_board->m_cell[c].kind : 0; }
    bool lineAt(const int* k, int c) const {
        const int kind = k[c];
        if (kind < 1 || kind > 6) return false;
        int h = 1, v = 1;
        for (int x = c % 7 - 1; x >= 0 && k[c / 7 * 7 + x] == kind; --x) ++h;
        for (int x = c % 7 + 1; x < 7 && k[c / 7 * 7 + x] == kind; ++x) ++h;
        for (int y = c - 7; y >= 0 && k[y] == kind; y -= 7) ++v;
        for (int y = c + 7; y < 56 && k[y] == kind; y += 7) ++v;
        return h >= 3 || v >= 3;
    }
    // The first accepted swap in cell order: a rainbow with a fruit, or one that lines up three.
    bool findMove(int& a, int& b) const {
        int k[56];
        for (int c = 0; c < 56; ++c) k[c] = kindAt(c);
        auto movable = [&](int c) { return k[c] >= 1 && (k[c] <= 7 || k[c] == 9); };
        for (a = 0; a < 56; ++a) {
            for (int other : {a + 1, a + 7}) {
                b = other;
                if (b >= 56 || (b == a + 1 && b % 7 == 0) || !movable(a) || !movable(b)) continue;
                if ((k[a] == 7 && k[b] <= 7) || (k[b] == 7 && k[a] <= 7)) return true;
                std::swap(k[a], k[b]);
                const bool line = lineAt(k, a) || lineAt(k, b);
                std::swap(k[a], k[b]);
                if (line) return true;
            }
        }
        return false;
    }
    bool quiet() const {
        GamePlayingLayer* b = m_board;
        if (!b->isTouchEnabled() || b->m_bBoardSettled != 1 || b->m_pKnife || b->m_bSpecialCheck) return false;
        if (b->getChildByTag(1000)) return false;  // a reshuffle is on
        for (const auto& [serial, e] : b->m_mapFruit)
            if (e.sprite->getActionByTag(10) || e.sprite->getActionByTag(25)) return false;
        return true;
    }
    // Plays until decided; the number of moves made.
    int playOut(double mostSeconds) {
        int moves = 0;
        for (double t = 0; t < mostSeconds && !m_board->m_bGameOver; t += 0.1) {
            advance(0.1);
            int a = 0, b = 0;
            if (m_board->m_nMoves > 0 && quiet() && findMove(a, b)) {
                dragCells(a, b, 0.1);
                ++moves;
                if (moves == 1) shot(m_name + "-first-move");
                if (moves == 6) shot(m_name + "-mid-level");
            }
        }
        return moves;
    }
    std::string m_name;
};

TEST_F(PlayedLevels, EachTargetKindPlaysToADecidedOutcome) {
    struct Case {
        const char* name;
        const char* targets;
        std::vector<std::pair<int, const char*>> cells;  // code/cube per cell, over the plain board
    };
    auto withCube = [](std::vector<int> cells, const char* cube) {
        std::vector<std::pair<int, const char*>> v;
        for (int c : cells) v.emplace_back(c, cube);
        return v;
    };
    std::vector<Case> cases = {
        {"fruit", "1,12,2,12", {{10, "12"}, {24, "23"}, {40, "31"}}},
        {"ice", "20,10", withCube({21, 22, 23, 24, 25, 26, 27, 35, 37, 39, 43, 45}, "/3")},
        {"key", "15,2", {{2, "99"}, {4, "99"}, {51, "5/2"}, {53, "1/2"}, {30, "-1"}, {32, "-2"}}},
        {"ground", "16,1", withCube({16, 17, 18, 23, 25, 30, 31, 32}, "/1")},
        {"score", "2500", {{38, "7"}, {17, "41"}}},
    };
    cases[3].cells.emplace_back(24, "/5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_name = c.name;
        auto cells = PlainBoard();
        for (auto [cell, code] : c.cells) cells[cell] = code[0] == '/' ? cells[cell] + code : code;
        TestLevel level{Rows(cells)};
        level.set("NumOfTarget", c.targets).set("Moves", "20").set("Scores", "600,1200,1800");
        const auto start = std::chrono::steady_clock::now();
        GamePlayingLayer* b = openLevel(level);
        ASSERT_NE(b, nullptr);
        advance(2.75);
        shot(m_name + "-target-popup-in-flight");
        advance(1.4);
        const double gameStart = static_cast<double>(director()->getTotalFrames()) / 60.0;
        const int drags = playOut(400.0);
        const int moves = 20 - b->m_nMoves;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        shot(m_name + "-decided");
        EXPECT_EQ(b->m_bGameOver, 1) << "undecided after " << moves << " moves";
        EXPECT_GE(drags, moves);
        EXPECT_TRUE(b->m_bLevelDone == 1 || b->m_nMoves == 0) << "a loss is out of moves";
        EXPECT_FALSE(b->isTouchEnabled());
        advance(3.0);  // let every flight and blast finish
        expectConsistent();
        std::printf("[ level ] %-6s %-4s %2d moves, score %5d, %d star(s), %5.1f s of play, wall %.2f s\n", c.name,
                    b->m_bLevelDone ? "won" : "lost", moves, b->m_nScore, b->m_nStarLevel,
                    static_cast<double>(director()->getTotalFrames()) / 60.0 - gameStart - 3.0, wall);
    }
}

TEST_F(PlayedLevels, EveryKindOfSpecialFruitAndTheBarWithTwoStars) {
    auto cells = PlainBoard();
    const std::pair<int, const char*> specials[] = {{15, "12"}, {17, "23"}, {19, "44"}, {29, "35"},
                                                    {31, "7"},  {33, "99"}, {45, "-1"}, {47, "-2"}};
    for (auto [cell, code] : specials) cells[cell] = code;
    cells[36] += "/3";
    cells[38] += "/2";
    TestLevel level{Rows(cells)};
    level.set("NumOfTarget", "1,10,15,1").set("Bomb", "9").set("FruitLock", "7");
    GamePlayingLayer* b = playLevel(level);
    ASSERT_NE(b, nullptr);
    stopTimers();
    b->m_nScore = 2100;
    b->UpdateScoreLabel(2100);
    for (int i = 0; i < 40; ++i) b->UpdateTotalScore(0.5f);
    advance(1.0);
    EXPECT_EQ(b->m_nStarLevel, 2);
    shot("board-with-every-special-and-two-stars");
}

}  // namespace
}  // namespace zmtest
