// The SDL backend on SDL's software renderer over a plain surface (no display needed):
// the same design-to-pixel mapping as the software backend, batching of consecutive
// draws from one texture, additive blending, and textures that outlive the renderer.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/render/SdlRenderer.h"
#include "engine/scene/Sprite.h"
#include "test_render_support.h"

namespace {

using engine::Sprite;
using namespace media_test;

class SdlRendererTest : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        // A quarter-size target: 120 x 200 pixels for the 480 x 800 design.
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, 120, 200, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(m_surface, nullptr) << SDL_GetError();
        m_sdl = SDL_CreateSoftwareRenderer(m_surface);
        ASSERT_NE(m_sdl, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        MediaFixture::TearDown();               // textures go with the caches, after...
        if (m_sdl) SDL_DestroyRenderer(m_sdl);  // ...or before the renderer: both must be safe
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    engine::Image draw(engine::Node* root, size_t* calls = nullptr) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(root);
        director()->runWithScene(scene);
        engine::SdlRenderer r(m_sdl);
        r.beginFrame(kBlack);
        scene->visit(r, engine::AffineTransform::identity(), 255, false);
        r.endFrame();
        if (calls) *calls = r.drawCallsThisFrame();
        engine::Image img;
        EXPECT_TRUE(r.readPixels(img));
        return img;
    }
    static engine::Color4B at(const engine::Image& img, int x, int row) {
        const uint8_t* p = img.pixel(x, row);
        return {p[0], p[1], p[2], p[3]};
    }

    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdl = nullptr;
};

TEST_F(SdlRendererTest, MapsDesignUnitsLikeTheSoftwareBackendAndBatchesBySheet) {
    engine::Image sheet = solidImage(64, 32, kRed);
    fillRect(sheet, 32, 0, 32, 32, kGreen);
    writePng("sheet.png", sheet);
    engine::Node* root = engine::Node::create();
    // Bottom-left 40 x 40 units of the sheet's red half: pixels x 0..9, rows 190..199.
    Sprite* red = Sprite::create("sheet.png", engine::Rect(0, 0, 32, 32));
    red->setAnchorPoint({0, 0});
    red->setScale(1.25f);
    root->addChild(red);
    Sprite* green = Sprite::create("sheet.png", engine::Rect(32, 0, 32, 32));
    green->setPosition(240, 400);
    root->addChild(green);
    // Two additive sprites over each other, from the same sheet: red + green = yellow.
    Sprite* addRed = Sprite::create("sheet.png", engine::Rect(0, 0, 32, 32));
    addRed->setPosition(400, 700);
    addRed->setBlendAdditive(true);
    root->addChild(addRed);
    Sprite* addGreen = Sprite::create("sheet.png", engine::Rect(32, 0, 32, 32));
    addGreen->setPosition(400, 700);
    addGreen->setBlendAdditive(true);
    root->addChild(addGreen);

    size_t calls = 0;
    engine::Image img = draw(root, &calls);
    EXPECT_EQ(calls, 2u);  // the alpha pair, then the additive pair
    EXPECT_EQ(at(img, 2, 197), kRed);
    EXPECT_EQ(at(img, 12, 197), kBlack);
    EXPECT_EQ(at(img, 2, 187), kBlack);
    EXPECT_EQ(at(img, 60, 100), kGreen);  // centre of the design area
    EXPECT_EQ(at(img, 100, 25), (engine::Color4B{255, 255, 0, 255}));
    EXPECT_EQ(at(img, 60, 110), kBlack);

    // The same scene in the software backend gives the same picture at the probes.
    engine::SoftwareRenderer soft(120, 200);
    soft.beginFrame(kBlack);
    director()->getRunningScene()->visit(soft, engine::AffineTransform::identity(), 255, false);
    for (auto [x, row] : {std::pair{2, 197}, {12, 197}, {2, 187}, {60, 100}, {100, 25}, {60, 110}})
        EXPECT_EQ(soft.pixel(x, row), at(img, x, row)) << x << "," << row;
}

TEST_F(SdlRendererTest, ADisabledRendererDrawsNothingButCounts) {
    writePng("red.png", solidImage(40, 40, kRed));
    Sprite* s = Sprite::create("red.png");
    s->setPosition(240, 400);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(s);
    director()->runWithScene(scene);
    engine::SdlRenderer r(m_sdl);
    r.beginFrame(kBlack);
    r.endFrame();
    r.setDrawingEnabled(false);
    r.beginFrame(kWhite);
    scene->visit(r, engine::AffineTransform::identity(), 255, false);
    r.endFrame();
    EXPECT_EQ(r.trianglesThisFrame(), 2u);
    EXPECT_EQ(r.drawCallsThisFrame(), 0u);
    engine::Image img;
    ASSERT_TRUE(r.readPixels(img));
    EXPECT_EQ(at(img, 60, 100), kBlack);
}

}  // namespace
