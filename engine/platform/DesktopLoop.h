// DesktopLoop: the desktop platform. One resizable SDL window showing the 480 x 800
// design area on the largest 3:5 rectangle centred in the window (bars around it, so no
// window shape distorts the game), presented with vsync. The game
// steps in fixed 1/60 s steps decoupled from the display: real time accumulates and each
// whole 1/60 s makes one director step, so the game runs the same steps (and recorded
// input replays the same) whatever the display's rate; the scene is drawn once per
// displayed frame. Input goes through Director::queueInput and is dispatched at the start
// of the next step. In the background (minimised, focus lost) no steps are made.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "engine/platform/DesktopInput.h"
#include "engine/platform/FixedStepper.h"
#include "engine/platform/FrameClock.h"

struct SDL_Window;
struct SDL_Renderer;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace engine {

class Application;
class SdlRenderer;
class SoftwareRenderer;

// How the window's frames are drawn. OpenGl: SDL's accelerated renderer (OpenGL on
// Linux, whatever SDL_RENDER_DRIVER names). Software: the game's own software renderer,
// the one that draws headless screenshots, copied into the window's surface. Auto: OpenGl
// where the display offers direct rendering, else Software (see directRenderingAvailable).
enum class WindowRendering { Auto, OpenGl, Software };

struct DesktopConfig {
    // Window size as a multiple of the design size; 0: about 90% of the display's height.
    float scale = 0.f;
    // The window's size in points when scale is 0 (the size the player left it at); 0 x 0:
    // from the display.
    int windowWidth = 0;
    int windowHeight = 0;
    bool fullscreen = false;
    // Told whenever full screen is switched on or off (F11, setFullscreen).
    std::function<void(bool)> onFullscreenChanged;
    std::string title = "Zindlemark";
    // Stop after this many game steps (-1: run until the window closes).
    long maxSteps = -1;
    WindowRendering rendering = WindowRendering::Auto;
    // Where F12 screenshots go (made when needed).
    std::string screenshotDir;
    // Runs once, right after the first frame is on screen: what may wait until the player
    // sees something (opening the audio device).
    std::function<void()> afterFirstFrame;
    // Runs after every presented frame from the first on (finishing what afterFirstFrame
    // started on another thread).
    std::function<void()> afterEachFrame;
    // Told each time the app leaves for the background (true) or comes back (false), after
    // the app's own hook: a recording keeps it.
    std::function<void(bool background)> onLifecycle;
};

// The window size for a design size on a display (usable bounds) at a scale (0: 90% of
// the display height), keeping the design's aspect.
Size desktopWindowSize(Size display, Size design, float scale);

class DesktopLoop {
public:
    DesktopLoop(Application& app, DesktopConfig config);
    ~DesktopLoop();
    DesktopLoop(const DesktopLoop&) = delete;
    DesktopLoop& operator=(const DesktopLoop&) = delete;

    // Starts SDL video and checks there is a display to show a window on (done by open()
    // when not yet). False with a one-line reason.
    bool openDisplay(std::string& error);
    // Opens the window and its renderer and installs the renderer in the director.
    // False with a one-line reason.
    bool open(std::string& error);
    // Calls the app's launch hook (once; false when the app refused to start). Launching
    // before open() lets the first screen's pictures decode while the window and its
    // renderer are being made.
    bool launch();
    // Launches the app if that was not done yet and runs until quit. Returns the process
    // exit code.
    int run();
    // Closes the window (also done by the destructor).
    void close();
    // Full screen on or off (as F11 switches it); isFullscreen says which it is.
    void setFullscreen(bool on);
    bool isFullscreen() const;
    // The window's size in points while it is not full screen (0 x 0 before it opened).
    PixelRect windowedBounds() const;

