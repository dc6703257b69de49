// The desktop front end: SDL events as the game sees them (finger 0, back key,
// background/foreground, window commands), the window's size, and the loop itself run
// against SDL's dummy video driver: fixed steps from real time, input reaching the scene
// in design units, nothing stepping in the background, F12 writing the window's picture.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopInput.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/SdlEvents.h"
#include "test_render_support.h"

namespace {

using engine::DesktopCommand;
using engine::InputType;
using engine::Size;
using engine::Vec2;
using namespace media_test;
using zmtest::key;
using zmtest::keyUp;
using zmtest::mouseButton;
using zmtest::mouseMotion;
using zmtest::windowEvent;

TEST(DesktopInputTest, EventsBecomeTouchesKeysAndCommands) {
    // A 240 x 400 window: half the design size, so one window point is two design units.
    const Size design{480, 800};
    const engine::PixelRect win = engine::letterbox(240, 400, design);
    struct Step {
        const char* what;
        SDL_Event event;
        bool hasInput;
        InputType type;
        Vec2 at;
        DesktopCommand command;
    };
    const Step steps[] = {
        {"move with no button: nothing", mouseMotion(10, 10), false, {}, {}, DesktopCommand::None},
        {"right button: not a finger",
         mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT),
         false,
         {},
         {},
         DesktopCommand::None},
        {"left down, y flipped",
         mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0),
         true,
         InputType::TouchDown,
         {1, 799},
         DesktopCommand::None},
        {"move while held",
         mouseMotion(120, 200),
         true,
         InputType::TouchMove,
         {241, 399},
         DesktopCommand::None},
        {"move past the edge is clamped",
         mouseMotion(-30, 500),
         true,
         InputType::TouchMove,
         {0, 0},
         DesktopCommand::None},
        {"second down while held: ignored",
         mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5),
         false,
         {},
         {},
         DesktopCommand::None},
        {"left up",
         mouseButton(SDL_MOUSEBUTTONUP, 239, 399),
         true,
         InputType::TouchUp,
         {479, 1},
         DesktopCommand::None},
        {"move after up: nothing", mouseMotion(50, 50), false, {}, {}, DesktopCommand::None},
        {"Esc is back", key(SDLK_ESCAPE), true, InputType::KeyBack, {}, DesktopCommand::None},
        {"Backspace is back", key(SDLK_BACKSPACE), true, InputType::KeyBack, {}, DesktopCommand::None},
        {"a held key repeats nothing", key(SDLK_ESCAPE, true), false, {}, {}, DesktopCommand::None},
        {"P is the menu key", key(SDLK_p), true, InputType::KeyMenu, {}, DesktopCommand::None},
        {"Space is the menu key", key(SDLK_SPACE), true, InputType::KeyMenu, {}, DesktopCommand::None},
        {"a held P repeats nothing", key(SDLK_p, true), false, {}, {}, DesktopCommand::None},
        {"F11", key(SDLK_F11), false, {}, {}, DesktopCommand::ToggleFullscreen},
        {"F12", key(SDLK_F12), false, {}, {}, DesktopCommand::Screenshot},
        {"down again",
         mouseButton(SDL_MOUSEBUTTONDOWN, 60, 100),
         true,
         InputType::TouchDown,
         {121, 599},
         DesktopCommand::None},
        // Leaving with the finger down cancels it: its release will never come.
        {"focus lost",
         windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
         true,
         InputType::TouchCancel,
         {121, 599},
         DesktopCommand::Background},
        {"no finger in the background",
         mouseButton(SDL_MOUSEBUTTONDOWN, 60, 100),
         false,
         {},
         {},
         DesktopCommand::None},
        {"no back key in the background", key(SDLK_ESCAPE), false, {}, {}, DesktopCommand::None},
        {"minimised too", windowEvent(SDL_WINDOWEVENT_MINIMIZED), false, {}, {}, DesktopCommand::None},
        {"restored but not focused yet",
         windowEvent(SDL_WINDOWEVENT_RESTORED),
         false,
         {},
         {},
         DesktopCommand::None},
        {"focus back: foreground",
         windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
         false,
         {},
         {},
         DesktopCommand::Foreground},
        {"minimise alone", windowEvent(SDL_WINDOWEVENT_MINIMIZED), false, {}, {}, DesktopCommand::Background},
        {"restore alone", windowEvent(SDL_WINDOWEVENT_RESTORED), false, {}, {}, DesktopCommand::Foreground},
        {"close", windowEvent(SDL_WINDOWEVENT_CLOSE), false, {}, {}, DesktopCommand::Quit},
    };
    engine::DesktopInputState state;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        auto r = engine::translateSdlEvent(s.event, state, win, design);
        EXPECT_EQ(r.command, s.command);
        ASSERT_EQ(r.input.has_value(), s.hasInput);
        if (!s.hasInput) continue;
        EXPECT_EQ(r.input->type, s.type);
        // The keyboard's back key says where it came from; a slice board tells them apart.
        EXPECT_EQ(r.input->id, s.type == InputType::KeyBack ? engine::kKeyboardBackId : 0);
        if (s.type != InputType::KeyBack) {
            EXPECT_FLOAT_EQ(r.input->location.x, s.at.x);
            EXPECT_FLOAT_EQ(r.input->location.y, s.at.y);
        }
    }
}

