// The software renderer fills a frame in bands on several threads: whatever is drawn, the
// bytes must be the ones a single thread draws, and textures, reads in the middle of a
// frame and a renderer moved or dropped mid-frame must all behave as with one thread.
// Its fast span loops (four pixels at a time, opaque textures, nearest texels on texel
// centres) must likewise draw the bytes of the plain one-pixel loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Texture.h"
#include "support/Affinity.h"

namespace {

using engine::BlendMode;
using engine::Color4B;
using engine::RefPtr;
using engine::SoftwareRenderer;
using engine::Texture;
using engine::Vec2;
using engine::Vertex;

struct Lcg {
    uint32_t s;
    uint32_t next() { return s = s * 1664525u + 1013904223u; }
    float unit() { return static_cast<float>(next() >> 8) / static_cast<float>(1u << 24); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    uint8_t byte() { return static_cast<uint8_t>(next() >> 24); }
    bool chance(float p) { return unit() < p; }
};

// A picture with every kind of texel: opaque, translucent and fully clear ones (or, with
// opaque, only opaque ones).
RefPtr<Texture> makeTexture(int w, int h, uint32_t seed, engine::TextureFilter filter, bool opaque = false) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    Lcg rng{seed};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 255 / w), p[1] = static_cast<uint8_t>(y * 255 / h);
            p[2] = rng.byte();
            const uint32_t kind = rng.next() >> 30;
            p[3] = opaque ? 255 : kind == 0 ? 0 : kind == 1 ? rng.byte() : 255;
        }
    auto tex = RefPtr<Texture>::adopt(
        new Texture(std::move(img), "bands-" + std::to_string(seed) + (opaque ? "-opaque" : "")));
    tex->setFilter(filter);
    return tex;
}

// What a scene asks of the renderer, step by step; the same steps are played to every
// renderer compared.
struct Step {
    enum Kind { Draw, Clip, Read } kind = Draw;
    std::vector<Vertex> vertices;
    int texture = -1;  // index into the scene's textures, -1 solid
    BlendMode blend = BlendMode::Alpha;
    std::optional<engine::Rect> clip;
    float readX = 0, readY = 0;
};

Color4B randomColour(Lcg& rng) {
    const uint8_t a = rng.chance(0.3f) ? 255 : rng.chance(0.1f) ? 0 : rng.byte();
    return {rng.byte(), rng.byte(), rng.byte(), a};
}

