#include "engine/platform/DesktopLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/io/DataDir.h"
#include "engine/io/Image.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchTrace.h"
#include "engine/platform/WindowManager.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

double nowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

Size desktopWindowSize(Size display, Size design, float scale) {
    if (design.width <= 0 || design.height <= 0) design = {480, 800};
    float h =
        scale > 0.f ? design.height * scale : (display.height > 0 ? display.height * 0.9f : design.height);
    float w = h * design.width / design.height;
    return {std::max(1.f, std::round(w)), std::max(1.f, std::round(h))};
}

DesktopLoop::DesktopLoop(Application& app, DesktopConfig config) : m_app(app), m_config(std::move(config)) {}

DesktopLoop::~DesktopLoop() {
    close();
}

namespace {
constexpr const char* kUseHeadless = "; use --headless for a run without a window";
}  // namespace

bool DesktopLoop::openDisplay(std::string& error) {
    if (m_sdlStarted) return true;
    // Asked for a driver by name (SDL_VIDEODRIVER=dummy in tests, KMSDRM on a console):
    // that choice stands. Otherwise a window needs an X11 or Wayland display, and without
    // one SDL would fall back to an invisible window that runs for ever.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    bool chosen = asked && *asked;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool named = (x11 && *x11) || (wayland && *wayland);
    if (!chosen && !named) {
        error = std::string("no display: neither DISPLAY nor WAYLAND_DISPLAY is set") + kUseHeadless;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError() + kUseHeadless;
        return false;
    }
    m_sdlStarted = true;
    markLaunchPhase("video");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!chosen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        error = std::string("no display: cannot open ") +
                (x11 && *x11 ? std::string("the X display '") + x11 + "'"
                             : std::string("the Wayland display '") + (wayland ? wayland : "") + "'") +
                kUseHeadless;
        close();
        return false;
    }
    return true;
}

bool DesktopLoop::open(std::string& error) {
    if (!openDisplay(error)) return false;
    Director* d = Director::getInstance();
    Size design = d->getWinSize();
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    Size size = desktopWindowSize({static_cast<float>(usable.w), static_cast<float>(usable.h)}, design,
                                  m_config.scale);
    if (m_config.scale <= 0.f && m_config.windowWidth > 0 && m_config.windowHeight > 0) {
        // The size the player left the window at, kept on the display.
        int w = m_config.windowWidth, h = m_config.windowHeight;
        if (usable.w > 0 && usable.h > 0) {
            w = std::min(w, usable.w);
            h = std::min(h, usable.h);
        }
        size = {static_cast<float>(std::max(120, w)), static_cast<float>(std::max(200, h))};
    }
    // Full screen is asked for once the window exists, the way F11 asks for it: a window
    // made full screen from the start, with no window manager to honour it, would stay
    // its own size while SDL drew for the display's.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    m_window = SDL_CreateWindow(m_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                static_cast<int>(size.width), static_cast<int>(size.height), flags);
    if (!m_window) {
        error = std::string("cannot open the window: ") + SDL_GetError() + kUseHeadless;
        close();
        return false;
    }
    markLaunchPhase("window");
    SDL_SetWindowMinimumSize(m_window, 120, 200);
    if (!openRenderer(error)) {
        close();
        return false;
    }
    if (!m_softwareDrawing) markLaunchPhase("renderer");
    // Making the window (and its GL context) shows, hides and shows it again: those are
    // not the player leaving, and the app has not even launched yet.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    if (m_config.fullscreen) {
        // Asked for at launch: the choice already stands, nobody needs telling.
        SDL_GetWindowPosition(m_window, &m_lastWindowed.x, &m_lastWindowed.y);
        SDL_GetWindowSize(m_window, &m_lastWindowed.w, &m_lastWindowed.h);
        switchFullscreen();
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_WINDOWEVENT);
    }
    // The software renderer and the window surface are made here, at the size the first
    // frame has, once: made for the window before a switch to full screen they would be
    // thrown away and made again (with all their memory touched afresh) by that frame.
    if (m_softwareDrawing) {
        if (!prepareSoftware()) {
            error = std::string("cannot draw into the window: ") + SDL_GetError() + kUseHeadless;
            close();
            return false;
        }
        markLaunchPhase("renderer");
    }
    measureSurface();
    return true;
}