// The digital controls: arrows, Tab (Shift+Tab back) and Enter, one control per press, and
// that control let go when the key comes up (other keys coming up are nothing).
TEST(DesktopInputTest, ArrowsTabAndEnterAreTheDigitalControls) {
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        engine::NavKey nav;
    };
    const Case cases[] = {
        {SDLK_UP, 0, engine::NavKey::Up},        {SDLK_DOWN, 0, engine::NavKey::Down},
        {SDLK_LEFT, 0, engine::NavKey::Left},    {SDLK_RIGHT, 0, engine::NavKey::Right},
        {SDLK_TAB, 0, engine::NavKey::Down},     {SDLK_TAB, KMOD_LSHIFT, engine::NavKey::Up},
        {SDLK_RETURN, 0, engine::NavKey::Press}, {SDLK_KP_ENTER, 0, engine::NavKey::Press}};
    engine::DesktopInputState state;
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        SDL_Event e = key(c.sym);
        e.key.keysym.mod = c.mod;
        engine::DesktopEventResult r = engine::translateSdlEvent(e, state, {0, 0, 480, 800}, {480, 800});
        ASSERT_TRUE(r.input.has_value());
        EXPECT_EQ(r.input->type, InputType::KeyNav);
        EXPECT_EQ(r.input->id, static_cast<int>(c.nav));
        EXPECT_FALSE(engine::translateSdlEvent(key(c.sym, true), state, {0, 0, 480, 800}, {480, 800}).input)
            << "a held key repeated";
        SDL_Event up = keyUp(c.sym);
        up.key.keysym.mod = c.mod;
        r = engine::translateSdlEvent(up, state, {0, 0, 480, 800}, {480, 800});
        ASSERT_TRUE(r.input.has_value()) << "no release";
        EXPECT_EQ(r.input->type, InputType::KeyNavRelease);
        EXPECT_EQ(r.input->id, static_cast<int>(c.nav));
    }
    for (SDL_Keycode other : {SDLK_ESCAPE, SDLK_p, SDLK_SPACE, SDLK_a})
        EXPECT_FALSE(engine::translateSdlEvent(keyUp(other), state, {0, 0, 480, 800}, {480, 800}).input)
            << SDL_GetKeyName(other) << " let go was an input";
}

// What a run of events queues, in order: "nav5" a control (here the blade), "navup3" one
// let go, "hands2" the hands that play now (2 a pad), "down" a finger.
std::string queued(const engine::DesktopEventResult& r) {
    std::string out;
    auto one = [&out](const engine::InputEvent& e) {
        if (!out.empty()) out += ' ';
        switch (e.type) {
            case InputType::KeyNav:
                out += "nav" + std::to_string(e.id);
                break;
            case InputType::KeyNavRelease:
                out += "navup" + std::to_string(e.id);
                break;
            case InputType::Controls:
                out += "hands" + std::to_string(e.id);
                break;
            case InputType::TouchDown:
                out += "down";
                break;
            default:
                out += "other";
                break;
        }
    };
    if (r.hands) one(*r.hands);
    if (r.input) one(*r.input);
    for (const auto& e : r.more) one(e);
    return out;
}

