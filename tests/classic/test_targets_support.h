// Shared by the level-flow board tests (targets, score, specials, popups): the real board
// of BoardFixture on levels written by the test itself, in its own temp directory, with a
// fresh key-value store and the scripted host. A level is 8 rows of 7 tokens, as in the
// board's own fixtures: a fruit code, optionally "/cube"; "." is no cell.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "classic/BoardFixture.h"
#include "engine/io/KeyValueStore.h"
#include "game/classic/PlayingNumShow.h"
#include "game/host/HostBridge.h"
#include "game/host/ScriptedHost.h"

namespace zmtest {

struct TestLevel {
    std::string rows;  // 8 lines of 7 tokens
    std::map<std::string, std::string> keys = {
        {"Moves", "20"}, {"Scores", "1000,2000,3000"}, {"NumOfTarget", "1,10"}};
    TestLevel& set(const std::string& key, const std::string& value) {
        keys[key] = value;
        return *this;
    }
};

// A board without a line and without two equal neighbours in a row or a column:
// kind = (column + 2 x row) mod 6 + 1. Tests overwrite the cells they need.
inline std::vector<std::string> PlainBoard() {
    std::vector<std::string> cells(56);
    for (int i = 0; i < 56; ++i) cells[i] = std::to_string((i % 7 + 2 * (i / 7)) % 6 + 1);
    return cells;
}
// Row 7 reads 1 1 5 1 1 2 3: swapping cells 52 and 51 lines up the first three 1s.
inline std::vector<std::string> LineOfOnes() {
    auto cells = PlainBoard();
    cells[49] = "1";
    cells[50] = "1";
    cells[52] = "1";
    return cells;
}
inline std::string Rows(const std::vector<std::string>& cells) {
    std::string out;
    for (int i = 0; i < 56; ++i) out += cells[i] + (i % 7 == 6 ? "\n" : " ");
    return out;
}

class PlayBoard : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The test levels are written into the data folder, which is searched first.
        engine::FileUtils::getInstance().setSearchRoots(dataDir(), ZM_TEST_ASSET_DIR,
                                                        ZM_SOURCE_DIR "/tests/classic/fixtures");
        GlobalStatic::instance()->LoadPlayerData();
        GlobalStatic::instance()->SetBackMusicFlag(false);
    }

    // Writes the levels as "Flow.plist" (level index i is levels[i]).
    void writeLevels(const std::vector<TestLevel>& levels) {
        std::ostringstream x;
        x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
             "version=\"1.0\"><dict><key>LevelDataList</key><array>\n";
        for (const TestLevel& l : levels) {
            std::istringstream in(l.rows);
            std::string tok, line;
            int cell = 0;
            while (in >> tok) {
                const int here = cell++;
                if (tok == ".") continue;
                const size_t slash = tok.find('/');
                const std::string code = tok.substr(0, slash);
                const std::string cube = slash == std::string::npos ? "0" : tok.substr(slash + 1);
                if (!line.empty()) line += ",";
                line += std::to_string(here) + "," + std::to_string(60 + 60 * (here % 7)) + "," +
                        std::to_string(590 - 60 * (here / 7) + 35) + "," + code + "," + cube;
            }
            EXPECT_EQ(cell, 56) << "a level needs 56 tokens";
            x << "<array><dict>";
            for (const auto& [k, v] : l.keys) x << "<key>" << k << "</key><string>" << v << "</string>";
            x << "<key>LineData</key><string>" << line << "</string></dict></array>\n";
        }
        x << "</array></dict></plist>\n";
        std::ofstream(dataDir() + "/Flow.plist") << x.str();
    }
    GamePlayingLayer* openLevel(const TestLevel& level, int index = 0) {
        std::vector<TestLevel> all(static_cast<size_t>(index) + 1, level);
        writeLevels(all);
        return open(index, "Flow.plist");
    }
    // Opens the level and waits until the target popup has started play.
    GamePlayingLayer* playLevel(const TestLevel& level, int index = 0) {
        GamePlayingLayer* b = openLevel(level, index);
        if (b) advance(4.1);
        return b;
    }
    // Frames until the condition holds (at most `seconds`); the seconds it took, or -1.
    template <class F>
    double until(F condition, double seconds) {
        for (int f = 0; f <= static_cast<int>(seconds * 60); ++f) {
            if (condition()) return f / 60.0;
            frames(1);
        }
        return -1.0;
    }
    PlayingNumShow* hud() const { return m_board->m_pNumShow; }
    bool logHas(const std::string& text) const { return logContains(text); }
};

}  // namespace zmtest