bool DesktopLoop::openRenderer(std::string& error) {
    Director* d = Director::getInstance();
    Size design = d->getWinSize();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    bool software = m_config.rendering == WindowRendering::Software;
    if (m_config.rendering == WindowRendering::Auto && !directRenderingAvailable(m_window)) {
        software = true;
        logInfo("the display offers no direct rendering: drawing in software");
    }
    if (software) {
        // SDL would otherwise try an OpenGL context behind the window surface first,
        // which is the very start-up this path avoids.
        // The renderer itself waits for the window's final size (open()).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m_softwareDrawing = true;
        return true;
    }
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        error = std::string("cannot create a renderer for the window: ") + SDL_GetError() + kUseHeadless;
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_renderer, &info) == 0)
        logInfo("window %dx%d, renderer %s%s", ww, wh, info.name,
                (info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : "");
    auto backend = std::make_unique<SdlRenderer>(m_renderer, design);
    m_backend = backend.get();
    d->setRenderer(std::move(backend));
    return true;
}

SoftwareRenderer* DesktopLoop::softwareForSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface || surface->w <= 0 || surface->h <= 0) return nullptr;
    PixelRect px = letterbox(surface->w, surface->h, Director::getInstance()->getWinSize());
    if (m_software && px.w == m_softwareSurface.w && px.h == m_softwareSurface.h) {
        m_softwareSurface = px;
        return m_software;
    }
    auto renderer = std::make_unique<SoftwareRenderer>(px.w, px.h, Director::getInstance()->getWinSize());
    m_software = renderer.get();
    m_softwareSurface = px;
    Director::getInstance()->setRenderer(std::move(renderer));
    return m_software;
}

bool DesktopLoop::prepareSoftware() {
    SoftwareRenderer* software = softwareForSurface();
    if (!software) return false;
    // Paid now rather than by the first frame: the surface's fresh pages (a full-screen
    // surface is megabytes), the display's first copy of a whole window (an X server
    // touching its own framebuffer for the first time), and the renderer's fill threads.
    // Until that frame the window shows the bars' black.
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(m_window);
    software->startThreads();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    logInfo("window %dx%d, renderer zindlemark software", ww, wh);
    return true;
}

void DesktopLoop::showSoftwareFrame() {
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface) return;
    const PixelRect& px = m_softwareSurface;
    const bool inside = px.x >= 0 && px.y >= 0 && px.x + px.w <= surface->w && px.y + px.h <= surface->h;
    // The bars around the game take the frame's background, as the GPU path's clear does;
    // the game's own rectangle is about to be covered by the frame and is not cleared.
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    if (!inside) {
        SDL_FillRect(surface, nullptr, black);
    } else {
        const SDL_Rect bars[4] = {{0, 0, surface->w, px.y},
                                  {0, px.y + px.h, surface->w, surface->h - px.y - px.h},
                                  {0, px.y, px.x, px.h},
                                  {px.x + px.w, px.y, surface->w - px.x - px.w, px.h}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
    }
    if (inside) {
        auto* dst = static_cast<uint8_t*>(surface->pixels) +
                    static_cast<size_t>(px.y) * static_cast<size_t>(surface->pitch) +
                    static_cast<size_t>(px.x) * surface->format->BytesPerPixel;
        // The frame is opaque, so its premultiplied pixels are the colours themselves.
        SDL_ConvertPixels(px.w, px.h, SDL_PIXELFORMAT_ABGR8888, m_software->premultipliedPixels().data(),
                          px.w * 4, surface->format->format, dst, surface->pitch);
    }
    SDL_UpdateWindowSurface(m_window);
}

void DesktopLoop::showSoftwareRects(const std::vector<PixelRect>& rects) {
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface) return;
    const PixelRect& px = m_softwareSurface;
    if (px.x < 0 || px.y < 0 || px.x + px.w > surface->w || px.y + px.h > surface->h) return;
    const int bytes = surface->format->BytesPerPixel;
    std::vector<SDL_Rect> shown;
    for (const PixelRect& r : rects) {
        if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > px.w || r.y + r.h > px.h) continue;
        auto* dst = static_cast<uint8_t*>(surface->pixels) +
                    static_cast<size_t>(px.y + r.y) * static_cast<size_t>(surface->pitch) +
                    static_cast<size_t>(px.x + r.x) * static_cast<size_t>(bytes);
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ABGR8888,
                          m_software->premultipliedPixels().data() +
                              static_cast<size_t>(r.y) * static_cast<size_t>(px.w) + static_cast<size_t>(r.x),
                          px.w * 4, surface->format->format, dst, surface->pitch);
        shown.push_back({px.x + r.x, px.y + r.y, r.w, r.h});
    }
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(m_window, shown.data(), static_cast<int>(shown.size()));
}