// The right stick moves as the left does and holds the blade down while it is pushed, as
// either trigger does while held; the blade goes down before the move and lifts after it.
// The hands that play are told once each time they change (before the input), and a pad pulled out lets go of
// everything it held.
TEST(DesktopInputTest, TheRightStickAndTheTriggersHoldTheBladeAndTheHandsAreTold) {
    using zmtest::padAxis;
    using zmtest::padButton;
    struct Step {
        const char* what;
        SDL_Event event;
        const char* queues;
    };
    const Step steps[] = {
        {"right stick right", padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767), "hands2 nav5 nav3"},
        {"still pushed", padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 30000), ""},
        {"and down", padAxis(SDL_CONTROLLER_AXIS_RIGHTY, 32767), "nav1"},
        {"x back, y still pushed", padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0), "navup3"},
        {"at rest", padAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0), "navup1 navup5"},
        {"right trigger", padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), "nav5"},
        {"left trigger too", padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), ""},
        {"left stick left", padAxis(SDL_CONTROLLER_AXIS_LEFTX, -32767), "nav2"},
        {"left stick back", padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), "navup2"},
        {"right trigger let go", padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), ""},
        {"both let go", padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0), "navup5"},
        {"a trigger barely pressed", padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 12000), ""},
        {"Enter", key(SDLK_RETURN), "hands1 nav4"},
        {"Enter let go", keyUp(SDLK_RETURN), "navup4"},
        {"a click", mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100), "hands0 down"},
        {"a click let go", mouseButton(SDL_MOUSEBUTTONUP, 100, 100), "other"},
        {"A", padButton(SDL_CONTROLLER_BUTTON_A), "hands2 nav4"},
        {"d-pad up", padButton(SDL_CONTROLLER_BUTTON_DPAD_UP), "nav0"},
        {"d-pad up let go", padButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false), "navup0"},
        {"left trigger", padAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), "nav5"},
        {"left stick down", padAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767), "nav1"},
        {"right stick left", padAxis(SDL_CONTROLLER_AXIS_RIGHTX, -32767), "nav2"},
    };
    engine::DesktopInputState state;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(queued(engine::translateSdlEvent(s.event, state, {0, 0, 480, 800}, {480, 800})), s.queues);
    }
    // Pulled out with A, the trigger and both sticks held: all let go, the blade last.
    engine::DesktopEventResult gone;
    gone.more = engine::releasePadHolds(state);
    EXPECT_EQ(queued(gone), "navup4 navup1 navup2 navup5");
    EXPECT_TRUE(engine::releasePadHolds(state).empty()) << "let go twice";
    // Nothing held any more: the next push is a new one.
    EXPECT_EQ(queued(engine::translateSdlEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767), state,
                                               {0, 0, 480, 800}, {480, 800})),
              "nav1");
}

TEST(DesktopInputTest, TheSurfaceIsTheLargestCentredThreeByFive) {
    struct Case {
        int w, h;
        engine::PixelRect expected;
    };
    const Case cases[] = {
        {480, 800, {0, 0, 480, 800}},     // the design's own shape: no bars
        {240, 400, {0, 0, 240, 400}},     // half of it
        {800, 500, {250, 0, 300, 500}},   // wide: bars left and right
        {480, 1000, {0, 100, 480, 800}},  // tall: bars above and below
        {1024, 768, {281, 0, 461, 768}},  // 460.8 wide, rounded
        {583, 972, {0, 0, 583, 972}},     // the default window: 3:5 to the pixel
        {1, 1, {0, 0, 1, 1}},             // never empty
        {0, 0, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        engine::PixelRect r = engine::letterbox(c.w, c.h, {480, 800});
        EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " -> " << r.x << "," << r.y << " " << r.w << "x"
                                 << r.h;
    }
}

TEST(DesktopInputTest, TheMouseTouchesOnlyTheSurface) {
    // An 800 x 500 window: the surface is 300 x 500 from x = 250, 0.625 window points per
    // design unit on both axes.
    const Size design{480, 800};
    const engine::PixelRect surface = engine::letterbox(800, 500, design);
    engine::DesktopInputState state;
    auto send = [&](const SDL_Event& e) { return engine::translateSdlEvent(e, state, surface, design); };

    EXPECT_FALSE(send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 250)).input) << "a press on the left bar";
    EXPECT_FALSE(send(mouseMotion(120, 250)).input) << "and no drag follows it";
    EXPECT_FALSE(send(mouseButton(SDL_MOUSEBUTTONUP, 100, 250)).input);
    EXPECT_FALSE(send(mouseButton(SDL_MOUSEBUTTONDOWN, 700, 10)).input) << "the right bar";
    send(mouseButton(SDL_MOUSEBUTTONUP, 700, 10));

    auto down = send(mouseButton(SDL_MOUSEBUTTONDOWN, 250, 0));
    ASSERT_TRUE(down.input) << "the surface's top-left pixel";
    EXPECT_NEAR(down.input->location.x, 0.8f, 1e-4);
    EXPECT_NEAR(down.input->location.y, 799.2f, 1e-4);
    auto centre = send(mouseMotion(400, 250, SDL_BUTTON_LMASK));
    ASSERT_TRUE(centre.input);
    EXPECT_NEAR(centre.input->location.x, 240.8f, 1e-3);
    EXPECT_NEAR(centre.input->location.y, 399.2f, 1e-3);
    // A finger held down and dragged over a bar stays on the screen's edge.
    auto onBar = send(mouseMotion(790, 499, SDL_BUTTON_LMASK));
    ASSERT_TRUE(onBar.input);
    EXPECT_FLOAT_EQ(onBar.input->location.x, 480);
    EXPECT_NEAR(onBar.input->location.y, 0.8f, 1e-3);
    auto up = send(mouseButton(SDL_MOUSEBUTTONUP, 10, 499));
    ASSERT_TRUE(up.input) << "the release of a finger that started on the surface counts";
    EXPECT_EQ(up.input->type, InputType::TouchUp);
    EXPECT_FLOAT_EQ(up.input->location.x, 0);

    EXPECT_EQ(send(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)).command, DesktopCommand::Resized);
    EXPECT_EQ(send(windowEvent(SDL_WINDOWEVENT_RESIZED)).command, DesktopCommand::Resized);
}

