// A board fed what no level designer meant: numbers past 32 bits, cells off the screen,
// lists far too long, targets met before the first move, and a finger far off the board.
// Each bad level is refused with one line naming file, level and key; the board never
// computes on a value that does not fit.
#include <gtest/gtest.h>

#include "classic/test_targets_support.h"

namespace zmtest {
namespace {

class LevelLimits : public PlayBoard {
protected:
    // LineData of the plain board, cell records "cell,x,y,code,cube"; cell 0 may be moved.
    static std::string plainLineData(int x0 = 60, int y0 = 625) {
        std::string line;
        auto cells = PlainBoard();
        for (int c = 0; c < 56; ++c) {
            if (c) line += ",";
            line += std::to_string(c) + "," + std::to_string(c ? 60 + 60 * (c % 7) : x0) + "," +
                    std::to_string(c ? 625 - 60 * (c / 7) : y0) + "," + cells[static_cast<size_t>(c)] + ",0";
        }
        return line;
    }
    // One level with these keys (each a <string>, unless the value starts with '<').
    void writeLevel(std::map<std::string, std::string> keys) {
        std::map<std::string, std::string> all = {{"Moves", "20"},
                                                  {"Scores", "1000,2000,3000"},
                                                  {"NumOfTarget", "1,10"},
                                                  {"LineData", plainLineData()}};
        for (auto& [k, v] : keys) all[k] = v;
        std::string body;
        for (const auto& [k, v] : all)
            body += "<key>" + k + "</key>" + (v.rfind("<", 0) == 0 ? v : "<string>" + v + "</string>");
        std::ofstream(dataDir() + "/Flow.plist")
            << "<?xml version=\"1.0\"?><plist "
               "version=\"1.0\"><dict><key>LevelDataList</key><array><array><dict>"
            << body << "</dict></array></array></dict></plist>\n";
    }
};

TEST_F(LevelLimits, RefusesWhatTheBoardCannotPlayWithOneLine) {
    struct Case {
        const char* what;
        std::string key, value;
        std::string says;
    };
    std::string y = plainLineData();
    const std::vector<Case> cases = {
        // Counts met before play: the first move would win and store stars.
        {"negative count", "NumOfTarget", "4,-5", "target 1 (kind 4): count must be 1 to 9999, got -5"},
        {"zero count", "NumOfTarget", "1,10,4,0", "target 2 (kind 4): count must be 1 to 9999, got 0"},
        {"wrapping count", "NumOfTarget", "4,2147483648", "item 2 '2147483648' is beyond the 32-bit range"},
        {"score of 100", "NumOfTarget", "100", "a single number is a score target from 101"},
        {"count too big", "NumOfTarget", "4,10000", "count must be 1 to 9999, got 10000"},
        {"too many targets", "NumOfTarget", "1,1,2,2,3,3,4,4,5,5,6,6,7,7,8,8,9",
         "17 numbers, more than the 16"},
        // Positions: y - 35 must not wrap, and a cell must be on the screen.
        {"y at INT_MIN", "LineData", "0,60,-2147483648,1,0",
         "record 1 (cell 0) puts its centre at x 60, y -2147483648, off the screen"},
        {"y past 32 bits", "LineData", "0,60,-2147483649,1,0",
         "item 3 '-2147483649' is beyond the 32-bit range"},
        {"x far right", "LineData", "3,5000,625,1,0", "record 1 (cell 3) puts its centre at x 5000"},
        {"y below", "LineData", "3,240,34,1,0", "off the screen (x 0 to 480, y 35 to 835)"},
        {"a board of 57 records", "LineData", y + ",0,60,625,1,0", "285 numbers, more than the 284"},
        {"cell 56", "LineData", "56,60,625,1,0", "record 1 names cell 56, outside 0..55"},
        // Single numbers.
        {"moves past 32 bits", "Moves", "2147483648", "'2147483648' is beyond the 32-bit range"},
        {"too many moves", "Moves", "10000", "allows at most 9999 moves, got 10000"},
        {"moves as a real", "Moves", "<real>5</real>", "is a real, not a string"},
        {"bomb past 32 bits", "Bomb", "-9999999999", "beyond the 32-bit range"},
        {"long tips", "Tips", std::string(200, ','), "more than the 64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeLevel({{c.key, c.value}});
        size_t before = logLines().size();
        GamePlayingLayer* b = open(0, "Flow.plist");
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->IsLevelRefused());
        ASSERT_EQ(logLines().size(), before + 1);
        const std::string& line = logLines().back();
        EXPECT_EQ(line.rfind("Flow.plist: level 1: key '" + c.key + "': ", 0), 0u) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_TRUE(b->m_mapFruit.empty());
    }
}

TEST_F(LevelLimits, TheEdgesOfEveryRangeStillPlay) {
    // A cell on the screen's edge, the most moves, the biggest count: read as before.
    writeLevel({{"LineData", plainLineData(0, 35)},
                {"Moves", "9999"},
                {"NumOfTarget", "1,9999,2,1"},
                {"Bomb", "-2147483648"}});
    GamePlayingLayer* b = open(0, "Flow.plist");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->IsLevelRefused());
    EXPECT_EQ(b->m_nMoves, 9999);
    EXPECT_EQ(b->m_nTargetLeft[0], 9999);
    EXPECT_EQ(b->m_mapFruit.size(), 56u);
}

TEST_F(LevelLimits, AFingerFarOffTheBoardTouchesNothing) {
    // The hit test measured in int and squared: 46,341 units away overflowed.
    TestLevel level{Rows(PlainBoard())};
    GamePlayingLayer* b = playLevel(level);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isTouchEnabled());
    const int moves = b->m_nMoves;
    struct Far {
        float x, y;
    };
    for (Far f : {Far{50000.f, 400.f}, Far{-1e6f, 1e6f}, Far{1e30f, -1e30f}, Far{2147483648.f, 0.f}}) {
        SCOPED_TRACE(f.x);
        touchDown(0, f.x, f.y);
        advance(0.1);
        touchMove(0, f.y, f.x);
        advance(0.1);
        touchUp(0, f.y, f.x);
        advance(1.0);
        EXPECT_EQ(b->m_nSelectFirst, -1);
        EXPECT_EQ(b->m_nMoves, moves);
    }
    EXPECT_FLOAT_EQ(b->GetDistanceBeteenTwoPoint({50000.f, 400.f}, {60.f, 580.f}),
                    static_cast<float>(std::sqrt(49940.0 * 49940.0 + 180.0 * 180.0)));
    EXPECT_FLOAT_EQ(b->GetDistanceBeteenTwoPoint({63.9f, 580.f}, {60.f, 580.f}), 3.f)
        << "whole pixels, as always";
}

}  // namespace
}  // namespace zmtest
