/*
 * Runs the game in a browser page. open() picks a renderer, launch() starts the application, and
 * start() gives the browser callbacks a pointer to this loop, which must stay alive and in place
 * while they can fire. Touch and mouse callbacks share one finger table and queue input on the
 * Director; keys go into the same queue. Each animation frame turns the elapsed time into game
 * steps and then draws, even when no step was due or the game is held.
 */
#include "engine/platform/web/WebLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/web/WebGlRenderer.h"

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";
// The mouse's key in the finger table, beside the browser's touch identifiers, so a mouse press
// takes a finger just as a touch does.
constexpr long kMouse = -1;

// The bodies are JavaScript, which clang-format would bend.
// clang-format off
// The software renderer's frame on the canvas's 2D context, bars black around it.
EM_JS(void, zm_canvas_show, (const void* pixels, int w, int h, int x, int y, int cw, int ch), {
    var canvas = Module["canvas"];
    var ctx = Module["zm2d"] || (Module["zm2d"] = canvas.getContext("2d", {alpha: false}));
    if (!ctx) return;
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, cw, ch);
    var image = ctx.createImageData(w, h);
    image.data.set(HEAPU8.subarray(pixels, pixels + w * h * 4));
    ctx.putImageData(image, x, y);
});
// A toggle: leaves full screen if some element has it, else asks for the whole page. The empty
// catch keeps a refused request from becoming an unhandled promise rejection.
EM_JS(void, zm_request_fullscreen, (), {
    var el = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (el.requestFullscreen) el.requestFullscreen().catch(function() {});
});
// clang-format on

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* loop = static_cast<WebLoop*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that did nothing. With two fingers down and one lifted, the
        // other arrives here unchanged, and without this test it would be released too.
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
            loop->pointerDown(t.identifier, t.clientX, t.clientY);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
            loop->pointerMove(t.identifier, t.clientX, t.clientY);
        else
            loop->pointerUp(t.identifier, t.clientX, t.clientY, type == EMSCRIPTEN_EVENT_TOUCHCANCEL);
    }
    return EM_TRUE;  // no scrolling, no zooming, no mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* loop = static_cast<WebLoop*>(user);
    // Other buttons neither press nor release, so a right click during a left drag does not end
    // it. Moves pass whatever their button field says; pointerMove() drops those made with no
    // press.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
        loop->pointerDown(kMouse, e->clientX, e->clientY);
    else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        loop->pointerMove(kMouse, e->clientX, e->clientY);
    else
        loop->pointerUp(kMouse, e->clientX, e->clientY, false);
    // True stops the browser's own action for the press. Moves and releases come from the whole
    // window and are left to the page.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* user) {
    auto* loop = static_cast<WebLoop*>(user);
    // A held key acts once; otherwise holding F11 would keep switching full screen on and off.
    if (e->repeat) return EM_FALSE;
    if (std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "Backspace") == 0) {
        loop->backKey();
        return EM_TRUE;
    }
    if (std::strcmp(e->key, "p") == 0 || std::strcmp(e->key, "P") == 0 || std::strcmp(e->key, " ") == 0) {
        loop->menuKey();
        return EM_TRUE;
    }
    if (std::strcmp(e->key, "F11") == 0) {
        zm_request_fullscreen();
        return EM_TRUE;
    }
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto* loop = static_cast<WebLoop*>(user);
    if (e->hidden)
        loop->enterBackground();
    else
        loop->enterForeground();
    return EM_FALSE;
}

EM_BOOL onAnimationFrame(double nowMs, void* user) {
    static_cast<WebLoop*>(user)->frame(nowMs);
    // True asks for the next frame; false would end the loop.
    return EM_TRUE;
}

}  // namespace

WebLoop::WebLoop(Application& app) : m_app(app) {
    m_fingerKey.fill(0);
    m_fingerDown.fill(false);
}

WebLoop::~WebLoop() {
    // The renderer was handed to the Director, and m_gl and m_software only point at it. It is
    // taken away only if this loop installed one.
    if (m_gl || m_software) Director::getInstance()->setRenderer(nullptr);
}

