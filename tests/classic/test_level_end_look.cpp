// What the end of a level looks like, for a person to judge: with ZM_END_SHOTS naming a
// directory, screenshots of Blast Time mid-way, the result screen for 3, 2, 1 and 0 stars,
// the pause popup, the revive offer and a tutorial step. With ZM_END_ASSETS naming a
// directory that holds the game's level file and the pictures drawn from it, the tutorial
// step is the first level's real one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "classic/test_level_end_support.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Screenshot.h"
#include "game/screens/PausePlayLayer.h"
#include "game/screens/WatchAdLayer.h"

namespace zmtest {
namespace {

class EndLook : public LevelEndFixture {
protected:
    void SetUp() override {
        LevelEndFixture::SetUp();
        const char* d = std::getenv("ZM_END_SHOTS");
        if (!d || !*d) GTEST_SKIP() << "set ZM_END_SHOTS to a directory to write the screenshots";
        m_shots = d;
    }
    void shot(const std::string& name) {
        std::string error;
        ASSERT_TRUE(engine::saveScreenshot(m_shots + "/" + name, error)) << error;
    }
    std::string m_shots;
};

TEST_F(EndLook, Screenshots) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    b->m_nScore = 120;
    win(7);
    advance(4.2);
    shot("end_blast_time_banner.png");
    advance(2.4);
    shot("end_blast_time_fairies.png");

    for (int stars : {3, 2, 1, 0}) {
        b = play(kSwapBoard);
        ASSERT_NE(b, nullptr);
        stopTimers();
        b->m_nScore = 100 * stars + 35;
        GlobalStatic::instance()->SetPlayChance(stars > 0 ? 3 : 0);
        GlobalStatic::instance()->SetStarOfLevel(stars);
        b->TransToGameOver(0.f);
        advance(stars > 0 ? 2.5 : 1.3);
        shot("end_result_" + std::to_string(stars) + "_stars.png");
    }

    b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    tap(416.f, 710.f);
    advance(0.5);
    ASSERT_NE(popup<PausePlayLayer>(), nullptr);
    shot("end_pause.png");

    m_host->setAnswer("GetVideoADStatus", 1);
    b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    runOutOfMoves();
    advance(1.0);
    shot("end_out_of_moves.png");
    advance(2.2);
    ASSERT_NE(popup<WatchAdLayer>(), nullptr);
    shot("end_revive.png");

    const char* assets = std::getenv("ZM_END_ASSETS");
    if (assets && *assets) {
        engine::FileUtils::getInstance().setSearchRoots(assets, ZM_TEST_ASSET_DIR,
                                                        ZM_SOURCE_DIR "/tests/classic/fixtures");
        b = open(0, "LevelOfClassic.plist");
    } else {
        b = open(1, "end_levels.plist");
    }
    ASSERT_NE(b, nullptr);
    advance(4.1 + 0.4);
    shot("end_tutorial_step.png");
}

}  // namespace
}  // namespace zmtest
