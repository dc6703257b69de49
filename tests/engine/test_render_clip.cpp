// Clipping rectangles: a node drawn only inside a rectangle of its parent's space, nested
// rectangles, the edges by pixel centres, and the same cut in the software, SDL and null
// backends.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Sprite.h"
#include "test_render_support.h"

namespace {

using engine::Rect;
using engine::Vec2;
using namespace media_test;

// Draws white sprites cut by clip rectangles and probes what is left of them. whiteScreen() builds
// a parent with a screen-filling sprite, a test puts a rectangle on either node, and render() runs
// the pair as a scene and hands back the software renderer, where white means drawn and black
// means cut away. One test skips pixels and has its nodes log the renderer's current rectangle as
// they draw. The SDL fixture reuses the same helper at a quarter of the size and compares its
// picture with the software one pixel by pixel.
class ClipTest : public MediaFixture {
protected:
    // A white sprite covering the whole design area, under a plain parent node.
    engine::Node* whiteScreen(engine::Node** sprite = nullptr) {
        // The fixture object and its temporary directory are new for each test, so the flag saves
        // rewriting the picture within one test only.
        if (!m_white) {
            writePng("white.png", solidImage(480, 800, kWhite));
            m_white = true;
        }
        engine::Node* parent = engine::Node::create();
        engine::Sprite* s = engine::Sprite::create("white.png");
        // With the bottom-left corner at the parent's origin, the 480 x 800 picture spans the
        // whole design area, so a black probe can only come from a clip or a moved parent.
        s->setAnchorPoint({0, 0});
        parent->addChild(s);
        if (sprite) *sprite = s;
        return parent;
    }
    bool m_white = false;
};

TEST_F(ClipTest, ANodeDrawsOnlyInsideItsRectangleInTheParentsSpace) {
    struct Case {
        const char* name;
        Vec2 parentPos;
        std::optional<Rect> parentClip;  // in the scene's space
        std::optional<Rect> childClip;   // in the parent's space
        // Probes are in design units, y upwards, and sit half a unit either side of an edge where
        // the exact cut matters.
        std::vector<Vec2> white;
        std::vector<Vec2> black;
    };
    // In the moved case x 100 .. 150 becomes 110 .. 160, so 110.5 and 159.5 are white while 109.5
    // and 160.5 are black. In the nested case 0 .. 130 and 100 .. 150 leave 100 .. 130, so 129.5
    // is the last white column.
    const Case cases[] = {
        // Pixel centres decide: x 100 .. 149 is the pixel columns 100 .. 149.
        {"a plain rectangle",
         {0, 0},
         std::nullopt,
         Rect(100, 200, 50, 60),
         {{100.5f, 200.5f}, {149.5f, 259.5f}, {120, 230}},
         {{99.5f, 230}, {150.5f, 230}, {120, 199.5f}, {120, 260.5f}, {10, 10}}},
        {"moves with its parent",
         {10, 20},
         std::nullopt,
         Rect(100, 200, 50, 60),
         {{110.5f, 220.5f}, {159.5f, 279.5f}},
         {{109.5f, 240}, {160.5f, 240}, {130, 219.5f}, {130, 280.5f}}},
        {"within the parent's rectangle, only where both allow",
         {0, 0},
         Rect(0, 0, 130, 800),
         Rect(100, 200, 50, 60),
         {{100.5f, 230}, {129.5f, 230}},
         {{130.5f, 230}, {140, 230}, {99.5f, 230}}},
        {"an empty rectangle shows nothing",
         {0, 0},
         std::nullopt,
         Rect(100, 200, 0, 60),
         {},
         {{100.5f, 230}, {99.5f, 230}, {240, 400}}},
        {"no rectangle draws everywhere",
         {0, 0},
         std::nullopt,
         std::nullopt,
         {{0.5f, 0.5f}, {479.5f, 799.5f}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* sprite = nullptr;
        engine::Node* parent = whiteScreen(&sprite);
        parent->setPosition(c.parentPos);
        parent->setClipRect(c.parentClip);
        sprite->setClipRect(c.childClip);
        engine::SoftwareRenderer r = render(parent);
        for (Vec2 p : c.white) EXPECT_EQ(r.pixelAtDesign(p.x, p.y), kWhite) << p.x << "," << p.y;
        for (Vec2 p : c.black) EXPECT_EQ(r.pixelAtDesign(p.x, p.y), kBlack) << p.x << "," << p.y;
        EXPECT_EQ(r.clipRect(), std::nullopt) << "the rectangle outlived its node";
        // Ends the running scene so that the next case can start its own through render().
        director()->end();
    }
}

TEST_F(ClipTest, WhatIsDrawnAfterAClippedNodeIsNotCut) {
    engine::Node* root = engine::Node::create();
    engine::Node* clipped = whiteScreen();
    // The rectangle is on the parent and the sprite has none, so the black probe at (20, 20) shows
    // that it also cuts the children.
    clipped->setClipRect(Rect(0, 0, 10, 10));
    root->addChild(clipped);
    writePng("red.png", solidImage(20, 20, kRed));
    engine::Sprite* after = engine::Sprite::create("red.png");
    after->setPosition(240, 400);
    // At z 1 it draws after the clipped node, and it lies far outside the 10 x 10 rectangle, so a
    // leftover clip would hide it.
    root->addChild(after, 1);
    engine::SoftwareRenderer r = render(root);
    EXPECT_EQ(r.pixelAtDesign(5, 5), kWhite);
    EXPECT_EQ(r.pixelAtDesign(20, 20), kBlack);
    EXPECT_EQ(r.pixelAtDesign(240, 400), kRed);
}

TEST_F(ClipTest, TheNullBackendKeepsTheRectangleAndEveryFrameStartsUnclipped) {
    engine::NullRenderer r;
    EXPECT_EQ(r.clipRect(), std::nullopt);
    r.setClipRect(Rect(1, 2, 3, 4));
    EXPECT_EQ(r.clipRect(), Rect(1, 2, 3, 4));
    r.beginFrame(kBlack);
    EXPECT_EQ(r.clipRect(), std::nullopt);

    // The scene sets it while the clipped node draws, and puts it back after.
    struct Probe : engine::Node {
        std::vector<std::optional<Rect>>* seen;
        void draw(engine::Renderer& renderer, const engine::AffineTransform&) override {
            seen->push_back(renderer.clipRect());
        }
    };
    std::vector<std::optional<Rect>> seen;
    auto* outer = engine::makeAutoreleased<Probe>();
    auto* inner = engine::makeAutoreleased<Probe>();
    // Both nodes share one log, and the pointer has no default, so it must be set before the
    // visit.
    outer->seen = inner->seen = &seen;
    outer->setClipRect(Rect(0, 0, 100, 100));
    outer->setPosition(5, 0);
    inner->setClipRect(Rect(50, 50, 100, 100));
    // Added at z 0, the inner node draws after its parent, which fixes the order of the two
    // entries.
    outer->addChild(inner);
    outer->visit(r, engine::AffineTransform::identity(), 255, false);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Rect(0, 0, 100, 100));
    // 50 .. 150 moved by 5 is 55 .. 155 in x, and the outer 0 .. 100 leaves 55 .. 100, 45 wide. In
    // y, 50 .. 150 is cut to 50 .. 100.
    EXPECT_EQ(seen[1], Rect(55, 50, 45, 50));  // the inner one is in the moved parent's space
    EXPECT_EQ(r.clipRect(), std::nullopt);
}

class SdlClipTest : public ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, 120, 200, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(m_surface, nullptr) << SDL_GetError();
        m_sdl = SDL_CreateSoftwareRenderer(m_surface);
        ASSERT_NE(m_sdl, nullptr) << SDL_GetError();
    }
    // Runs even when an assertion in SetUp failed, hence the null checks. The renderer goes before
    // the surface it draws on.
    void TearDown() override {
        ClipTest::TearDown();
        if (m_sdl) SDL_DestroyRenderer(m_sdl);
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdl = nullptr;
};

TEST_F(SdlClipTest, TheWindowBackendCutsTheSamePixelsAsTheSoftwareOne) {
    // Two sprites of one picture, each under its own rectangle: one batch would draw the
    // second under the first one's rectangle. And one under an empty rectangle, which SDL
    // would take for "no clipping".
    engine::Node* root = engine::Node::create();
    engine::Node* a = whiteScreen();
    // Divided by four, this is columns 10 .. 29 and rows 160 .. 189 from the top. The edges are
    // multiples of four, so no pixel is partly covered.
    a->setClipRect(Rect(40, 40, 80, 120));
    engine::Node* b = whiteScreen();
    b->setClipRect(Rect(300, 500, 100, 60));
    engine::Node* none = whiteScreen();
    none->setClipRect(Rect(200, 200, 0, 0));
    root->addChild(a);
    root->addChild(b);
    root->addChild(none);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(root);
    director()->runWithScene(scene);

    engine::SdlRenderer sdl(m_sdl);
    sdl.beginFrame(kBlack);
    scene->visit(sdl, engine::AffineTransform::identity(), 255, false);
    sdl.endFrame();
    engine::Image img;
    ASSERT_TRUE(sdl.readPixels(img));
    engine::SoftwareRenderer soft(120, 200);
    soft.beginFrame(kBlack);
    scene->visit(soft, engine::AffineTransform::identity(), 255, false);

    // Counting the white pixels keeps the test from passing when both backends agree on a wrong
    // picture, such as an all-black one.
    int whites = 0;
    for (int row = 0; row < 200; ++row)
        for (int x = 0; x < 120; ++x) {
            const uint8_t* p = img.pixel(x, row);
            const engine::Color4B px{p[0], p[1], p[2], p[3]};
            // A fatal assertion stops at the first differing pixel instead of reporting up to
            // 24000 of them.
            ASSERT_EQ(px, soft.pixel(x, row)) << x << "," << row;
            whites += px == kWhite;
        }
    // A quarter-size target: 20 x 30 pixels and 25 x 15 pixels.
    EXPECT_EQ(whites, 20 * 30 + 25 * 15);
}

}  // namespace
