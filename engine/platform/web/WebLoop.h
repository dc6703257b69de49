// WebLoop: the browser platform. The page's canvas (#canvas) fills the window; the game
// shows on the largest 3:5 rectangle centred in it (bars beside or above it, so no window
// or phone, portrait or landscape, distorts it), drawn by WebGL, or by the engine's
// software renderer put on a 2D canvas where WebGL is missing. The game steps in the same
// fixed 1/60 s steps as the desktop (FixedStepper), paid by the browser's animation
// frames; the scene is drawn once per animation frame. Fingers (several at once), the
// mouse (finger 0) and the keys reach the touch dispatcher through Director::queueInput:
// Esc and Backspace are the back key, P and Space the menu key, F11 asks for full screen;
// a touch that starts on a bar touches nothing. A hidden page is the app in the
// background (no steps, the music paused) and a shown one comes back.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/base/Types.h"
#include "engine/platform/FixedStepper.h"
#include "engine/platform/FrameClock.h"
#include "engine/render/Letterbox.h"

namespace engine {

class Application;
class SoftwareRenderer;
class WebGlRenderer;

class WebLoop {
public:
    explicit WebLoop(Application& app);
    ~WebLoop();
    WebLoop(const WebLoop&) = delete;
    WebLoop& operator=(const WebLoop&) = delete;

    // Makes the drawing context and installs the renderer in the director: WebGL unless
    // software is asked for or WebGL cannot be had. Never fails: the software renderer
    // needs only a 2D canvas.
    void open(bool software);
    bool drawsWithWebGl() const { return m_gl != nullptr; }
    // The app's launch hook (false when it refused to start).
    bool launch();
    // Hooks the input and starts the animation frames; returns at once (the browser runs
    // the frames).
    void start();

    // While held, the animation frames draw but make no steps: the automation steps the
    // game itself (advanceFrames), so what it does is the same on any machine.
    void setHeld(bool held);
    bool held() const { return m_held; }
    // Exactly n steps now, as the headless loop makes them (none in the background).
    void advanceFrames(uint64_t n);
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return m_background; }

    // One animation frame: pays the time since the last one into steps and draws.
    void frame(double nowMs);
    // Input, in CSS pixels of the canvas (y down).
    void pointerDown(long key, double x, double y);
    void pointerMove(long key, double x, double y);
    void pointerUp(long key, double x, double y, bool cancelled);
    void backKey();
    void menuKey();

    uint64_t stepsMade() const { return m_steps; }
    // The milliseconds the last animation frame spent stepping and drawing.
    double lastFrameWorkMs() const { return m_lastWorkMs; }
    uint64_t framesDrawn() const { return m_framesDrawn; }

private:
    void draw();
    PixelRect cssSurface() const;
    int fingerFor(long key, bool make);

    Application& m_app;
    WebGlRenderer* m_gl = nullptr;           // owned by the director
    SoftwareRenderer* m_software = nullptr;  // owned by the director
    int m_softwareW = 0, m_softwareH = 0;
    FixedStepper m_stepper;
    double m_lastMs = -1.0;
    bool m_held = false;
    bool m_background = false;
    bool m_launched = false;
    uint64_t m_steps = 0;
    uint64_t m_framesDrawn = 0;
    double m_lastWorkMs = 0.0;
    // Which browser pointer (a touch's identifier, or -1 for the mouse) holds each finger.
    static constexpr int kFingers = 10;
    std::array<long, kFingers> m_fingerKey{};
    std::array<bool, kFingers> m_fingerDown{};
    FrameStepClock m_processClock;
};

}  // namespace engine
