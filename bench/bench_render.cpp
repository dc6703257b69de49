// Rendering cost: 2,000 sprites from one sheet, each turned and scaled, drawn by the
// software backend and by the SDL backend (a window where the display allows one, else
// SDL's dummy driver), as median frame time and its share of the 16.7 ms frame budget.
// The software backend also draws the real game's busiest board of a recorded session
// (bench/sessions/classic-levels-1-3.rec, frame 2,400: level 1 mid-combo, particles and
// a verdict on the board) at 553 x 922, the window size it will fill on a display without
// direct rendering; goal 5 ms. Each software figure comes on one thread (threads:1) and
// on the threads the renderer picks (threads:0), side by side. Beside ours on one thread:
// the same renderer with its fast span loops off (renderer:1, the plain per-pixel loops)
// and SDL's own software renderer (renderer:2) drawing the same scene through the window's
// backend, for the board and for the sprites upright and turned (BM_SpritesBesidePeer).
//
//   bench_render                         run the benchmarks
//   bench_render --screenshot out.png    draw the demo scene headless into a PNG
//   bench_render --show [--seconds S]    open the demo scene in a window (the desktop loop)
//   --sprites N                          sprites in the scene (default 2000)
//   --game-screen                        with --screenshot: the full game screen of the benchmark
//   --assets DIR                         with --screenshot: frames of DIR's Blast.plist and a
//                                        label in each of its fonts (a look at the real assets)
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <stb/stb_easy_font.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/ScriptSession.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameScriptCommands.h"