void WebLoop::open(bool software) {
    Director* d = Director::getInstance();
    if (!software) {
        EmscriptenWebGLContextAttributes attrs;
        emscripten_webgl_init_context_attributes(&attrs);
        attrs.alpha = EM_FALSE;
        attrs.depth = EM_FALSE;
        attrs.stencil = EM_FALSE;
        attrs.antialias = EM_FALSE;
        attrs.premultipliedAlpha = EM_FALSE;
        attrs.majorVersion = 1;
        EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &attrs);
        // Zero or a negative handle means failure. If any step up to ok() fails, m_gl stays null,
        // which is how draw() knows to use the software renderer.
        if (ctx > 0 && emscripten_webgl_make_context_current(ctx) == EMSCRIPTEN_RESULT_SUCCESS) {
            auto gl = std::make_unique<WebGlRenderer>(d->getWinSize());
            if (gl->ok()) {
                // Taken before the move, which leaves gl empty.
                m_gl = gl.get();
                d->setRenderer(std::move(gl));
                logInfo("renderer webgl");
                return;
            }
        }
        logInfo("this browser offers no WebGL: drawing in software");
    }
    // The software renderer is made at the first frame, for the canvas's size then.
    logInfo("renderer zindlemark software");
}

bool WebLoop::launch() {
    // A second call does not launch again; after a refusal m_launched is still false, so a later
    // call tries once more.
    if (m_launched) return true;
    if (!m_app.applicationDidFinishLaunching()) {
        logError("the game refused to start");
        return false;
    }
    m_launched = true;
    return true;
}

void WebLoop::start() {
    // Touch events keep going to the element where the touch began, so unlike the mouse they need
    // no listener on the window.
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
    // Moves and the release are heard on the whole window, so a drag that leaves the
    // canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    emscripten_request_animation_frame_loop(onAnimationFrame, this);
}

// Holding stops the steps in frame() but not the drawing, and advanceFrames() still works. frame()
// goes on updating m_lastMs meanwhile, so letting go brings no jump in time.
void WebLoop::setHeld(bool held) {
    m_held = held;
    m_stepper.reset();
}

void WebLoop::advanceFrames(uint64_t n) {
    Director* d = Director::getInstance();
    const bool drawing = d->isFrameDrawing();
    d->setFrameDrawing(false);
    for (uint64_t i = 0; i < n; ++i) {
        // Asked before every step, since a step may stop the animation. If that happens in the
        // third of five, m_steps grows by 3, not 5.
        if (m_background || !d->isAnimating()) continue;
        d->mainLoop();
        ++m_steps;
    }
    d->setFrameDrawing(drawing);
}

void WebLoop::enterBackground() {
    if (m_background) return;
    m_background = true;
    // Fingers held while the page went away never come up: they are cancelled.
    for (int i = 0; i < kFingers; ++i) {
        if (!m_fingerDown[static_cast<size_t>(i)]) continue;
        // With the finger freed, a late release of the same touch finds nothing in pointerUp() and
        // is not reported twice.
        m_fingerDown[static_cast<size_t>(i)] = false;
        Director::getInstance()->queueInput({InputType::TouchCancel, i, {}});
    }
    m_app.applicationDidEnterBackground();
}

void WebLoop::enterForeground() {
    if (!m_background) return;
    m_background = false;
    m_stepper.reset();  // time spent away is not game time
    // Makes the next frame() count 0 seconds. Otherwise, after a minute without frames, it would
    // pass 60 seconds to the stepper.
    m_lastMs = -1.0;
    m_app.applicationWillEnterForeground();
}

void WebLoop::frame(double nowMs) {
    const double start = emscripten_get_now();
    // Seconds since the last callback: 1000 ms then 1016 ms gives 0.016. The first frame has
    // nothing to measure from and gives 0.
    const double dt = m_lastMs < 0 ? 0.0 : (nowMs - m_lastMs) / 1000.0;
    m_lastMs = nowMs;
    if (!m_background && !m_held) m_steps += static_cast<uint64_t>(m_stepper.advance(dt));
    draw();
    m_lastWorkMs = emscripten_get_now() - start;
}