TEST(DesktopInputTest, WindowSizeKeepsTheDesignShape) {
    struct Case {
        Size display;
        float scale;
        Size expected;
    };
    const Case cases[] = {
        {{1920, 1080}, 0, {583, 972}},  // 90% of the height
        {{1280, 1024}, 0, {553, 922}},
        {{1920, 1080}, 1, {480, 800}},  // --scale 1: one pixel per design unit
        {{1920, 1080}, 0.5f, {240, 400}},
        {{0, 0}, 0, {480, 800}},  // unknown display
    };
    for (const auto& c : cases) {
        Size s = engine::desktopWindowSize(c.display, {480, 800}, c.scale);
        EXPECT_EQ(s, c.expected) << c.display.height << " scale " << c.scale << " -> " << s.width << "x"
                                 << s.height;
    }
}

// A scene with a red square at the design centre and a layer that records touches.
class TouchRecorder : public engine::Layer {
public:
    static TouchRecorder* create() { return engine::makeAutoreleased<TouchRecorder>(); }
    void onTouchesBegan(const std::vector<engine::Touch*>& t) override {
        seen.push_back({'b', t[0]->getLocation()});
    }
    void onTouchesEnded(const std::vector<engine::Touch*>& t) override {
        seen.push_back({'e', t[0]->getLocation()});
    }
    void onKeyBackClicked() override { seen.push_back({'k', {}}); }
    void onKeyMenuClicked() override { seen.push_back({'m', {}}); }
    bool onKeyNav(engine::NavKey k) override {
        seen.push_back({'n', {static_cast<float>(k), 0.f}});
        return true;
    }
    void onKeyNavReleased(engine::NavKey k) override { seen.push_back({'r', {static_cast<float>(k), 0.f}}); }
    std::vector<std::pair<char, Vec2>> seen;
};

class TestApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* scene = engine::Scene::create();
        layer = TouchRecorder::create();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
        engine::Sprite* s = engine::Sprite::create("red.png");
        if (!s) return false;
        s->setPosition(240, 400);
        scene->addChild(s);
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        engine::Director::getInstance()->startAnimation();
    }
    TouchRecorder* layer = nullptr;
    int backgrounds = 0, foregrounds = 0;
};

class DesktopLoopTest : public MediaFixture {
protected:
    // A 240 x 400 window drawn by the game's software renderer, open, with the test app
    // launched in it (a red picture to draw); false with the reason.
    ::testing::AssertionResult openSoftwareWindow(TestApp& app, std::unique_ptr<engine::DesktopLoop>& loop) {
        writePng("red.png", solidImage(48, 80, kRed));
        engine::DesktopConfig config;
        config.scale = 0.5f;
        config.rendering = engine::WindowRendering::Software;
        loop = std::make_unique<engine::DesktopLoop>(app, config);
        std::string error;
        if (!loop->open(error)) return ::testing::AssertionFailure() << error;
        if (!app.applicationDidFinishLaunching()) return ::testing::AssertionFailure() << "the app refused";
        return ::testing::AssertionSuccess();
    }
};

