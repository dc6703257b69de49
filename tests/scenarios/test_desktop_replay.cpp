// A desktop session, driven through the real window loop with synthetic SDL events
// (mouse as finger 0, Esc as the back key, focus loss as the background), recorded, and
// replayed headless: the headless run reaches the same dumps on the same frame.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "ScenarioProbe.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/Dump.h"
#include "engine/platform/ReplayFile.h"
#include "support/SdlEvents.h"

namespace {

using zmtest::key;
using zmtest::mouseButton;
using zmtest::mouseMotion;
using zmtest::ProbeApp;
using zmtest::TempDir;
using zmtest::windowEvent;

TEST(DesktopReplayTest, RecordedWindowSessionReplaysHeadlessToTheSameDumps) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    TempDir dir;
    std::string recording = dir.file("desktop.rec");
    std::string desktopDumps;
    std::vector<std::string> desktopJournal;
    uint64_t steps = 0;
    {
        // The desktop side, set up as the windowed program sets itself up, except that
        // sound is the recording backend so that its calls can be compared.
        ASSERT_TRUE(zmtest::startDesktopSideLikeHeadless(dir.file("desktop-data")));
        ProbeApp app;
        engine::DesktopConfig config;
        config.scale = 1.f;  // a 480 x 800 window: window pixels are design units, y flipped
        engine::DesktopLoop loop(app, config);
        std::string error;
        ASSERT_TRUE(loop.open(error)) << error;
        int w = 0, h = 0;
        SDL_GetWindowSize(loop.window(), &w, &h);
        ASSERT_GT(w, 0);
        engine::ReplayRecorder recorder;
        ASSERT_TRUE(recorder.start(recording, &error)) << error;
        ASSERT_TRUE(app.applicationDidFinishLaunching());

        // Each frame: the events that arrived, then one 1/60 s of real time.
        std::vector<std::vector<SDL_Event>> frames(40);
        frames[3] = {mouseButton(SDL_MOUSEBUTTONDOWN, w / 4, h / 2)};
        for (int i = 4; i < 12; ++i)
            frames[i] = {mouseMotion(w / 4 + (i - 3) * 9, h / 2 - (i - 3) * 13, SDL_BUTTON_LMASK)};
        frames[12] = {mouseButton(SDL_MOUSEBUTTONUP, w / 4 + 80, h / 2 - 110)};
        frames[15] = {key(SDLK_ESCAPE)};
        frames[18] = {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)};
        frames[19] = {mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5)};  // ignored in the background
        frames[24] = {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)};
        frames[30] = {mouseButton(SDL_MOUSEBUTTONDOWN, w - 1, h - 1),
                      mouseButton(SDL_MOUSEBUTTONUP, w - 1, h - 1)};
        for (auto& events : frames) {
            for (const SDL_Event& e : events) loop.handleEvent(e);
            loop.advance(1.0 / 60.0);
            loop.present();
        }
        steps = engine::Director::getInstance()->getTotalFrames();
        desktopDumps = engine::dumpText(engine::dumpScene()) + engine::dumpText(engine::dumpAudio());
        desktopJournal = app.journal.lines;
        recorder.stop();
        engine::Director::reset();
        loop.close();
        zmtest::endDesktopSide();
    }
    ASSERT_EQ(steps, 34u);  // 40 frames, 6 of them in the background
    ASSERT_GE(desktopJournal.size(), 12u);
    std::vector<engine::ReplayEvent> events;
    std::string error;
    ASSERT_TRUE(engine::loadReplayFile(recording, events, &error)) << error;
    // down, 8 moves, up, the keyboard's hands and back, the finger's hands and down, up
    ASSERT_EQ(events.size(), 15u);
    EXPECT_EQ(events[0].frame, 3u);
    EXPECT_EQ(events[0].event.type, engine::InputType::TouchDown);
    EXPECT_EQ(events[10].event.type, engine::InputType::Controls);
    EXPECT_EQ(events[10].event.id, static_cast<int>(engine::Controls::Keys));
    EXPECT_EQ(events[11].frame, 15u);
    EXPECT_EQ(events[11].event.type, engine::InputType::KeyBack);
    EXPECT_EQ(events[12].event.type, engine::InputType::Controls);
    EXPECT_EQ(events[12].event.id, static_cast<int>(engine::Controls::Touch));
    // The background stopped the frame count: the window's frame 30 is the game's 24.
    EXPECT_EQ(events[13].frame, 24u);
    EXPECT_EQ(events[13].event.type, engine::InputType::TouchDown);

    ProbeApp app;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("headless-data");
    o.replay = recording;
    o.scriptText = "frames " + std::to_string(steps) + "\ndump scene\ndump audio\n";
    auto r = engine::runScriptSessionCaptured(app, o);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, desktopDumps);
    std::erase_if(desktopJournal, [](const std::string& l) {
        return l.find("background") != std::string::npos || l.find("foreground") != std::string::npos;
    });
    EXPECT_EQ(app.journal.lines, desktopJournal);
}

}  // namespace