    // --- pieces of run(), for tests ---------------------------------------------------
    // Handles every pending event; false once the window was asked to close.
    bool handleEvents();
    void handleEvent(const SDL_Event& event);
    // Adds real time and makes the steps it pays for (none in the background); while the
    // director fast-forwards (Director::setStepsPerFrame) that many per step's worth.
    void advance(double realSeconds);
    // Exactly one step, whatever the speed (a replay feeds its events between steps).
    void stepOnce();
    // Draws the scene once and presents it (saving a requested screenshot first); after
    // the first one, runs the config's afterFirstFrame.
    void present();
    // After a frame's work (events, steps and present), before the wait for the next one:
    // one line of the frame trace (LaunchTrace.h) when it is on.
    void traceFrame(double workSeconds);
    // The app leaves for the background / comes back, as the window's events make it (a
    // replay gives a recording's back through these).
    void enterBackground();
    void enterForeground();

    uint64_t stepsMade() const { return m_steps; }
    bool inBackground() const { return m_input.background; }
    bool quitRequested() const { return m_quit; }
    SDL_Window* window() const { return m_window; }
    // The device surface in mouse coordinates and the renderer's output size, as measured
    // at the last size change.
    PixelRect mouseSurface() const { return m_mouseSurface; }
    PixelRect outputSize() const { return m_outputSize; }
    // Whether the frames are drawn by the software renderer (known once open() succeeded).
    bool drawsInSoftware() const { return m_softwareDrawing; }
    // Gamepads open now (plugged in before or while the game runs).
    size_t padsOpen() const { return m_pads.size(); }
    bool padUsedLast() const { return m_input.padUsedLast; }
    // The last F12 screenshot's path (empty before any).
    const std::string& lastScreenshot() const { return m_lastScreenshot; }

private:
    void toggleFullscreen();
    void switchFullscreen();
    void measureSurface();
    void saveScreenshot();
    bool openRenderer(std::string& error);
    // The software renderer for the window surface's current size (a new one after a
    // size change); null when the surface cannot be had.
    SoftwareRenderer* softwareForSurface();
    // Makes the software renderer for the window as it now is and readies what its first
    // frame would otherwise pay for; false when the window has no surface.
    bool prepareSoftware();
    // Copies the software renderer's frame into the window surface and shows it.
    void showSoftwareFrame();
    // Copies only these rectangles of the frame (pixels from its top-left) and shows
    // them: the rest of the window already shows this frame.
    void showSoftwareRects(const std::vector<PixelRect>& rects);

    Application& m_app;
    DesktopConfig m_config;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SdlRenderer* m_backend = nullptr;  // owned by the director
    bool m_softwareDrawing = false;
    SoftwareRenderer* m_software = nullptr;  // owned by the director
    PixelRect m_softwareSurface;             // where m_software's picture goes in the window
    bool m_sdlStarted = false;
    DesktopInputState m_input;
    PixelRect m_mouseSurface{0, 0, 480, 800};
    PixelRect m_outputSize{0, 0, 480, 800};
    // Full screen made by hand (no window manager), and the window to go back to.
    bool m_manualFullscreen = false;
    PixelRect m_windowedBounds;
    FixedStepper m_stepper;
    // The window's place and size before it last went full screen.
    PixelRect m_lastWindowed;
    PixelRect m_closedWindowed;  // what windowedBounds() said when the window closed
    // Open gamepads by instance id; their subsystem starts after the first frame.
    std::map<int, SDL_GameController*> m_pads;
    bool m_padsStarted = false;
    void startPads();
    uint64_t m_steps = 0;
    // What the frame trace reports (LaunchTrace.h): frames shown, the last one's drawing and showing.
    uint64_t m_framesShown = 0;
    double m_lastDrawSeconds = 0, m_lastShowSeconds = 0;
    bool m_quit = false;
    bool m_screenshotWanted = false;
    bool m_presented = false;
    // The window's picture must be put up again even if the frame did not change (it was
    // uncovered, resized, switched to full screen or is new).
    bool m_windowStale = true;
    bool m_launched = false;
    std::string m_lastScreenshot;
    // The process clock follows the steps while the loop lives.
    FrameStepClock m_processClock;
};

}  // namespace engine
