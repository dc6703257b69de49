// The slice board played in the real window loop with synthetic mouse events (Slice on the
// menu, strokes across the board), recorded, and replayed headless: the board, the store and
// the sound calls come out the same, the blade trail included, since both loops step the
// process clock with the game.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ScenarioProbe.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/Dump.h"
#include "engine/platform/ReplayFile.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameScriptCommands.h"
#include "game/slice/SliceBoardDump.h"
#include "support/SdlEvents.h"

namespace {

using zmtest::mouseButton;
using zmtest::mouseMotion;
using zmtest::TempDir;

// Window pixels of a 480 x 800 window: design x, and y counted from the top.
int wy(int designY) {
    return 800 - designY;
}

TEST(SliceDesktopTest, AWindowSessionOnTheSliceBoardReplaysHeadlessToTheSameDumps) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::FileUtils::getInstance().setSearchRoots("", ZM_TEST_ASSET_DIR, ZM_SOURCE_DIR "/data");
    TempDir dir;
    std::string recording = dir.file("slice.rec");
    std::string desktopDumps;
    uint64_t steps = 0;
    {
        // Set up as a headless session sets itself up, so the two start alike.
        ASSERT_TRUE(zmtest::startDesktopSideLikeHeadless(dir.file("desktop-data")));
        std::string error;
        engine::ReplayRecorder recorder;
        ASSERT_TRUE(recorder.start(recording, &error)) << error;
        // The game's host and its tape, as a recorded session installs them.
        zm::app::GameScriptExtensions game;
        engine::SessionContext context;
        context.dataDir = dir.file("desktop-data");
        context.recorder = &recorder;
        ASSERT_EQ(game.beforeLaunch(context), "");
        zm::AppDelegate app;
        engine::DesktopConfig config;
        config.scale = 1.f;
        engine::DesktopLoop loop(app, config);
        ASSERT_TRUE(loop.open(error)) << error;
        ASSERT_TRUE(app.applicationDidFinishLaunching());

        std::vector<std::vector<SDL_Event>> frames(200);
        frames[60] = {mouseButton(SDL_MOUSEBUTTONDOWN, 240, wy(325))};
        frames[62] = {mouseButton(SDL_MOUSEBUTTONUP, 240, wy(325))};
        // Two strokes under the fruit, a move per step; the session ends half way through
        // the second, the band up.
        auto at = [&frames](size_t f, SDL_Event e) {
            if (f < frames.size()) frames[f] = {e};
        };
        for (int s = 0; s < 2; ++s) {
            const int start = 140 + 50 * s, y = 120 - 10 * s;  // below the lowest row: nothing is cut
            at(start, mouseButton(SDL_MOUSEBUTTONDOWN, 30, wy(y)));
            for (int i = 1; i <= 20; ++i) at(start + i, mouseMotion(30 + 20 * i, wy(y), SDL_BUTTON_LMASK));
            at(start + 21, mouseButton(SDL_MOUSEBUTTONUP, 430, wy(y)));
        }
        for (size_t f = 0; f < frames.size(); ++f) {
            for (const SDL_Event& e : frames[f]) loop.handleEvent(e);
            loop.advance(1.0 / 60.0);
            loop.present();
        }
        steps = engine::Director::getInstance()->getTotalFrames();
        desktopDumps = engine::dumpText(DumpSliceBoard(RunningSliceBoard())) +
                       engine::dumpText(engine::dumpStore()) + engine::dumpText(engine::dumpAudio());
        recorder.stop();
        game.afterRun();
        engine::Director::reset();
        loop.close();
        zmtest::endDesktopSide();
    }
    ASSERT_EQ(steps, 200u);
    auto board = nlohmann::json::parse(desktopDumps.substr(0, desktopDumps.find("\n}\n") + 2));
    ASSERT_EQ(board["board"], "slice");
    EXPECT_EQ(board["m_bTouching"], 1);
    EXPECT_EQ(board["m_bDrawable"], 1);

    zm::AppDelegate app;
    zm::app::GameScriptExtensions game;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("headless-data");
    o.replay = recording;
    o.scriptText = "frames " + std::to_string(steps) + "\ndump board\ndump store\ndump audio\n";
    auto r = engine::runScriptSessionCaptured(app, o, &game);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, desktopDumps);
}

}  // namespace