// A busy, awkward frame in design units (480 x 800): turned and scaled sprites, loose
// triangles with a colour per corner, slivers, degenerate and far-off triangles, a few
// non-finite ones, clip changes and reads between them.
std::vector<Step> randomScene(uint32_t seed, int textures) {
    Lcg rng{seed};
    std::vector<Step> steps;
    for (int n = 0; n < 700; ++n) {
        Step st;
        st.blend = rng.chance(0.25f) ? BlendMode::Additive : BlendMode::Alpha;
        st.texture = rng.chance(0.7f) ? static_cast<int>(rng.next() % static_cast<uint32_t>(textures)) : -1;
        const float pick = rng.unit();
        if (pick < 0.45f) {  // a sprite: a turned, scaled quad over part of the texture
            Vec2 c{rng.range(-60, 540), rng.range(-60, 860)};
            float angle = rng.range(0, 6.3f), sx = rng.range(2, 160), sy = rng.range(2, 160);
            float u0 = rng.range(0, 0.5f), v0 = rng.range(0, 0.5f), u1 = rng.range(0.5f, 1),
                  v1 = rng.range(0.5f, 1);
            Color4B col = randomColour(rng);
            Vertex q[4];
            const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                float x = corner[k][0] * sx, y = corner[k][1] * sy;
                q[k].pos = {c.x + x * std::cos(angle) - y * std::sin(angle),
                            c.y + x * std::sin(angle) + y * std::cos(angle)};
                q[k].uv = {corner[k][0] < 0 ? u0 : u1, corner[k][1] < 0 ? v1 : v0};
                q[k].color = col;
            }
            st.vertices = {q[0], q[1], q[2], q[0], q[2], q[3]};
        } else if (pick < 0.75f) {  // loose triangles, a colour per corner, sometimes huge
            const float reach = rng.chance(0.1f) ? 3000.f : 300.f;
            Vec2 c{rng.range(-50, 530), rng.range(-50, 850)};
            for (int k = 0; k < 3 * static_cast<int>(1 + rng.next() % 3); ++k) {
                Vertex v;
                v.pos = {c.x + rng.range(-reach, reach), c.y + rng.range(-reach, reach)};
                v.uv = {rng.range(-0.2f, 1.2f), rng.range(-0.2f, 1.2f)};
                v.color = randomColour(rng);
                st.vertices.push_back(v);
            }
        } else if (pick < 0.82f) {  // slivers and degenerate ones: a line, a point, a sub-pixel speck
            Vec2 a{rng.range(0, 480), rng.range(0, 800)}, d{rng.range(-200, 200), rng.range(-200, 200)};
            Color4B col = randomColour(rng);
            const Vec2 shapes[3][3] = {
                {a, a + d, a + d * 2.f}, {a, a, a}, {a, a + Vec2{0.03f, 0}, a + Vec2{0, 0.05f}}};
            const Vec2 sliver[3] = {a, a + d, a + d + Vec2{0.4f, -0.3f}};
            for (const auto& shape : shapes)
                for (const Vec2& p : shape) st.vertices.push_back({p, col, {rng.unit(), rng.unit()}});
            for (const Vec2& p : sliver) st.vertices.push_back({p, col, {rng.unit(), rng.unit()}});
        } else if (pick < 0.86f) {  // off the image, far off, and not a number at all
            const float far = rng.chance(0.5f) ? 1e9f : -700.f;
            const float bad = rng.chance(0.5f) ? std::numeric_limits<float>::quiet_NaN()
                                               : std::numeric_limits<float>::infinity();
            Color4B col = randomColour(rng);
            st.vertices = {
                {{far, 10}, col, {0, 0}},    {{far, 700}, col, {1, 0}},   {{-far, 400}, col, {1, 1}},
                {{-900, -900}, col, {0, 0}}, {{-800, -900}, col, {1, 0}}, {{-850, -800}, col, {0, 1}},
                {{bad, 100}, col, {0, 0}},   {{200, 300}, col, {1, 0}},   {{100, 300}, col, {1, 1}}};
        } else if (pick < 0.93f) {
            st.kind = Step::Clip;
            if (rng.chance(0.75f))
                st.clip = engine::Rect(rng.range(-40, 400), rng.range(-40, 700), rng.range(0, 300),
                                       rng.range(0, 500));
        } else {
            st.kind = Step::Read;
            st.readX = rng.range(0, 480);
            st.readY = rng.range(0, 800);
        }
        steps.push_back(std::move(st));
    }
    return steps;
}

// Plays steps into a frame already begun; what the reads saw goes to `reads`.
void playSteps(SoftwareRenderer& r, const std::vector<Step>& steps,
               const std::vector<RefPtr<Texture>>& textures, std::vector<Color4B>& reads) {
    for (const Step& st : steps) {
        switch (st.kind) {
            case Step::Draw:
                r.drawTriangles(st.vertices.data(), st.vertices.size(),
                                st.texture < 0 ? nullptr : textures[static_cast<size_t>(st.texture)].get(),
                                st.blend);
                break;
            case Step::Clip:
                r.setClipRect(st.clip);
                break;
            case Step::Read:  // fills the frame so far, in the middle of it
                reads.push_back(r.pixelAtDesign(st.readX, st.readY));
                break;
        }
    }
}

// Plays whole frames (the second with a translucent clear, reusing the first's recorded
// list); returns what the mid-frame reads saw.
std::vector<Color4B> play(SoftwareRenderer& r, const std::vector<std::vector<Step>>& frames,
                          const std::vector<RefPtr<Texture>>& textures) {
    std::vector<Color4B> reads;
    const Color4B clears[2] = {{20, 40, 60, 255}, {200, 100, 50, 140}};
    for (size_t f = 0; f < frames.size(); ++f) {
        r.beginFrame(clears[f % 2]);
        playSteps(r, frames[f], textures, reads);
        r.endFrame();
    }
    return reads;
}