// The same window drawn by SDL's renderer (the dummy driver offers its software one) and
// by the game's software renderer copied into the window surface.
class DesktopDrawingTest : public DesktopLoopTest,
                           public ::testing::WithParamInterface<engine::WindowRendering> {};

INSTANTIATE_TEST_SUITE_P(BothWays, DesktopDrawingTest,
                         ::testing::Values(engine::WindowRendering::OpenGl,
                                           engine::WindowRendering::Software),
                         [](const auto& info) {
                             return info.param == engine::WindowRendering::Software ? "Software"
                                                                                    : "SdlRenderer";
                         });

// A gamepad plugged in while the game runs is opened, its buttons and stick are the
// digital controls, the back key and the menu key, and pulling it out mid-game closes it
// and the game goes on. SDL's virtual joystick stands in for the device.
TEST_F(DesktopLoopTest, AGamepadComesAndGoesWhileTheGameRuns) {
    TestApp app;
    std::unique_ptr<engine::DesktopLoop> window;
    ASSERT_TRUE(openSoftwareWindow(app, window));
    engine::DesktopLoop& loop = *window;
    // The dummy video driver's window never has the focus, and SDL drops a pad's input
    // for a program without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    loop.present();  // the pads' subsystem starts after the first frame
    EXPECT_EQ(loop.padsOpen(), 0u);

    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    loop.handleEvents();
    ASSERT_EQ(loop.padsOpen(), 1u) << "the plugged-in pad was not opened";
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joy, nullptr);
    auto press = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(joy, b, 1);
        SDL_JoystickUpdate();
        loop.handleEvents();
        SDL_JoystickSetVirtualButton(joy, b, 0);
        SDL_JoystickUpdate();
        loop.handleEvents();
    };
    auto stick = [&](SDL_GameControllerAxis a, Sint16 v) {
        SDL_JoystickSetVirtualAxis(joy, a, v);
        SDL_JoystickUpdate();
        loop.handleEvents();
    };
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);
    press(SDL_CONTROLLER_BUTTON_B);
    press(SDL_CONTROLLER_BUTTON_START);
    stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);  // one push is one control...
    stick(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    stick(SDL_CONTROLLER_AXIS_LEFTX, 0);  // ...until the stick comes back
    stick(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    EXPECT_TRUE(loop.padUsedLast());
    loop.advance(1 / 60.0);
    std::string got;
    for (const auto& [what, at] : app.layer->seen)
        got +=
            what == 'n' || what == 'r' ? what + std::to_string(static_cast<int>(at.x)) : std::string(1, what);
    // Each d-pad button and A let go, and the stick back at rest, end their control.
    EXPECT_EQ(got, "n1r1n4r4kmn3r3n0");

    // Pulled out mid-game: closed, and the game steps on.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    loop.handleEvents();
    EXPECT_EQ(loop.padsOpen(), 0u);
    const uint64_t steps = loop.stepsMade();
    loop.advance(1 / 60.0);
    EXPECT_EQ(loop.stepsMade(), steps + 1);
    loop.handleEvent(key(SDLK_RETURN));
    EXPECT_FALSE(loop.padUsedLast()) << "the keyboard was used last";
    loop.close();
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

// The window surface's pixel at window point (x, y) (inside it): what the player sees when
// the frame was drawn in software.
engine::Color3B surfaceColour(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch +
                    static_cast<size_t>(x) * s->format->BytesPerPixel;
    Uint32 v = 0;
    std::memcpy(&v, p, std::min<size_t>(sizeof v, s->format->BytesPerPixel));
    engine::Color3B c;
    SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
    return c;
}

// Its red channel; -1 off the surface.
int surfaceRed(SDL_Window* window, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return -1;
    return surfaceColour(s, x, y).r;
}

TEST_P(DesktopDrawingTest, StepsInputBackgroundAndScreenshotUnderTheDummyDriver) {
    writePng("red.png", solidImage(48, 80, kRed));
    TestApp app;
    engine::DesktopConfig config;
    config.scale = 0.5f;  // a 240 x 400 window
    config.screenshotDir = path("shots");
    config.rendering = GetParam();
    engine::DesktopLoop loop(app, config);
    std::string error;
    ASSERT_TRUE(loop.open(error)) << error;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    int w = 0, h = 0;
    SDL_GetWindowSize(loop.window(), &w, &h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 400);

    // Real time pays for whole 1/60 s steps; the rest waits for the next frame.
    loop.advance(0.1);
    EXPECT_EQ(loop.stepsMade(), 6u);
    loop.advance(0.5 / 60.0);
    EXPECT_EQ(loop.stepsMade(), 6u);
    loop.advance(0.5 / 60.0);
    EXPECT_EQ(loop.stepsMade(), 7u);
    // A long stall does not make the game race: a few steps, the rest is dropped.
    loop.advance(2.0);
    EXPECT_EQ(loop.stepsMade(), 15u);

    // A click at window point (60, 300) is design (121, 199), dispatched at the next step.
    loop.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 60, 300));
    EXPECT_TRUE(app.layer->seen.empty());
    loop.advance(1 / 60.0);
    loop.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 60, 300));
    loop.handleEvent(key(SDLK_BACKSPACE));
    loop.advance(1 / 60.0);
    ASSERT_EQ(app.layer->seen.size(), 3u);
    EXPECT_EQ(app.layer->seen[0].first, 'b');
    EXPECT_FLOAT_EQ(app.layer->seen[0].second.x, 121);
    EXPECT_FLOAT_EQ(app.layer->seen[0].second.y, 199);
    EXPECT_EQ(app.layer->seen[1].first, 'e');
    EXPECT_EQ(app.layer->seen[2].first, 'k');

    // Minimised: the app hears it once and no steps are made, however long it stays.
    uint64_t before = loop.stepsMade();
    loop.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(loop.inBackground());
    EXPECT_EQ(app.backgrounds, 1);
    loop.advance(1.0);
    EXPECT_EQ(loop.stepsMade(), before);
    loop.handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(app.foregrounds, 1);
    loop.advance(1 / 60.0);
    EXPECT_EQ(loop.stepsMade(), before + 1);

    // F12: the next presented frame is written as a PNG of the window.
    loop.handleEvent(key(SDLK_F12));
    loop.present();
    ASSERT_FALSE(loop.lastScreenshot().empty());
    EXPECT_EQ(std::filesystem::path(loop.lastScreenshot()).parent_path(), path("shots"));
    engine::Image shot;
    ASSERT_TRUE(engine::loadImageFile(loop.lastScreenshot(), shot, error)) << error;
    ASSERT_EQ(shot.width, 240);
    ASSERT_EQ(shot.height, 400);
    const uint8_t* centre = shot.pixel(120, 200);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    const uint8_t* corner = shot.pixel(5, 5);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(loop.drawsInSoftware(), GetParam() == engine::WindowRendering::Software);
    if (loop.drawsInSoftware()) {
        EXPECT_EQ(surfaceRed(loop.window(), 120, 200), 255);
        EXPECT_EQ(surfaceRed(loop.window(), 5, 5), 0);
    }

    loop.handleEvent(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(loop.quitRequested());
    director()->end();
    loop.close();
}