namespace {

using engine::Color4B;
using engine::Image;
using engine::Vec2;

// Times how long it takes to draw a scene, by walking it into a renderer with visit between
// beginFrame and endFrame and taking the median over many frames. The timed loops never step the
// director, so every iteration draws the same still picture. The scenes use a fruit sheet and a
// font that prepareAssets makes on demand; the benchmarks share them through the engine's caches
// and g_assetDir, and main clears them away at the end. Each benchmark resets the director before
// it builds its scene and again when it has finished with it. The same scene builders serve the
// screenshot and the demo window.
constexpr double kBudgetMs = 1000.0 / 60.0;

// A small deterministic generator: the scene is the same in every run.
struct Lcg {
    // The fixed seed makes each new generator start the same sequence.
    uint32_t s = 12345;
    float next() {
        // Unsigned arithmetic wraps at 2^32, which is the generator's modulus.
        s = s * 1664525u + 1013904223u;
        // Drops the low 8 bits and keeps 24, which a float holds exactly, so the result is at
        // least 0 and stays below 1.
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

// Lays colour c over a pixel whose colour is not premultiplied by its alpha. Coverage outside 0 to
// 1 is clamped, so callers can pass a plain distance to an edge. Half coverage of an opaque colour
// on a clear pixel gives a = 0.5 and oa = 0.5: the colour is stored unchanged and the alpha
// becomes 128.
void blendInto(uint8_t* p, Color4B c, float coverage) {
    float a = std::clamp(coverage, 0.f, 1.f) * static_cast<float>(c.a) / 255.f;
    float da = static_cast<float>(p[3]) / 255.f;
    float oa = a + da * (1.f - a);
    auto ch = [&](uint8_t dst, uint8_t src) {
        // With both source and destination clear, the division below would be 0 / 0.
        if (oa <= 0.f) return uint8_t{0};
        return static_cast<uint8_t>(
            (static_cast<float>(src) * a + static_cast<float>(dst) * da * (1.f - a)) / oa + 0.5f);
    };
    p[0] = ch(p[0], c.r), p[1] = ch(p[1], c.g), p[2] = ch(p[2], c.b);
    p[3] = static_cast<uint8_t>(oa * 255.f + 0.5f);
}

// One sheet of 16 round fruit, 64 x 64 each, in a 256 x 256 texture.
void makeFruitSheet() {
    Image img;
    img.width = img.height = 256;
    img.rgba.assign(256 * 256 * 4, 0);
    const Color4B colours[16] = {
        {230, 40, 40, 255},   {250, 150, 30, 255}, {250, 220, 40, 255},  {120, 200, 50, 255},
        {40, 160, 230, 255},  {150, 70, 200, 255}, {240, 100, 160, 255}, {100, 60, 30, 255},
        {200, 30, 90, 255},   {60, 200, 180, 255}, {255, 255, 255, 255}, {90, 90, 90, 255},
        {250, 190, 120, 255}, {30, 90, 200, 255},  {180, 230, 90, 255},  {240, 60, 20, 255}};
    auto* frames = engine::SpriteFrameCache::getInstance();
    engine::Texture* tex = nullptr;
    for (int i = 0; i < 16; ++i) {
        int ox = (i % 4) * 64, oy = (i / 4) * 64;
        Color4B c = colours[i];
        Color4B rim{static_cast<uint8_t>(c.r * 0.6f), static_cast<uint8_t>(c.g * 0.6f),
                    static_cast<uint8_t>(c.b * 0.6f), 255};
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Measured from the pixel's centre to the middle of its cell, which keeps the
                // circle symmetric.
                float dx = static_cast<float>(x) + 0.5f - 32.f, dy = static_cast<float>(y) + 0.5f - 32.f;
                float d = std::sqrt(dx * dx + dy * dy);
                uint8_t* p = img.pixel(ox + x, oy + y);
                // The coverage falls from 1 to 0 between radius 28 and 29, a soft edge one pixel
                // wide. The outer radius of 29 leaves 3 clear pixels to the cell's border, which
                // keeps neighbouring fruit apart when a sprite is scaled or turned.
                blendInto(p, rim, 29.f - d);
                // Painted over the rim, so the darker colour stays visible as a ring about 3
                // pixels wide.
                blendInto(p, c, 26.f - d);
                // The highlight's centre lies 9 pixels left of the fruit's centre and 10 rows
                // before it.
                float hx = dx + 9.f, hy = dy + 10.f;
                blendInto(p, {255, 255, 255, 170}, 7.f - std::sqrt(hx * hx + hy * hy));
            }
    }
    // The image is moved into the cache, so all the drawing has to be done by now. The frames
    // below are rectangles in this one texture, and their names are the ones the scene builders
    // look up.
    tex = engine::TextureCache::getInstance()->addImage(std::move(img), "bench/fruits.png");
    for (int i = 0; i < 16; ++i)
        frames->addSpriteFrame(
            engine::SpriteFrame::create(tex, engine::Rect(static_cast<float>((i % 4) * 64),
                                                          static_cast<float>((i / 4) * 64), 64, 64)),
            "fruit_" + std::to_string(i) + ".png");
}

// A bitmap font from stb_easy_font's segment glyphs, written as a .fnt + PNG so the label
// goes through the real loader.
bool writeDemoFont(const std::string& dir) {
    // The 95 printable characters fill 6 rows of 16 cells, 144 of the picture's 160 rows. 'A' (65)
    // is index 33, so its cell starts at x = 16, y = 48. These sizes must agree with scaleW and
    // scaleH in the text below.
    const int cellW = 16, cellH = 24, perRow = 16;
    Image img;
    img.width = 256;
    img.height = 160;
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    std::string fnt =
        "info face=\"easy\" size=24\ncommon lineHeight=24 base=18 scaleW=256 scaleH=160 pages=1\n"
        "page id=0 file=\"demo.png\"\n";
    std::vector<char> buf(20000);
    for (int ch = 32; ch < 127; ++ch) {
        int idx = ch - 32, cx = (idx % perRow) * cellW, cy = (idx / perRow) * cellH;
        char text[2] = {static_cast<char>(ch), 0};
        int quads = stb_easy_font_print(0, 0, text, nullptr, buf.data(), static_cast<int>(buf.size()));
        for (int q = 0; q < quads; ++q) {
            // stb_easy_font writes four vertices of 16 bytes for each quad: three floats and a
            // colour. The first and third vertices are opposite corners, which is enough for an
            // upright rectangle.
            const float* v = reinterpret_cast<const float*>(buf.data() + q * 4 * 16);
            float x0 = v[0], y0 = v[1], x1 = v[2 * 4], y1 = v[2 * 4 + 1];
            // Glyphs are drawn at twice their size; the advance further down is doubled to match.
            for (int y = static_cast<int>(std::min(y0, y1) * 2); y < static_cast<int>(std::max(y0, y1) * 2);
                 ++y)
                for (int x = static_cast<int>(std::min(x0, x1) * 2);
                     x < static_cast<int>(std::max(x0, x1) * 2); ++x) {
                    int px = cx + x + 1, py = cy + y + 2;
                    // Clips to the glyph's own cell, so that no stroke shows up in a neighbour's.
                    if (px < cx || px >= cx + cellW || py < cy || py >= cy + cellH) continue;
                    uint8_t* p = img.pixel(px, py);
                    // Opaque white, so that a label's colour can tint it.
                    p[0] = p[1] = p[2] = p[3] = 255;
                }
        }
        int adv = stb_easy_font_width(text) * 2;
        fnt += "char id=" + std::to_string(ch) + " x=" + std::to_string(cx) + " y=" + std::to_string(cy) +
               " width=" + std::to_string(cellW) + " height=" + std::to_string(cellH) +
               " xoffset=0 yoffset=0 xadvance=" + std::to_string(adv) + " page=0\n";
    }
    // One pair, A then V, which the demo title contains, so kerning is exercised as well.
    fnt += "kerning first=65 second=86 amount=-2\n";
    std::string error;
    // The picture comes first: if it cannot be written, no .fnt is left behind that names a
    // missing page.
    if (!engine::writePngFile(dir + "/demo.png", img, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::ofstream(dir + "/demo.fnt") << fnt;
    return true;
}

// Empty until prepareAssets has made the directory. The screenshot benchmark also writes its
// picture there, and main deletes the directory last.
std::string g_assetDir;

// Has two independent parts. The sheet is looked up on every call, because BM_SdlBackend empties
// the caches when it ends; the font files and the search root are set up once per process.
void prepareAssets() {
    // A run that emptied the caches gets its sheet back.
    if (!engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("fruit_0.png")) makeFruitSheet();
    if (!g_assetDir.empty()) return;
    // The process id keeps two runs at the same time out of each other's files.
    g_assetDir =
        (std::filesystem::temp_directory_path() / ("zm-bench-render-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(g_assetDir);
    writeDemoFont(g_assetDir);
    // Lets the label below find demo.fnt by its bare name.
    engine::FileUtils::getInstance().addSearchRoot(g_assetDir);
}

// Does not own the sprite: the pointer is good only while the scene keeps it. The speed is in
// degrees per second, from -120 up to 120 as buildScene draws it.
struct SpinningSprite {
    engine::Sprite* sprite;
    float speed;
};

// The scene: a background, `count` turned and scaled fruit, and (for the demo) a title,
// a polygon and an additive glow.
engine::Scene* buildScene(int count, bool decorations, std::vector<SpinningSprite>* spinners) {
    prepareAssets();
    auto* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({24, 40, 70, 255}), -10);
    Lcg rng;
    for (int i = 0; i < count; ++i) {
        auto* s = engine::Sprite::createWithSpriteFrameName("fruit_" + std::to_string(i % 16) + ".png");
        // Without the sheet's frames the scene simply gets no more fruit.
        if (!s) break;
        s->setPosition(20.f + rng.next() * 440.f, 20.f + rng.next() * 700.f);
        s->setRotation(rng.next() * 360.f);
        s->setScale(0.35f + rng.next() * 0.5f);
        // The fruit take layers 0 to 2, above the background at -10 and below the decorations at 5
        // to 7.
        scene->addChild(s, i % 3);
        // This takes one more number from the generator for each sprite, so with spinners the
        // layout differs from the second sprite on.
        if (spinners) spinners->push_back({s, (rng.next() - 0.5f) * 240.f});
    }
    if (decorations) {
        // Fruit 10 is the white one, so the tint set below gives the glow its colour.
        auto* glow = engine::Sprite::createWithSpriteFrameName("fruit_10.png");
        glow->setPosition(240, 400);
        glow->setScale(3.f);
        glow->setColor({255, 200, 80});
        glow->setOpacity(110);
        glow->setBlendAdditive(true);
        scene->addChild(glow, 5);
        auto* star = engine::DrawNode::create();
        std::vector<Vec2> pts;
        // Ten points, 36 degrees apart, alternate between radius 70 and 30 and make a star with
        // five tips. The first is at 90 degrees, so it lands at (240, 470).
        for (int k = 0; k < 10; ++k) {
            float r = k % 2 ? 30.f : 70.f,
                  a = engine::kPi * 2.f * static_cast<float>(k) / 10.f + engine::kPi / 2.f;
            pts.push_back(Vec2{240, 400} + Vec2::forAngle(a) * r);
        }
        star->drawPolygon(pts.data(), pts.size(), {1.f, 0.85f, 0.2f, 1.f}, 4.f, {0.6f, 0.2f, 0.f, 1.f});
        scene->addChild(star, 6);
        // If the font could not be loaded, the scene goes without its title.
        if (auto* title = engine::LabelBMFont::create("ZINDLEMARK\nAV fruit 2026", "demo.fnt",
                                                      engine::TextHAlignment::Center)) {
            title->setPosition(240, 750);
            title->setScale(1.5f);
            title->setColor({255, 230, 120});
            scene->addChild(title, 7);
        }
    }
    return scene;
}

// Sorts its own copy, so the caller's list keeps its order. With an even count it takes the upper
// of the two middle values: 1, 2, 3, 4 gives 3. No samples give 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Set by --sprites before any scene is built.
int g_sprites = 2000;

// A median of 4.17 ms is 25 percent of the budget of 16.67 ms. The sprite counter is the number
// asked for.
void report(benchmark::State& state, const std::vector<double>& frameMs) {
    double med = median(frameMs);
    state.counters["median_ms"] = med;
    state.counters["budget_pct"] = 100.0 * med / kBudgetMs;
    state.counters["sprites"] = g_sprites;
}

// Our renderer or its peer, SDL's own software renderer (SDL_CreateSoftwareRenderer on a
// surface, through the window's SdlRenderer): what draws the scenes below.
enum Peer : int64_t { Ours = 0, OursPlain = 1, SdlSoftware = 2 };

const char* peerName(int64_t peer) {
    return peer == Ours ? "ours" : peer == OursPlain ? "ours, plain loops" : "SDL software";
}

// An SDL software renderer drawing into a surface of its own.
struct SdlSoftwareTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SdlSoftwareTarget(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SdlSoftwareTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SdlSoftwareTarget(const SdlSoftwareTarget&) = delete;
    SdlSoftwareTarget& operator=(const SdlSoftwareTarget&) = delete;
};

// Draws `scene` every iteration into a w x h picture with the chosen renderer; the median
// frame and, for ours, the share of it spent filling pixels (after the walk and the
// triangles' set-up). false (the state skipped) when the renderer could not be made.
bool drawFrames(benchmark::State& state, engine::Scene* scene, int w, int h, int64_t peer, unsigned threads) {
    const engine::Size design = engine::Director::getInstance()->getWinSize();
    std::vector<double> ms, fillMs;
    size_t triangles = 0;
    if (peer == SdlSoftware) {
        SdlSoftwareTarget target(w, h);
        if (!target.renderer) {
            state.SkipWithError((std::string("no SDL software renderer: ") + SDL_GetError()).c_str());
            return false;
        }
        {
            engine::SdlRenderer r(target.renderer, design);
            for (auto _ : state) {
                auto t0 = std::chrono::steady_clock::now();
                r.beginFrame({0, 0, 0, 255});
                scene->visit(r, engine::AffineTransform::identity(), 255, false);
                r.endFrame();
                SDL_RenderFlush(target.renderer);  // SDL queues its draws until then
                ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                triangles = r.trianglesThisFrame();
            }
        }
        state.counters["threads"] = 1;
    } else {
        engine::SoftwareRenderer r(w, h, design);
        r.setThreads(threads);
        r.setPlainSpans(peer == OursPlain);
        // The clear alternates, so every frame is filled whole as during play (a frame at
        // rest is not filled again at all).
        uint8_t shade = 0;
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            shade ^= 1;
            r.beginFrame({0, 0, shade, 255});
            scene->visit(r, engine::AffineTransform::identity(), 255, false);
            auto t1 = std::chrono::steady_clock::now();
            r.endFrame();
            auto t2 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            fillMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            triangles = r.trianglesThisFrame();
        }
        state.counters["fill_ms"] = median(fillMs);
        state.counters["threads"] = r.threadsPerFrame();
    }
    state.counters["median_ms"] = median(ms);
    state.counters["budget_pct"] = 100.0 * median(ms) / kBudgetMs;
    state.counters["late"] =
        static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double f) { return f > kBudgetMs; }));
    state.counters["frames"] = static_cast<double>(ms.size());
    state.counters["triangles"] = static_cast<double>(triangles);
    state.SetLabel(peerName(peer));
    return triangles > 0;
}

void BM_SoftwareBackend(benchmark::State& state) {
    engine::Director::reset();
    auto* scene = buildScene(g_sprites, false, nullptr);
    engine::Director::getInstance()->runWithScene(scene);
    drawFrames(state, scene, 480, 800, Ours, static_cast<unsigned>(state.range(0)));
    state.counters["sprites"] = g_sprites;
    engine::Director::reset();
}

// The same sprites turned (as the scene above) or all upright, on one thread, by our
// renderer, by it with its plain loops and by SDL's software renderer, side by side.
void BM_SpritesBesidePeer(benchmark::State& state) {
    engine::Director::reset();
    auto* scene = buildScene(g_sprites, false, nullptr);
    if (state.range(1) == 0)
        for (engine::Node* child : scene->getChildren()) child->setRotation(0);
    engine::Director::getInstance()->runWithScene(scene);
    drawFrames(state, scene, 480, 800, state.range(0), 1);
    state.counters["sprites"] = g_sprites;
    engine::Director::reset();
    engine::TextureCache::getInstance()->removeAllTextures();  // SDL's copies go with them
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
}

// The game's own session, replayed headless to its busy frame; then the benchmark's loop
// draws the scene as it stands, as a window would every frame.
class DrawBoardAfterRun : public zm::app::GameScriptExtensions {
public:
    DrawBoardAfterRun(benchmark::State& state, int64_t peer, unsigned threads, int w, int h)
        : m_state(state), m_peer(peer), m_threads(threads), m_w(w), m_h(h) {}
    void afterRun() override {
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
            m_drew = drawFrames(m_state, scene, m_w, m_h, m_peer, m_threads);
        GameScriptExtensions::afterRun();
    }
    bool drew() const { return m_drew; }

private:
    benchmark::State& m_state;
    int64_t m_peer;
    unsigned m_threads;
    int m_w, m_h;
    bool m_drew = false;
};

void BM_SoftwareGameBoard(benchmark::State& state) {
    engine::Director::reset();
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("zm-bench-render-board-" + std::to_string(::getpid())))
            .string();
    zm::AppDelegate app;
    // A window on a 1920 x 1080 display shows the game on its 648 x 1080 middle.
    const bool fullHd = state.range(2) != 0;
    DrawBoardAfterRun draw(state, state.range(1), static_cast<unsigned>(state.range(0)), fullHd ? 648 : 553,
                           fullHd ? 1080 : 922);
    engine::ScriptSessionOptions o;
    o.dataDir = dir;
    o.frames = 2400;
    o.replay = ZM_SOURCE_DIR "/bench/sessions/classic-levels-1-3.rec";
    engine::ScriptSessionResult result = engine::runScriptSessionCaptured(app, o, &draw);
    engine::setLogSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!draw.drew()) state.SkipWithError(("the session did not run: " + result.err).c_str());
    engine::Director::reset();
}