// Where two frames differ first, or "" when they are the same bytes.
std::string firstDifference(const SoftwareRenderer& a, const SoftwareRenderer& b) {
    const auto &pa = a.premultipliedPixels(), &pb = b.premultipliedPixels();
    if (pa.size() != pb.size()) return "sizes differ";
    for (size_t i = 0; i < pa.size(); ++i)
        if (pa[i] != pb[i])
            return "pixel " + std::to_string(i % static_cast<size_t>(a.width())) + ", row " +
                   std::to_string(i / static_cast<size_t>(a.width())) + ": " + std::to_string(pa[i]) +
                   " vs " + std::to_string(pb[i]);
    return "";
}

std::vector<RefPtr<Texture>> sceneTextures() {
    return {makeTexture(64, 64, 1, engine::TextureFilter::Linear),
            makeTexture(13, 7, 2, engine::TextureFilter::Nearest),
            makeTexture(128, 32, 3, engine::TextureFilter::Linear),
            makeTexture(5, 5, 4, engine::TextureFilter::Nearest)};
}

TEST(SoftwareBandsTest, EveryPixelIsTheOneASingleThreadDraws) {
    struct Case {
        int width, height;
        unsigned threads;
    };
    // The window's size, the design size, odd sizes whose last band is short, a short
    // wide strip and a tall thin one.
    const Case cases[] = {{553, 922, 8}, {480, 800, 2}, {301, 487, 3}, {640, 37, 5}, {29, 611, 7}};
    const auto textures = sceneTextures();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const uint32_t seed = static_cast<uint32_t>(c.width * 1000 + c.height);
        const std::vector<std::vector<Step>> frames = {randomScene(seed, 4), randomScene(seed + 1, 4)};
        SoftwareRenderer one(c.width, c.height), bands(c.width, c.height);
        one.setThreads(1);
        bands.setThreads(c.threads);
        ASSERT_EQ(one.threadsPerFrame(), 1u);
        ASSERT_GT(bands.threadsPerFrame(), 1u);
        const std::vector<Color4B> readOne = play(one, frames, textures),
                                   readBands = play(bands, frames, textures);
        EXPECT_EQ(one.trianglesThisFrame(), bands.trianglesThisFrame());
        EXPECT_EQ(firstDifference(one, bands), "");
        ASSERT_EQ(readOne.size(), readBands.size());
        for (size_t i = 0; i < readOne.size(); ++i) EXPECT_EQ(readOne[i], readBands[i]) << "read " << i;
        // The scene really covers the image: not a plain clear compared with itself.
        size_t changed = 0;
        for (uint32_t p : one.premultipliedPixels()) changed += p != one.premultipliedPixels()[0];
        EXPECT_GT(changed, one.premultipliedPixels().size() / 4);
    }
}