// Drawn in software, each frame copies into the window only the boxes that changed: after
// every frame of a sprite sliding, turning and fading across a busy picture, the window
// shows exactly the frame the renderer holds, and black bars beside it.
TEST_F(DesktopLoopTest, TheWindowShowsEveryFrameWholeThoughOnlyItsChangesAreCopied) {
    TestApp app;
    std::unique_ptr<engine::DesktopLoop> window;
    ASSERT_TRUE(openSoftwareWindow(app, window));
    engine::DesktopLoop& loop = *window;
    SDL_SetWindowSize(loop.window(), 300, 420);  // bars above and below the surface
    SDL_PumpEvents();
    loop.handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    engine::Scene* scene = director()->getRunningScene();
    for (int i = 0; i < 6; ++i) {
        engine::Sprite* back = engine::Sprite::create("red.png");
        back->setPosition(40.f + 80.f * static_cast<float>(i), 100.f + 120.f * static_cast<float>(i));
        back->setScale(1.5f);
        back->setOpacity(static_cast<uint8_t>(120 + 20 * i));
        scene->addChild(back);
    }
    engine::Sprite* moving = engine::Sprite::create("red.png");
    scene->addChild(moving);
    const engine::PixelRect px = engine::letterbox(300, 420, director()->getWinSize());
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        moving->setPosition(60.f + 31.f * static_cast<float>(frame),
                            300.f + 11.f * static_cast<float>(frame % 4));
        moving->setRotation(13.f * static_cast<float>(frame));
        moving->setOpacity(static_cast<uint8_t>(255 - 15 * frame));
        if (frame == 7) moving->setPosition(moving->getPosition());  // a frame the same as the last
        loop.advance(1 / 60.0);
        loop.present();
        auto* software = dynamic_cast<engine::SoftwareRenderer*>(director()->getRenderer());
        ASSERT_NE(software, nullptr);
        const engine::Image shown = software->image();
        SDL_Surface* s = SDL_GetWindowSurface(loop.window());
        ASSERT_NE(s, nullptr);
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const auto [r, g, b] = surfaceColour(s, x, y);
                const bool inside = x >= px.x && y >= px.y && x < px.x + px.w && y < px.y + px.h;
                const uint8_t* want = inside ? shown.pixel(x - px.x, y - px.y) : nullptr;
                const bool same =
                    inside ? r == want[0] && g == want[1] && b == want[2] : r == 0 && g == 0 && b == 0;
                if (!same && wrong++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(wrong, 0) << "first at window pixel " << firstX << ", " << firstY;
    }
    director()->end();
    loop.close();
}