void BM_SdlBackend(benchmark::State& state) {
    // Must come before the renderer is created, as SDL reads the hint then. With vsync on,
    // presenting would wait for the display and the median would show its refresh rate.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError((std::string("no SDL video: ") + SDL_GetError()).c_str());
        return;
    }
    SDL_Window* win =
        SDL_CreateWindow("bench_render", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 800, 0);
    SDL_Renderer* sdl = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    // Falls back to SDL's own software renderer where no accelerated one can be had; the label at
    // the end tells which of them was timed.
    if (win && !sdl) sdl = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    // Reached with or without a window, so only what was really created is taken down.
    if (!sdl) {
        state.SkipWithError((std::string("no SDL renderer: ") + SDL_GetError()).c_str());
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    engine::Director::reset();
    auto* scene = buildScene(g_sprites, false, nullptr);
    engine::Director::getInstance()->runWithScene(scene);
    std::vector<double> ms, submitMs;
    size_t calls = 0;
    {
        // Lives in its own block so that it is destroyed before the SDL renderer it draws with.
        engine::SdlRenderer r(sdl);
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            r.beginFrame({0, 0, 0, 255});
            scene->visit(r, engine::AffineTransform::identity(), 255, false);
            r.endFrame();
            // Taken before the present, so submit_ms leaves out the time SDL spends showing the
            // frame, while median_ms includes it.
            auto t1 = std::chrono::steady_clock::now();
            SDL_RenderPresent(sdl);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            // Our side of the frame: the scene walk, the vertices and the geometry calls.
            submitMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            calls = r.drawCallsThisFrame();
        }
    }
    report(state, ms);
    state.counters["submit_ms"] = median(submitMs);
    state.counters["draw_calls"] = static_cast<double>(calls);
    // Video driver and renderer together, such as "dummy/software", because times from different
    // pairs cannot be compared.
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?") + "/" +
                   info.name);
    engine::Director::reset();
    engine::TextureCache::getInstance()->removeAllTextures();  // the next run uploads afresh
    // The frames point into the textures just dropped, so they go as well. Their absence is what
    // makes prepareAssets draw the sheet again for the next benchmark.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    // Destroyed after everything that was uploaded to it, and before its window.
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A full game screen as a headless screenshot makes it: a full-screen background
// picture, a board of 56 fruit, a title and a star, drawn and written as PNG.
engine::Scene* buildGameScreen() {
    prepareAssets();
    // The picture is made once and found by its key afterwards, until the texture cache is
    // emptied.
    if (!engine::TextureCache::getInstance()->getTextureForKey("bench/background.png")) {
        Image bg;
        bg.width = 480;
        bg.height = 800;
        bg.rgba.resize(480 * 800 * 4);
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 480; ++x) {
                uint8_t* p = bg.pixel(x, y);
                // The ranges fit a byte without wrapping: red 30 to 129, green 60 to 139, blue 120
                // to 159. The blue pattern changes from pixel to pixel, so the PNG encoder does
                // not get a flat area.
                p[0] = static_cast<uint8_t>(30 + y / 8), p[1] = static_cast<uint8_t>(60 + x / 6);
                p[2] = static_cast<uint8_t>(120 + (x ^ y) % 40), p[3] = 255;
            }
        engine::TextureCache::getInstance()->addImage(std::move(bg), "bench/background.png");
    }
    // No random fruit, just the colour layer, glow, star and title. The picture then goes in at
    // -5, between the colour layer and the board.
    auto* scene = buildScene(0, true, nullptr);
    auto* bg = engine::Sprite::createWithTexture(
        engine::TextureCache::getInstance()->getTextureForKey("bench/background.png"));
    bg->setPosition(240, 400);
    scene->addChild(bg, -5);
    for (int i = 0; i < 56; ++i) {
        auto* s = engine::Sprite::createWithSpriteFrameName("fruit_" + std::to_string(i % 16) + ".png");
        // Eight rows of seven, 65 apart: fruit 8 is at (110, 225) and the last one at (435, 615).
        s->setPosition(45.f + static_cast<float>(i % 7) * 65.f, 160.f + static_cast<float>(i / 7) * 65.f);
        scene->addChild(s, 1);
    }
    return scene;
}