// Unturned sprites as the boards draw them: at one texel a pixel on texel centres (the
// design size), half a texel off, and scaled up, down and mirrored; opaque and
// translucent textures, with every kind of flat colour (none, a grey opacity, a tint at
// full and at part opacity), alpha and additive, over a translucent sprite or two.
std::vector<Step> unturnedScene(uint32_t seed, int textures, const std::vector<RefPtr<Texture>>& tex) {
    Lcg rng{seed};
    std::vector<Step> steps;
    const Color4B tints[] = {{255, 255, 255, 255},
                             {255, 255, 255, 130},
                             {255, 255, 255, 0},
                             {200, 120, 40, 255},
                             {90, 200, 255, 77}};
    for (int n = 0; n < 400; ++n) {
        Step st;
        st.texture = static_cast<int>(rng.next() % static_cast<uint32_t>(textures));
        st.blend = rng.chance(0.2f) ? BlendMode::Additive : BlendMode::Alpha;
        const Texture& t = *tex[static_cast<size_t>(st.texture)];
        const float tw = static_cast<float>(t.getPixelsWide()), th = static_cast<float>(t.getPixelsHigh());
        // A texel-aligned part of the texture.
        const float tx0 = std::floor(rng.range(0, tw * 0.5f)), ty0 = std::floor(rng.range(0, th * 0.5f));
        const float tx1 = std::floor(rng.range(tx0 + 1, tw)), ty1 = std::floor(rng.range(ty0 + 1, th));
        const int how = static_cast<int>(rng.next() % 4);
        float scale = how == 0   ? 1.f
                      : how == 1 ? rng.range(1.05f, 4.f)
                      : how == 2 ? rng.range(0.2f, 0.95f)
                                 : -1.f;
        Vec2 at{std::floor(rng.range(-20, 470)), std::floor(rng.range(-20, 790))};
        if (rng.chance(0.3f)) at += Vec2{0.5f, 0.5f};  // between pixel corners
        if (how > 0 && rng.chance(0.5f)) at += Vec2{rng.unit(), rng.unit()};
        const float w = (tx1 - tx0) * std::abs(scale), h = (ty1 - ty0) * std::abs(scale);
        float u0 = tx0 / tw, u1 = tx1 / tw;
        if (scale < 0) std::swap(u0, u1);  // mirrored
        const float v0 = ty0 / th, v1 = ty1 / th;
        const Color4B col = tints[rng.next() % 5];
        const Vertex q[4] = {{{at.x, at.y}, col, {u0, v1}},
                             {{at.x + w, at.y}, col, {u1, v1}},
                             {{at.x + w, at.y + h}, col, {u1, v0}},
                             {{at.x, at.y + h}, col, {u0, v0}}};
        st.vertices = {q[0], q[1], q[2], q[0], q[2], q[3]};
        steps.push_back(std::move(st));
        if (rng.chance(0.05f)) {
            Step clip;
            clip.kind = Step::Clip;
            if (rng.chance(0.5f)) clip.clip = engine::Rect(rng.range(0, 200), rng.range(0, 400), 250, 300);
            steps.push_back(std::move(clip));
        }
    }
    return steps;
}

TEST(SoftwareFastPathsTest, EveryPixelIsTheOneThePlainLoopsDraw) {
    struct Case {
        int width, height;
    };
    // The design size (one texel a pixel), the window's size on a display without direct
    // rendering, a full-HD window and an odd one.
    const Case cases[] = {{480, 800}, {553, 922}, {1920, 1080}, {301, 487}};
    std::vector<RefPtr<Texture>> textures = sceneTextures();
    textures.push_back(makeTexture(64, 64, 5, engine::TextureFilter::Linear, true));
    textures.push_back(makeTexture(37, 21, 6, engine::TextureFilter::Nearest, true));
    textures.push_back(makeTexture(200, 120, 7, engine::TextureFilter::Linear, true));
    const int count = static_cast<int>(textures.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const uint32_t seed = static_cast<uint32_t>(c.width * 7 + c.height);
        SoftwareRenderer plain(c.width, c.height), fast(c.width, c.height);
        plain.setPlainSpans(true);
        // The unturned scene over a translucent clear (an empty frame first), the turned one
        // over an opaque clear.
        const std::vector<std::vector<std::vector<Step>>> runs = {{{}, unturnedScene(seed, count, textures)},
                                                                  {randomScene(seed + 1, count)}};
        for (const auto& frames : runs) {
            const std::vector<Color4B> readPlain = play(plain, frames, textures),
                                       readFast = play(fast, frames, textures);
            EXPECT_EQ(firstDifference(plain, fast), "");
            EXPECT_EQ(readPlain, readFast);
            size_t changed = 0;
            for (uint32_t p : fast.premultipliedPixels()) changed += p != fast.premultipliedPixels()[0];
            EXPECT_GT(changed, fast.premultipliedPixels().size() / 8);
        }
    }
}