TEST_P(DesktopDrawingTest, AWideWindowShowsTheGameUndistortedBetweenBars) {
    writePng("red.png", solidImage(48, 80, kRed));
    TestApp app;
    engine::DesktopConfig config;
    config.scale = 0.5f;
    config.screenshotDir = path("shots");
    config.rendering = GetParam();
    engine::DesktopLoop loop(app, config);
    std::string error;
    ASSERT_TRUE(loop.open(error)) << error;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    SDL_SetWindowSize(loop.window(), 800, 500);
    SDL_PumpEvents();
    // The loop measures the surface again at every size change it hears of.
    loop.handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    EXPECT_EQ(loop.outputSize(), (engine::PixelRect{0, 0, 800, 500}));
    EXPECT_EQ(loop.mouseSurface(), (engine::PixelRect{250, 0, 300, 500}));

    // A click on the bar reaches nothing; one on the surface's centre is the design's centre.
    loop.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 60, 250));
    loop.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 60, 250));
    loop.advance(1 / 60.0);
    EXPECT_TRUE(app.layer->seen.empty());
    loop.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 400, 250));
    loop.advance(1 / 60.0);
    ASSERT_EQ(app.layer->seen.size(), 1u);
    EXPECT_NEAR(app.layer->seen[0].second.x, 240.8f, 1e-3);
    EXPECT_NEAR(app.layer->seen[0].second.y, 399.2f, 1e-3);

    // The picture: the 48 x 80 square drawn 30 x 50 (0.625 on both axes), centred, and the
    // F12 shot is the surface alone.
    loop.handleEvent(key(SDLK_F12));
    loop.present();
    engine::Image shot;
    ASSERT_TRUE(engine::loadImageFile(loop.lastScreenshot(), shot, error)) << error;
    ASSERT_EQ(shot.width, 300);
    ASSERT_EQ(shot.height, 500);
    auto red = [&](int x, int y) { return shot.pixel(x, y)[0] > 200 && shot.pixel(x, y)[1] < 50; };
    EXPECT_TRUE(red(150, 250));
    EXPECT_TRUE(red(136, 226) && red(164, 274)) << "inside the 30 x 50 square";
    EXPECT_FALSE(red(133, 250) || red(167, 250)) << "not wider than 30";
    EXPECT_FALSE(red(150, 223) || red(150, 277)) << "not taller than 50";
    if (loop.drawsInSoftware()) {
        // In the window: the square at the centre of the 800 x 500 surface, black bars.
        EXPECT_EQ(surfaceRed(loop.window(), 400, 250), 255);
        EXPECT_EQ(surfaceRed(loop.window(), 60, 250), 0);
        EXPECT_EQ(surfaceRed(loop.window(), 430, 250), 0) << "not wider than 30";
    }
    director()->end();
    loop.close();
}