void DesktopLoop::startPads() {
    if (m_padsStarted) return;
    m_padsStarted = true;
    // Pads already plugged in arrive as "added" events, as later ones do.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) logWarning("no gamepads: %s", SDL_GetError());
}

void DesktopLoop::close() {
    for (auto& [id, pad] : m_pads) SDL_GameControllerClose(pad);
    m_pads.clear();
    if (m_padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_padsStarted = false;
    if (m_window) m_closedWindowed = windowedBounds();
    if (m_backend || m_software) {
        // The backend borrows the SDL renderer (or the window): it goes first.
        Director::getInstance()->setRenderer(nullptr);
        m_backend = nullptr;
        m_software = nullptr;
    }
    m_softwareDrawing = false;
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    m_renderer = nullptr;
    m_window = nullptr;
    if (m_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_sdlStarted = false;
}

void DesktopLoop::enterBackground() {
    m_app.applicationDidEnterBackground();
    if (m_config.onLifecycle) m_config.onLifecycle(true);
}
void DesktopLoop::enterForeground() {
    m_stepper.reset();  // time spent away is not game time
    m_app.applicationWillEnterForeground();
    if (m_config.onLifecycle) m_config.onLifecycle(false);
}

bool DesktopLoop::isFullscreen() const {
    if (!m_window) return false;
    return m_manualFullscreen || (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void DesktopLoop::setFullscreen(bool on) {
    if (!m_window || on == isFullscreen()) return;
    toggleFullscreen();
    measureSurface();
}

PixelRect DesktopLoop::windowedBounds() const {
    if (!m_window) return m_closedWindowed;
    if (m_manualFullscreen) return m_windowedBounds;
    if (isFullscreen()) return m_lastWindowed;
    PixelRect r;
    SDL_GetWindowPosition(m_window, &r.x, &r.y);
    SDL_GetWindowSize(m_window, &r.w, &r.h);
    return r;
}

void DesktopLoop::toggleFullscreen() {
    if (!m_window) return;
    const bool was = isFullscreen();
    if (!was) {
        SDL_GetWindowPosition(m_window, &m_lastWindowed.x, &m_lastWindowed.y);
        SDL_GetWindowSize(m_window, &m_lastWindowed.w, &m_lastWindowed.h);
    }
    switchFullscreen();
    if (isFullscreen() != was && m_config.onFullscreenChanged) m_config.onFullscreenChanged(!was);
}

void DesktopLoop::switchFullscreen() {
    if (m_manualFullscreen) {
        // Back to the window the player had.
        m_manualFullscreen = false;
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        SDL_SetWindowSize(m_window, m_windowedBounds.w, m_windowedBounds.h);
        SDL_SetWindowPosition(m_window, m_windowedBounds.x, m_windowedBounds.y);
        return;
    }
    bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full && !windowManagerPresent(m_window)) {
        // Without a window manager the window itself is moved over the whole display;
        // the X server does that at once, and SDL hears the real size from it.
        SDL_Rect display{0, 0, 0, 0};
        int index = SDL_GetWindowDisplayIndex(m_window);
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) != 0 || display.w <= 0 || display.h <= 0) {
            logWarning("cannot switch full screen: %s", SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(m_window, &m_windowedBounds.x, &m_windowedBounds.y);
        SDL_GetWindowSize(m_window, &m_windowedBounds.w, &m_windowedBounds.h);
        m_manualFullscreen = true;
        SDL_SetWindowBordered(m_window, SDL_FALSE);
        SDL_SetWindowPosition(m_window, display.x, display.y);
        SDL_SetWindowSize(m_window, display.w, display.h);
        return;
    }
    if (SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        logWarning("cannot switch full screen: %s", SDL_GetError());
}

void DesktopLoop::measureSurface() {
    if (!m_window || (!m_renderer && !m_softwareDrawing)) return;
    // What the renderer really draws into, not the size that was asked for (a switch to
    // full screen without a window manager to honour it leaves the window as it was).
    int ow = 0, oh = 0, ww = 0, wh = 0;
    if (m_softwareDrawing)
        SDL_GetWindowSizeInPixels(m_window, &ow, &oh);
    else if (SDL_GetRendererOutputSize(m_renderer, &ow, &oh) != 0)
        return;
    if (ow <= 0 || oh <= 0) return;
    SDL_GetWindowSize(m_window, &ww, &wh);
    PixelRect px = letterbox(ow, oh, Director::getInstance()->getWinSize());
    // Mouse coordinates are window points; a high-density drawable has more pixels.
    double kx = ww > 0 ? static_cast<double>(ww) / ow : 1.0, ky = wh > 0 ? static_cast<double>(wh) / oh : 1.0;
    m_mouseSurface = {static_cast<int>(std::lround(px.x * kx)), static_cast<int>(std::lround(px.y * ky)),
                      std::max(1, static_cast<int>(std::lround(px.w * kx))),
                      std::max(1, static_cast<int>(std::lround(px.h * ky)))};
    m_outputSize = {0, 0, ow, oh};
}

void DesktopLoop::handleEvent(const SDL_Event& event) {
    Director* d = Director::getInstance();
    DesktopEventResult r = translateSdlEvent(event, m_input, m_mouseSurface, d->getWinSize());
    // The hands first: what the input shows (a focus ring's badge) follows them.
    if (r.hands) d->queueInput(*r.hands);
    if (r.input) d->queueInput(*r.input);
    for (const InputEvent& e : r.more) d->queueInput(e);
    switch (r.command) {
        case DesktopCommand::Quit:
            m_quit = true;
            break;
        case DesktopCommand::Background:
            enterBackground();
            break;
        case DesktopCommand::Foreground:
            enterForeground();
            m_windowStale = true;
            break;
        case DesktopCommand::ToggleFullscreen:
            toggleFullscreen();
            measureSurface();
            m_windowStale = true;
            break;
        case DesktopCommand::Resized:
            measureSurface();
            m_windowStale = true;
            break;
        case DesktopCommand::Screenshot:
            m_screenshotWanted = true;
            break;
        case DesktopCommand::PadAdded:
            if (SDL_GameController* pad = SDL_GameControllerOpen(r.device)) {
                const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                if (m_pads.count(id))
                    SDL_GameControllerClose(pad);  // opened twice: one reference is enough
                else
                    m_pads[id] = pad;
            }
            break;
        case DesktopCommand::PadRemoved:
            if (auto it = m_pads.find(r.device); it != m_pads.end()) {
                SDL_GameControllerClose(it->second);
                m_pads.erase(it);
                // The pad that was playing went: the level waits for the player (the
                // pause takes the keyboard, or the pad once it is back).
                if (m_input.padUsedLast) d->queueInput({InputType::Pause, 0, {}});
                // What it held down is let go: it will never say so itself.
                for (const InputEvent& e : releasePadHolds(m_input)) d->queueInput(e);
            }
            break;
        case DesktopCommand::Redraw:
            m_windowStale = true;
            break;
        case DesktopCommand::None:
            break;
    }
}

bool DesktopLoop::handleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    return !m_quit;
}

void DesktopLoop::advance(double realSeconds) {
    if (m_input.background) {
        m_stepper.reset();
        return;
    }
    m_stepper.advance(realSeconds, [&] {
        if (m_config.maxSteps >= 0 && m_steps >= static_cast<uint64_t>(m_config.maxSteps)) {
            m_quit = true;
            return false;
        }
        ++m_steps;
        return true;
    });
}

void DesktopLoop::stepOnce() {
    Director* d = Director::getInstance();
    if (!d->isAnimating() || m_input.background) return;
    if (m_config.maxSteps >= 0 && m_steps >= static_cast<uint64_t>(m_config.maxSteps)) {
        m_quit = true;
        return;
    }
    const bool drawing = d->isFrameDrawing();
    d->setFrameDrawing(false);
    d->mainLoop();
    ++m_steps;
    d->setFrameDrawing(drawing);
}

void DesktopLoop::present() {
    if (m_softwareDrawing) {
        // Sized before drawing: a frame drawn for the old size would be stretched or cut.
        if (!softwareForSurface()) return;
    } else if (!m_renderer) {
        return;
    }
    const double drawStart = frameTraceOn() ? nowSeconds() : 0.0;
    Director::getInstance()->drawScene();
    const double drawEnd = frameTraceOn() ? nowSeconds() : 0.0;
    m_lastDrawSeconds = drawEnd - drawStart;
    if (!m_presented) markLaunchPhase("drawn");
    // The shot is read before the frame is shown (SDL's renderer may not keep it after).
    if (m_screenshotWanted) {
        m_screenshotWanted = false;
        saveScreenshot();
    }
    if (m_softwareDrawing) {
        // A frame at rest was not drawn again; the window still shows it, unless it was
        // uncovered, resized or is new. Of a frame that changed, only what changed goes.
        if (m_windowStale)
            showSoftwareFrame();
        else if (!m_software->frameWasUnchanged())
            showSoftwareRects(m_software->damageLastFrame());
        m_windowStale = false;
    } else {
        SDL_RenderPresent(m_renderer);
    }
    m_lastShowSeconds = frameTraceOn() ? nowSeconds() - drawEnd : 0.0;
    if (!m_presented) {
        m_presented = true;
        markLaunchPhase("first-frame");
        if (m_config.afterFirstFrame) m_config.afterFirstFrame();
        // Looking for gamepads scans the input devices: after the player sees the game.
        startPads();
    }
    if (m_config.afterEachFrame) m_config.afterEachFrame();
}

void DesktopLoop::traceFrame(double workSeconds) {
    markFrame(++m_framesShown, workSeconds, m_lastDrawSeconds, m_lastShowSeconds);
}

void DesktopLoop::saveScreenshot() {
    Image img;
    if (m_software) {
        img = m_software->image();
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // a screenshot is opaque
    } else if (!m_backend || !m_backend->readPixels(img)) {
        logError("screenshot failed: cannot read the window's pixels: %s", SDL_GetError());
        return;
    }
    std::string dir = m_config.screenshotDir.empty() ? resolveDataDir() : m_config.screenshotDir;
    std::string error;
    if (!ensureDirectory(dir, 0700, &error)) {
        logError("screenshot failed: %s", error.c_str());
        return;
    }
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    // Two shots in one second get a counter rather than overwrite each other.
    std::string path = dir + "/screenshot-" + stamp + ".png";
    for (int n = 2; SDL_RWops* existing = SDL_RWFromFile(path.c_str(), "rb"); ++n) {
        SDL_RWclose(existing);
        path = dir + "/screenshot-" + stamp + "-" + std::to_string(n) + ".png";
    }
    if (!writePngFile(path, img, error)) {
        logError("screenshot failed: %s", error.c_str());
        return;
    }
    m_lastScreenshot = path;
    logInfo("screenshot saved to %s", path.c_str());
}

bool DesktopLoop::launch() {
    if (m_launched) return true;
    if (!m_app.applicationDidFinishLaunching()) {
        logError("the game refused to start");
        return false;
    }
    m_launched = true;
    markLaunchPhase("launched");
    return true;
}

int DesktopLoop::run() {
    if (!m_window) {
        std::string error;
        if (!open(error)) {
            logError("%s", error.c_str());
            return 1;
        }
    }
    if (!launch()) return 1;
    Director* d = Director::getInstance();
    double last = nowSeconds();
    while (!m_quit) {
        double frameStart = nowSeconds();
        if (m_input.background) {
            // Nothing runs in the background: sleep until something happens, and keep
            // the window's picture up to date when it is uncovered.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 200)) {
                handleEvent(e);
                handleEvents();
            }
            last = nowSeconds();
            present();
            continue;
        }
        if (!handleEvents()) break;
        advance(frameStart - last);
        last = frameStart;
        if (m_quit) break;
        present();
        // Without a working vsync the loop would spin: keep to about one frame per step.
        double spent = nowSeconds() - frameStart;
        traceFrame(spent);
        double interval = d->getAnimationInterval();
        if (spent < interval - 0.002) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
    }
    d->end();
    close();
    return 0;
}

}  // namespace engine