// The default thread count is the processors the process may run on, not the machine's:
// under `taskset -c 0-1` a frame is filled by two threads, not by one per core.
TEST(SoftwareBandsTest, TheDefaultThreadCountFollowsTheAffinityMask) {
    zmtest::TwoProcessors two;
    if (!two.narrowed()) GTEST_SKIP() << "one processor: nothing to narrow";
    const unsigned usable = SoftwareRenderer::usableProcessors();
    SoftwareRenderer r(553, 922);
    const unsigned threads = r.threadsPerFrame();
    const int all = two.restore();
    EXPECT_EQ(usable, 2u);
    EXPECT_EQ(threads, 2u);
    EXPECT_EQ(SoftwareRenderer::usableProcessors(), static_cast<unsigned>(all));
}

// A texture may go before the frame that drew it is filled (a sprite removed and its
// sheet dropped from the cache between its draw and the screenshot): the frame still
// gets its texels.
TEST(SoftwareBandsTest, ATextureDroppedBeforeTheFrameIsFilledStillShows) {
    const Vertex quad[6] = {
        {{0, 0}, {255, 255, 255, 255}, {0, 1}},     {{480, 0}, {255, 255, 255, 255}, {1, 1}},
        {{480, 800}, {255, 255, 255, 255}, {1, 0}}, {{0, 0}, {255, 255, 255, 255}, {0, 1}},
        {{480, 800}, {255, 255, 255, 255}, {1, 0}}, {{0, 800}, {255, 255, 255, 255}, {0, 0}}};
    SoftwareRenderer expected, late;
    {
        auto tex = makeTexture(40, 30, 9, engine::TextureFilter::Linear);
        expected.beginFrame({0, 0, 0, 255});
        expected.drawTriangles(quad, 6, tex.get(), BlendMode::Alpha);
        expected.endFrame();
        late.beginFrame({0, 0, 0, 255});
        late.drawTriangles(quad, 6, tex.get(), BlendMode::Alpha);
    }
    late.endFrame();
    EXPECT_EQ(firstDifference(expected, late), "");
    EXPECT_NE(late.pixel(240, 400), (Color4B{0, 0, 0, 255}));
}

// Renderers are handed around by value (tests build one and return it), and a program
// may stop mid-frame: a moved renderer fills what it recorded before the move, and one
// dropped with a frame recorded joins its threads and leaves nothing behind.
TEST(SoftwareBandsTest, AMovedRendererFillsWhatItRecordedAndADroppedOneStopsItsThreads) {
    const auto textures = sceneTextures();
    const std::vector<std::vector<Step>> frames = {randomScene(77, 4)};
    SoftwareRenderer one;
    one.setThreads(1);
    play(one, frames, textures);

    SoftwareRenderer first;
    first.setThreads(4);
    first.beginFrame({20, 40, 60, 255});
    std::vector<Color4B> reads;
    playSteps(first, frames[0], textures, reads);
    SoftwareRenderer moved = std::move(first);
    moved.endFrame();
    EXPECT_EQ(firstDifference(one, moved), "");

    for (int i = 0; i < 20; ++i) {
        SoftwareRenderer dropped;
        dropped.setThreads(6);
        dropped.beginFrame({0, 0, 0, 255});
        (void)dropped.pixel(0, 0);  // the threads are started
        playSteps(dropped, {frames[0].begin(), frames[0].begin() + 50}, textures, reads);
    }
}

}  // namespace