// A window asked for full screen at launch gets its software renderer once, at the full
// screen's size, before the first frame: the first frame neither makes another (and
// touches all its memory again) nor waits for the window's first whole copy to the
// display, which shows the bars' black until then.
TEST_F(DesktopLoopTest, FullScreenAtLaunchMakesTheSoftwareRendererOnceAtItsSize) {
    writePng("red.png", solidImage(48, 80, kRed));
    TestApp app;
    engine::DesktopConfig config;
    config.scale = 0.5f;
    config.fullscreen = true;
    config.rendering = engine::WindowRendering::Software;
    engine::DesktopLoop loop(app, config);
    std::string error;
    ASSERT_TRUE(loop.open(error)) << error;
    ASSERT_TRUE(loop.isFullscreen());
    SDL_Rect display{0, 0, 0, 0};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    ASSERT_EQ(loop.outputSize(), (engine::PixelRect{0, 0, display.w, display.h}));
    auto* made = dynamic_cast<engine::SoftwareRenderer*>(director()->getRenderer());
    ASSERT_NE(made, nullptr);
    const engine::PixelRect game = engine::letterbox(display.w, display.h, director()->getWinSize());
    EXPECT_EQ(made->width(), game.w);
    EXPECT_EQ(made->height(), game.h);
    EXPECT_EQ(surfaceRed(loop.window(), display.w / 2, display.h / 2), 0) << "black until the first frame";

    ASSERT_TRUE(app.applicationDidFinishLaunching());
    loop.present();
    EXPECT_EQ(director()->getRenderer(), made) << "the first frame made another renderer";
    EXPECT_EQ(surfaceRed(loop.window(), display.w / 2, display.h / 2), 255);
    EXPECT_EQ(surfaceRed(loop.window(), game.x / 2, display.h / 2), 0) << "the bar";
    director()->end();
    loop.close();
}

TEST_F(DesktopLoopTest, StopsAfterTheStepsAskedFor) {
    writePng("red.png", solidImage(8, 8, kRed));
    TestApp app;
    engine::DesktopConfig config;
    config.scale = 0.25f;
    config.maxSteps = 3;
    engine::DesktopLoop loop(app, config);
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(loop.stepsMade(), 3u);
}

}  // namespace

namespace {

// A node that notes the steps it lives through and the frames that really reach the
// window's renderer.
class StepProbe : public engine::Node {
public:
    static StepProbe* create() {
        auto* n = engine::makeAutoreleased<StepProbe>();
        n->schedule([n](float dt) { n->dts.push_back(dt); }, "probe");
        return n;
    }
    void draw(engine::Renderer& r, const engine::AffineTransform&) override {
        if (auto* sdl = dynamic_cast<engine::SdlRenderer*>(&r); sdl && sdl->isDrawingEnabled()) ++drawn;
    }
    std::vector<float> dts;
    int drawn = 0;
};

TEST_F(DesktopLoopTest, FastForwardMakesTheSameStepsManyToADisplayedFrame) {
    writePng("red.png", solidImage(8, 8, kRed));
    TestApp app;
    engine::DesktopConfig config;
    config.scale = 0.25f;
    engine::DesktopLoop loop(app, config);
    std::string error;
    ASSERT_TRUE(loop.open(error)) << error;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    StepProbe* probe = StepProbe::create();
    director()->getRunningScene()->addChild(probe);
    auto frame = [&] {
        loop.advance(1 / 60.0);
        loop.present();
    };

    frame();
    EXPECT_EQ(loop.stepsMade(), 1u);
    director()->setStepsPerFrame(16);
    const double before = director()->getGameTime();
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(loop.stepsMade(), 1u + 64u) << "16 steps for each displayed frame";
    EXPECT_NEAR(director()->getGameTime() - before, 64 / 60.0, 1e-6) << "each one a whole 1/60 s";
    for (float dt : probe->dts) ASSERT_NEAR(dt, 1 / 60.0f, 1e-6f);
    EXPECT_EQ(probe->drawn, 5) << "only the displayed frames are drawn";

    // Ending it in the middle of a frame: the steps after it are normal ones again.
    probe->scheduleOnce([](float) { engine::Director::getInstance()->setStepsPerFrame(1); }, 0.05f, "back");
    frame();
    const uint64_t afterBack = loop.stepsMade();
    EXPECT_LT(afterBack, 65u + 16u);
    frame();
    EXPECT_EQ(loop.stepsMade(), afterBack + 1);

    // A replay steps one at a time whatever the speed; a new scene starts at normal speed.
    director()->setStepsPerFrame(16);
    loop.stepOnce();
    EXPECT_EQ(loop.stepsMade(), afterBack + 2);
    director()->replaceScene(engine::Scene::create());
    frame();
    frame();
    EXPECT_EQ(director()->getStepsPerFrame(), 1);
    director()->end();
    loop.close();
}

}  // namespace