void BM_HeadlessScreenshot(benchmark::State& state) {
    engine::Director::reset();
    auto* scene = buildGameScreen();
    engine::Director::getInstance()->runWithScene(scene);
    // g_assetDir is set by the time buildGameScreen has returned, so this line cannot move above
    // it. Every iteration overwrites the same file.
    std::string path = g_assetDir + "/bench-shot.png";
    std::vector<double> ms, drawMs;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine::SoftwareRenderer r;  // a new one per shot, as the screenshot command makes
        r.setThreads(static_cast<unsigned>(state.range(0)));
        r.beginFrame({0, 0, 0, 255});
        scene->visit(r, engine::AffineTransform::identity(), 255, false);
        r.endFrame();  // the pixels are filled here
        auto t1 = std::chrono::steady_clock::now();
        std::string error;
        if (!r.writePng(path, error)) state.SkipWithError(error.c_str());
        auto t2 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        drawMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    state.counters["median_ms"] = median(ms);
    state.counters["draw_ms"] = median(drawMs);
    // A difference of two medians, not a median of differences, so it is only close to the time of
    // a typical encoding.
    state.counters["png_ms"] = median(ms) - median(drawMs);
    engine::Director::reset();
}

BENCHMARK(BM_SoftwareBackend)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
// Args: threads (0: as the renderer picks from the processors it may use), renderer
// (Peer; SDL's draws on one thread), fullhd (the surface of a full-HD window, 1,200 frames:
// `late` counts those over 16.7 ms; run under `taskset -c 0-1` for a two-core machine).
BENCHMARK(BM_SoftwareGameBoard)
    ->ArgNames({"threads", "renderer", "fullhd"})
    ->Args({1, Ours, 0})
    ->Args({1, OursPlain, 0})
    ->Args({1, SdlSoftware, 0})
    ->Args({0, Ours, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_SoftwareGameBoard)
    ->ArgNames({"threads", "renderer", "fullhd"})
    ->Args({0, Ours, 1})
    ->Args({0, OursPlain, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1200);
// Args: renderer (Peer), turned (0: every sprite upright).
BENCHMARK(BM_SpritesBesidePeer)
    ->ArgNames({"renderer", "turned"})
    ->ArgsProduct({{Ours, OursPlain, SdlSoftware}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_SdlBackend)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HeadlessScreenshot)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Says what the window's input did, so a person trying the window can see it.
class DemoInput : public engine::Layer {
public:
    // The handlers stay silent until touch and keypad input are switched on, which DemoApp does.
    static DemoInput* create() { return engine::makeAutoreleased<DemoInput>(); }
    void onTouchesBegan(const std::vector<engine::Touch*>& t) override { say("touch began", t); }
    void onTouchesMoved(const std::vector<engine::Touch*>& t) override { say("touch moved", t); }
    void onTouchesEnded(const std::vector<engine::Touch*>& t) override { say("touch ended", t); }
    void onTouchesCancelled(const std::vector<engine::Touch*>& t) override { say("touch cancelled", t); }
    void onKeyBackClicked() override {
        std::printf("back key\n");
        std::fflush(stdout);
    }

private:
    // Prints the first touch of the event and leaves out the others. The flush makes the line
    // appear at once even when the output goes to a pipe.
    static void say(const char* what, const std::vector<engine::Touch*>& t) {
        if (t.empty()) return;
        std::printf("%s id %d at %.1f, %.1f\n", what, t[0]->getID(), t[0]->getLocation().x,
                    t[0]->getLocation().y);
        std::fflush(stdout);
    }
};

// The demo scene as an application, for the window.
class DemoApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        // Fills m_spinners with pointers to sprites in this scene, for the scheduled step below.
        auto* scene = buildScene(g_sprites, true, &m_spinners);
        auto* input = DemoInput::create();
        input->setTouchEnabled(true);
        input->setKeypadEnabled(true);
        scene->addChild(input, 100);
        // The callback holds this, so the application has to outlive the last step of the scene.
        scene->schedule(
            [this](float dt) {
                // Scaled by the step's length, so the speed does not depend on the frame rate: 90
                // degrees a second over 1/60 s turns a sprite by 1.5 degrees.
                for (auto& s : m_spinners) s.sprite->setRotation(s.sprite->getRotation() + s.speed * dt);
            },
            "spin");
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    // Stops the director's animation, and the foreground handler starts it again. Both print the
    // step count, so comparing the two lines shows whether steps ran in between.
    void applicationDidEnterBackground() override {
        std::printf("background at step %llu\n",
                    static_cast<unsigned long long>(engine::Director::getInstance()->getTotalFrames()));
        std::fflush(stdout);
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        std::printf("foreground at step %llu\n",
                    static_cast<unsigned long long>(engine::Director::getInstance()->getTotalFrames()));
        std::fflush(stdout);
        engine::Director::getInstance()->startAnimation();
    }

private:
    std::vector<SpinningSprite> m_spinners;
};

}  // namespace