namespace {

std::vector<Step> withoutReads(std::vector<Step> steps) {
    std::erase_if(steps, [](const Step& s) { return s.kind == Step::Read; });
    return steps;
}

// A renderer that has drawn other frames before must show exactly what a fresh one draws
// of the same frame, however little of it is filled again: the strips a frame leaves alone
// must be the ones that would come out the same.
TEST(SoftwareBandsTest, AFrameAtRestIsNotFilledAgainAndAChangeRefillsOnlyItsStripsCorrectly) {
    const auto textures = sceneTextures();
    const std::vector<Step> base = withoutReads(randomScene(77, 4));
    // A small change: one triangle of a draw in the middle moved by a pixel.
    std::vector<Step> nudged = base;
    for (Step& s : nudged)
        if (s.kind == Step::Draw && !s.vertices.empty()) {
            for (Vertex& v : s.vertices) v.pos.y += 1.f;
            break;
        }
    std::vector<Step> reclipped = base;
    for (Step& s : reclipped)
        if (s.kind == Step::Clip) {
            s.clip = engine::Rect{100.f, 100.f, 50.f, 50.f};
            break;
        }
    std::vector<Step> lastTextureSwapped = base;
    for (auto it = lastTextureSwapped.rbegin(); it != lastTextureSwapped.rend(); ++it)
        if (it->kind == Step::Draw && it->texture >= 0) {
            it->texture = (it->texture + 1) % 4;
            break;
        }
    struct Frame {
        const char* name;
        const std::vector<Step>* steps;
        Color4B clear;
        bool unchanged;
    };
    const Color4B clear{20, 40, 60, 255};
    const Frame frames[] = {
        {"first", &base, clear, false},
        {"again", &base, clear, true},
        {"nudged", &nudged, clear, false},
        {"nudged again", &nudged, clear, true},
        {"back", &base, clear, false},
        {"another clip", &reclipped, clear, false},
        {"another picture", &lastTextureSwapped, clear, false},
        {"another clear", &lastTextureSwapped, {200, 100, 50, 140}, false},
        {"at rest", &lastTextureSwapped, {200, 100, 50, 140}, true},
    };
    SoftwareRenderer kept(553, 922);
    std::vector<Color4B> reads;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        kept.beginFrame(f.clear);
        playSteps(kept, *f.steps, textures, reads);
        kept.endFrame();
        EXPECT_EQ(kept.frameWasUnchanged(), f.unchanged);
        EXPECT_EQ(kept.rowsFilledLastFrame().empty(), f.unchanged);
        SoftwareRenderer fresh(553, 922);
        fresh.beginFrame(f.clear);
        playSteps(fresh, *f.steps, textures, reads);
        fresh.endFrame();
        EXPECT_EQ(firstDifference(kept, fresh), "");
    }
    // The nudge refilled only a few strips, not the frame.
    kept.beginFrame(clear);
    playSteps(kept, base, textures, reads);
    kept.endFrame();
    kept.beginFrame(clear);
    playSteps(kept, base, textures, reads);
    kept.endFrame();
    kept.beginFrame(clear);
    playSteps(kept, nudged, textures, reads);
    kept.endFrame();
    int rows = 0;
    for (auto [first, end] : kept.rowsFilledLastFrame()) rows += end - first;
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 922);

    // A read in the middle of a frame fills part of it: the next frame is filled whole.
    std::vector<Step> read = base;
    Step look;
    look.kind = Step::Read;
    look.readX = 240.f;
    look.readY = 400.f;
    read.insert(read.begin() + static_cast<long>(read.size() / 2), look);
    kept.beginFrame(clear);
    playSteps(kept, read, textures, reads);
    kept.endFrame();
    EXPECT_FALSE(kept.frameWasUnchanged());
    kept.beginFrame(clear);
    playSteps(kept, base, textures, reads);
    kept.endFrame();
    EXPECT_FALSE(kept.frameWasUnchanged()) << "a frame read half-drawn counted as the whole one";
    SoftwareRenderer fresh(553, 922);
    fresh.beginFrame(clear);
    playSteps(fresh, base, textures, reads);
    fresh.endFrame();
    EXPECT_EQ(firstDifference(kept, fresh), "");
}

}  // namespace

