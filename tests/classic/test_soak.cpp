// Many moves in a row on boards with every obstacle, bombs and locks: after each one the
// board must settle with its cells, tags and sprite map in agreement. ZM_CLASSIC_SOAK_FILE
// (an absolute path) with ZM_CLASSIC_SOAK_LEVELS=N plays the first N levels of another
// level file the same way.
#include <gtest/gtest.h>

#include <cstdlib>

#include "classic/BoardFixture.h"

namespace zmtest {
namespace {

class Soak : public BoardFixture {
protected:
    // Drags random neighbours until `moves` were accepted or the moves ran out; false when
    // the board failed to settle.
    bool playMoves(int moves, unsigned seed) {
        GamePlayingLayer* b = board();
        int made = 0;
        if (!settle()) return false;
        for (int tries = 0; tries < 5000 && made < moves && b->m_nMoves > 0; ++tries) {
            // A board without a line to make is reshuffled within 3 s (and then settles).
            if (tries % 500 == 499 && (advance(3.5), !settle())) return false;
            seed = seed * 1103515245u + 12345u;
            const int a = static_cast<int>((seed >> 8) % 56);
            const int dir = static_cast<int>((seed >> 20) % 4);
            const int n = dir == 0 ? a - 7 : dir == 1 ? a + 7 : dir == 2 ? a - 1 : a + 1;
            if (n < 0 || n >= 56 || (dir >= 2 && n / 7 != a / 7)) continue;
            if (b->m_cell[a].state != 1 || b->m_cell[n].state != 1) continue;
            // Only swaps that make a line (the others are covered elsewhere and cost time).
            std::swap(b->m_cell[a].kind, b->m_cell[n].kind);
            const bool line = b->CheckTheLine(n, 1) > 0 || b->CheckTheLine(a, 2) > 0;
            std::swap(b->m_cell[a].kind, b->m_cell[n].kind);
            b->initComibCut();
            if (!line) continue;
            const int before = b->m_nMoves;
            dragCells(a, n);
            advance(0.3);
            made += b->m_nMoves < before;
            expectConsistent();
            if (!settle()) return false;
            advance(0.5);  // the end-of-move step
        }
        m_made = made;
        return true;
    }
    int m_made = 0;
};

TEST_F(Soak, FixtureBoardsStayConsistentOverManyMoves) {
    for (int level : {kEveryObstacle, kAllBombs, kAllLocked, kHoles}) {
        SCOPED_TRACE(level);
        ASSERT_NE(play(level), nullptr);
        board()->m_nMoves = 100;
        board()->m_nTargetLeft[0] = 100000;  // the level must not be won while it soaks
        EXPECT_TRUE(playMoves(12, 7u + static_cast<unsigned>(level)));
        EXPECT_GE(m_made, 6);
        expectConsistent();
    }
}

TEST_F(Soak, AnotherLevelFile) {
    const char* file = std::getenv("ZM_CLASSIC_SOAK_FILE");
    const char* levels = std::getenv("ZM_CLASSIC_SOAK_LEVELS");
    if (!file || !levels) GTEST_SKIP() << "set ZM_CLASSIC_SOAK_FILE and ZM_CLASSIC_SOAK_LEVELS";
    int total = 0;
    for (int level = 0; level < std::atoi(levels); ++level) {
        SCOPED_TRACE(level);
        ASSERT_NE(open(level, file), nullptr);
        ASSERT_FALSE(board()->IsLevelRefused());
        advance(4.1);  // the target popup starts play as it leaves
        board()->m_nTargetLeft[0] = 100000;
        EXPECT_TRUE(playMoves(10, 99u + static_cast<unsigned>(level)));
        EXPECT_GE(m_made, 1);
        total += m_made;
    }
    std::printf("moves made on %s: %d\n", file, total);
}

}  // namespace
}  // namespace zmtest