// Picks one of three modes: a screenshot wins over the window, and without either the benchmarks
// run. All three end in the same teardown.
int main(int argc, char** argv) {
    std::string screenshot;
    bool show = false;
    bool gameScreen = false;
    std::string assetDir;
    double seconds = -1;
    // Collects the arguments not handled here for the benchmark library, which expects the program
    // name first. An option that lacks its value at the end of the line lands here too.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else if (a == "--show")
            show = true;
        else if (a == "--game-screen")
            gameScreen = true;
        else if (a == "--assets" && i + 1 < argc)
            assetDir = argv[++i];
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (a == "--sprites" && i + 1 < argc)
            g_sprites = std::max(0, std::atoi(argv[++i]));
        else
            rest.push_back(argv[i]);
    }
    int code = 0;
    if (!screenshot.empty()) {
        engine::Scene* scene = nullptr;
        if (!assetDir.empty()) {
            // Makes the given directory a search root, so the sheet and fonts below are found by
            // bare name.
            engine::FileUtils::getInstance().setSearchRoots("", assetDir, "");
            scene = engine::Scene::create();
            scene->addChild(engine::LayerColor::create({70, 70, 90, 255}), -1);
            if (engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Blast.plist")) {
                // The plist is read a second time as plain text, just to learn the frame names in
                // it.
                std::ifstream in(assetDir + "/Blast.plist");
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                int n = 0;
                // At most 48 sprites, 8 across and 6 down, the lowest row at y = 460, which leaves
                // the space from 380 down to the labels.
                for (size_t at = 0; (at = text.find("<key>", at + 1)) != std::string::npos && n < 48;) {
                    // Cuts out what stands between the tags; the 5 is the length of the opening
                    // one.
                    std::string key = text.substr(at + 5, text.find("</key>", at) - at - 5);
                    // The length test comes first, because size() - 4 would wrap around for a
                    // shorter key.
                    if (key.size() < 5 || key.substr(key.size() - 4) != ".png") continue;
                    // A key that names no frame is skipped without counting, so the grid has no
                    // gaps.
                    if (auto* s = engine::Sprite::createWithSpriteFrameName(key)) {
                        // Shrinks by the longer side and never enlarges: a 112 x 40 frame is
                        // halved, a 30 x 30 one keeps its size.
                        float fit = 56.f / std::max(s->getContentSize().width, s->getContentSize().height);
                        s->setScale(std::min(1.f, fit));
                        s->setPosition(40.f + static_cast<float>(n % 8) * 57.f,
                                       760.f - static_cast<float>(n / 8) * 60.f);
                        scene->addChild(s);
                        ++n;
                    }
                }
            }
            float y = 380;
            for (const auto& e : std::filesystem::directory_iterator(assetDir)) {
                // Labels go down from 380 in steps of 36 and the last fits at y = 20, so fonts
                // after the eleventh are left out.
                if (e.path().extension() != ".fnt" || y < 20) continue;
                if (auto* l = engine::LabelBMFont::create("0123456789 +x/%", e.path().filename().string())) {
                    l->setAnchorPoint({0, 0.5f});
                    l->setPosition(10, y);
                    // A height of at most 30 keeps a label within its step of 36.
                    l->setScale(std::min(1.f, 30.f / l->getContentSize().height));
                    scene->addChild(l);
                    y -= 36;
                }
            }
        } else {
            scene = gameScreen ? buildGameScreen() : buildScene(g_sprites, true, nullptr);
        }
        engine::Director::getInstance()->runWithScene(scene);
        auto t0 = std::chrono::steady_clock::now();
        engine::SoftwareRenderer r;
        r.beginFrame({0, 0, 0, 255});
        scene->visit(r, engine::AffineTransform::identity(), 255, false);
        std::string error;
        if (!r.writePng(screenshot, error)) {
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
            code = 1;
        }
        std::printf("wrote %s in %.1f ms\n", screenshot.c_str(),
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    } else if (show) {
        DemoApp app;
        engine::DesktopConfig config;
        config.title = "Zindlemark render demo";
        // Sixty steps a second, so 2.5 seconds are 150 steps. Without a positive value the loop
        // keeps the limit it has by default.
        if (seconds > 0) config.maxSteps = static_cast<long>(seconds * 60.0);
        engine::DesktopLoop loop(app, config);
        code = loop.run();
    } else {
        int n = static_cast<int>(rest.size());
        // Takes out the flags the library knows and lowers n to match.
        benchmark::Initialize(&n, rest.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    // The scene goes before the textures its sprites use.
    engine::Director::reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    // Still empty if no generated scene was built, as with --assets.
    if (!g_assetDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_assetDir, ec);
    }
    return code;
}