namespace {

// A quad of `size` design units centred at c, turned by angle, its corners' colours given.
Step quad(Vec2 c, float size, float angle, int texture, const Color4B (&corner)[4],
          BlendMode blend = BlendMode::Alpha) {
    Step st;
    st.texture = texture;
    st.blend = blend;
    const float at[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    Vertex q[4];
    for (int k = 0; k < 4; ++k) {
        const float x = at[k][0] * size / 2, y = at[k][1] * size / 2;
        q[k].pos = {c.x + x * std::cos(angle) - y * std::sin(angle),
                    c.y + x * std::sin(angle) + y * std::cos(angle)};
        q[k].uv = {at[k][0] < 0 ? 0.f : 1.f, at[k][1] < 0 ? 1.f : 0.f};
        q[k].color = corner[k];
    }
    st.vertices = {q[0], q[1], q[2], q[0], q[2], q[3]};
    return st;
}

// An idle screen's animations (a pulsing icon, a finger gliding across, a word fading, a
// turning star, an additive glow) over the busy scene, frame after frame, with pauses
// between: the renderer that fills only the boxes that changed must show, at every frame,
// the bytes a renderer drawing the whole frame shows, with its spans cut anywhere (the
// big gradient triangles and wide sprites under the animations are cut at the boxes'
// edges), on the fast loops and on the plain ones.
TEST(SoftwareBandsTest, AnimationsFilledOnlyInTheBoxesTheyChangeShowTheBytesOfAWholeRedraw) {
    const auto textures = sceneTextures();
    const std::vector<Step> base = withoutReads(randomScene(91, 4));
    const Color4B white[4] = {
        {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    const Color4B shaded[4] = {{255, 0, 0, 255}, {0, 255, 0, 200}, {0, 0, 255, 120}, {255, 255, 0, 60}};
    // Frame t's animations; a pause repeats the previous frame's t.
    auto frameAt = [&](int t, bool iconOnly) {
        std::vector<Step> steps(base.begin(), base.begin() + static_cast<long>(base.size() / 2));
        const float pulse = 60.f + 6.f * std::sin(static_cast<float>(t) * 0.3f);
        steps.push_back(quad({240.f, 430.f}, pulse, 0.f, 0, white));
        if (!iconOnly) {
            steps.push_back(quad({100.f + 7.3f * static_cast<float>(t), 250.f}, 40.f, 0.2f, -1, shaded));
            const auto fade = static_cast<uint8_t>(255 - 20 * (t % 12));
            const Color4B faded[4] = {
                {255, 255, 255, fade}, {255, 255, 255, fade}, {255, 255, 255, fade}, {255, 255, 255, fade}};
            steps.push_back(quad({380.f, 600.f}, 90.f, 0.f, 2, faded));
            steps.push_back(quad({120.f, 680.f}, 50.f, 0.17f * static_cast<float>(t), 1, white));
            steps.push_back(quad({300.f, 150.f}, 70.f, 0.f, 3, faded, BlendMode::Additive));
        }
        steps.insert(steps.end(), base.begin() + static_cast<long>(base.size() / 2), base.end());
        return steps;
    };
    const Color4B clear{20, 40, 60, 255};
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain loops" : "fast loops");
        SoftwareRenderer kept(553, 922);
        kept.setPlainSpans(plain);
        std::vector<Color4B> reads;
        const int times[] = {0, 1, 2, 2, 3, 4, 5, 5, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 20, 21};
        for (size_t i = 0; i < std::size(times); ++i) {
            const bool iconOnly = i >= 14;
            SCOPED_TRACE("frame " + std::to_string(i));
            const std::vector<Step> steps = frameAt(times[i], iconOnly);
            kept.beginFrame(clear);
            playSteps(kept, steps, textures, reads);
            kept.endFrame();
            SoftwareRenderer fresh(553, 922);
            fresh.setPlainSpans(plain);
            fresh.beginFrame(clear);
            playSteps(fresh, steps, textures, reads);
            fresh.endFrame();
            ASSERT_EQ(firstDifference(kept, fresh), "");
            const bool same = i > 0 && times[i] == times[i - 1] && iconOnly == (i - 1 >= 14);
            EXPECT_EQ(kept.frameWasUnchanged(), same);
            if (i > 14 && !same) {
                // Only the icon's box (and what was there a frame before) was filled.
                long area = 0;
                for (const engine::PixelRect& r : kept.damageLastFrame()) {
                    EXPECT_LT(r.w, kept.width() / 2) << "a whole strip filled for a small change";
                    area += static_cast<long>(r.w) * r.h;
                }
                EXPECT_GT(area, 0);
                EXPECT_LT(area, 553L * 922L / 20);
            }
        }
    }
}

}  // namespace