void WebLoop::draw() {
    Director* d = Director::getInstance();
    // The drawing buffer follows the canvas's size on the page, in device pixels.
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    // A canvas 800 CSS pixels wide at a ratio of 1.5 gets a buffer 1200 wide. A canvas with no
    // size still gets one pixel.
    const int bw = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int bh = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
    // Setting a canvas's size clears it, even to the same value, so it is done only on a change.
    if (cw != bw || ch != bh) emscripten_set_canvas_element_size(kCanvas, bw, bh);
    if (!m_gl) {
        PixelRect px = letterbox(bw, bh, d->getWinSize());
        // Only a change of the picture's size needs a new renderer; a shift of its position is
        // handled when the pixels are copied.
        if (!m_software || px.w != m_softwareW || px.h != m_softwareH) {
            auto r = std::make_unique<SoftwareRenderer>(px.w, px.h, d->getWinSize());
            r->setThreads(1);  // no threads in this build
            m_software = r.get();
            m_softwareW = px.w;
            m_softwareH = px.h;
            d->setRenderer(std::move(r));
        }
        d->drawScene();
        // Must follow drawScene(), which fills these pixels. The copy reads w * h * 4 bytes, so px
        // has to be the size the renderer was made for.
        zm_canvas_show(m_software->premultipliedPixels().data(), px.w, px.h, px.x, px.y, bw, bh);
    } else {
        d->drawScene();
    }
    ++m_framesDrawn;
}

// The picture's rectangle in CSS pixels, the unit of pointer positions, where draw() uses device
// pixels. At a ratio of 2, a press at 400 lies at 800 in the buffer. No canvas offset enters here,
// so positions are taken as measured from the canvas's corner.
PixelRect WebLoop::cssSurface() const {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    return letterbox(static_cast<int>(std::lround(cssW)), static_cast<int>(std::lround(cssH)),
                     Director::getInstance()->getWinSize());
}

// Finds the finger a key holds, or with make gives it one; -1 if there is none. Say keys 7 and 9
// hold fingers 0 and 1: once 7 lifts, key 12 gets 0 while 9 keeps 1. A freed entry retains its old
// key, so a key counts only while its finger is down.
int WebLoop::fingerFor(long key, bool make) {
    for (int i = 0; i < kFingers; ++i)
        if (m_fingerDown[static_cast<size_t>(i)] && m_fingerKey[static_cast<size_t>(i)] == key) return i;
    if (!make) return -1;
    // The lowest free finger: the first finger down is 0, as the mouse is.
    for (int i = 0; i < kFingers; ++i) {
        if (m_fingerDown[static_cast<size_t>(i)]) continue;
        m_fingerDown[static_cast<size_t>(i)] = true;
        m_fingerKey[static_cast<size_t>(i)] = key;
        return i;
    }
    return -1;
}

void WebLoop::pointerDown(long key, double x, double y) {
    if (m_background) return;
    bool inside = false;
    Vec2 at = areaToDesign(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), cssSurface(),
                           Director::getInstance()->getWinSize(), &inside);
    // A press on a bar beside the game touches nothing, nor do its moves and release.
    if (!inside || fingerFor(key, false) >= 0) return;
    // Taken only after the checks above, so a press on a bar or a repeated press uses up no
    // finger.
    int finger = fingerFor(key, true);
    if (finger < 0) return;  // more fingers than the game follows
    Director::getInstance()->queueInput({InputType::TouchDown, finger, at});
}

void WebLoop::pointerMove(long key, double x, double y) {
    int finger = fingerFor(key, false);
    if (finger < 0) return;
    // Unlike a press, a move is not tested for being inside: a drag that began on the game goes on
    // over the bars.
    Vec2 at = areaToDesign(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), cssSurface(),
                           Director::getInstance()->getWinSize());
    Director::getInstance()->queueInput({InputType::TouchMove, finger, at});
}

void WebLoop::pointerUp(long key, double x, double y, bool cancelled) {
    int finger = fingerFor(key, false);
    if (finger < 0) return;
    // Freed first, but the event below still carries the number; a later press may reuse it.
    m_fingerDown[static_cast<size_t>(finger)] = false;
    Vec2 at = areaToDesign(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), cssSurface(),
                           Director::getInstance()->getWinSize());
    Director::getInstance()->queueInput(
        {cancelled ? InputType::TouchCancel : InputType::TouchUp, finger, at});
}

void WebLoop::backKey() {
    // Finger 0 and the empty position are only fillers: a key takes no finger from the table.
    Director::getInstance()->queueInput({InputType::KeyBack, 0, {}});
}

void WebLoop::menuKey() {
    Director::getInstance()->queueInput({InputType::KeyMenu, 0, {}});
}

}  // namespace engine
