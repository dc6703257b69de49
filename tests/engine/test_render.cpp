// Sprites drawn through the software renderer: where the transform puts them, which one
// is on top, and how colour, opacity and blending come out in the pixels.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Sprite.h"
#include "test_render_support.h"

namespace {

using engine::Color4B;
using engine::Sprite;
using engine::Vec2;
using namespace media_test;

class RenderTest : public MediaFixture {};

struct TransformCase {
    const char* name;
    // parent: a plain node (anchor 0, no size) holding the sprite
    Vec2 parentPos;
    float parentScale;
    float parentRotation;
    // the 20 x 10 red sprite
    Vec2 anchor;
    Vec2 pos;
    float sx, sy, rotation;
    std::vector<Vec2> inside;   // design points that must be red
    std::vector<Vec2> outside;  // design points that must stay black
};

TEST_F(RenderTest, SpriteTransformPutsThePictureWhereExpected) {
    writePng("red.png", solidImage(20, 10, kRed));
    const TransformCase cases[] = {
        {"centred anchor",
         {0, 0},
         1,
         0,
         {0.5f, 0.5f},
         {100, 200},
         1,
         1,
         0,
         {{91, 196}, {109, 204}, {100, 200}},
         {{89, 200}, {111, 200}, {100, 194}, {100, 206}}},
        {"bottom-left anchor",
         {0, 0},
         1,
         0,
         {0, 0},
         {100, 200},
         1,
         1,
         0,
         {{101, 201}, {119, 209}},
         {{99, 205}, {121, 205}, {110, 199}, {110, 211}}},
        {"non-uniform scale about the anchor",
         {0, 0},
         1,
         0,
         {0.5f, 0.5f},
         {240, 400},
         2,
         3,
         0,
         {{221, 386}, {259, 414}},
         {{219, 400}, {261, 400}, {240, 384}, {240, 416}}},
        // 90 degrees clockwise: the picture's right edge now points down.
        {"rotation turns clockwise",
         {0, 0},
         1,
         0,
         {0, 0},
         {100, 200},
         1,
         1,
         90,
         {{101, 181}, {109, 199}},
         {{99, 190}, {111, 190}, {105, 201}, {105, 179}, {95, 210}}},
        {"scaled parent",
         {200, 300},
         2,
         0,
         {0, 0},
         {10, 5},
         1,
         1,
         0,
         {{221, 311}, {259, 329}},
         {{219, 320}, {261, 320}, {240, 309}, {240, 331}}},
        // A half turn of the parent maps the child's (x, y) to (-2x, -2y) around (200, 300).
        {"turned and scaled parent",
         {200, 300},
         2,
         180,
         {0, 0},
         {10, 5},
         1,
         1,
         0,
         {{141, 271}, {179, 289}},
         {{139, 280}, {181, 280}, {160, 269}, {160, 291}, {240, 320}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* parent = engine::Node::create();
        parent->setPosition(c.parentPos);
        parent->setScale(c.parentScale);
        parent->setRotation(c.parentRotation);
        Sprite* s = Sprite::create("red.png");
        ASSERT_NE(s, nullptr);
        s->setAnchorPoint(c.anchor);
        s->setPosition(c.pos);
        s->setScale(c.sx, c.sy);
        s->setRotation(c.rotation);
        parent->addChild(s);
        auto r = render(parent);
        for (Vec2 p : c.inside)
            EXPECT_EQ(r.pixelAtDesign(p.x, p.y), kRed)
                << "at " << p.x << "," << p.y << " got " << colorText(r.pixelAtDesign(p.x, p.y));
        for (Vec2 p : c.outside)
            EXPECT_EQ(r.pixelAtDesign(p.x, p.y), kBlack)
                << "at " << p.x << "," << p.y << " got " << colorText(r.pixelAtDesign(p.x, p.y));
        director()->end();
    }
}

TEST_F(RenderTest, ChildAtHalfTheParentSizeSitsOnItsCentreEvenWhenTurned) {
    writePng("blue.png", solidImage(40, 40, kBlue));
    writePng("red.png", solidImage(10, 10, kRed));
    Sprite* parent = Sprite::create("blue.png");
    parent->setPosition(240, 400);
    parent->setRotation(45);
    Sprite* child = Sprite::create("red.png");
    child->setPosition(20, 20);
    parent->addChild(child);
    auto r = render(parent);
    EXPECT_EQ(r.pixelAtDesign(240, 400), kRed);
    EXPECT_EQ(r.pixelAtDesign(243, 397), kRed);
    // The turned square reaches 28 units up from its centre: blue above the child.
    EXPECT_EQ(r.pixelAtDesign(240, 420), kBlue);
    EXPECT_EQ(r.pixelAtDesign(240, 430), kBlack);
}

TEST_F(RenderTest, HigherZIsDrawnOverAndNegativeZUnderTheParent) {
    writePng("blue.png", solidImage(40, 40, kBlue));
    writePng("red.png", solidImage(20, 20, kRed));
    writePng("green.png", solidImage(20, 20, kGreen));
    engine::Node* root = engine::Node::create();
    // Added first but with the higher z: must end on top of the overlap.
    Sprite* top = Sprite::create("red.png");
    top->setPosition(100, 100);
    root->addChild(top, 2);
    Sprite* under = Sprite::create("green.png");
    under->setPosition(110, 100);
    root->addChild(under, 1);

    Sprite* parent = Sprite::create("blue.png");
    parent->setPosition(300, 300);
    Sprite* behind = Sprite::create("red.png");
    behind->setPosition(0, 20);  // half of it sticks out to the left
    parent->addChild(behind, -1);
    Sprite* front = Sprite::create("green.png");
    front->setPosition(40, 20);  // half sticks out to the right
    parent->addChild(front, 1);
    root->addChild(parent);

    auto r = render(root);
    EXPECT_EQ(r.pixelAtDesign(105, 100), kRed);    // overlap: higher z wins
    EXPECT_EQ(r.pixelAtDesign(118, 100), kGreen);  // only the lower one
    EXPECT_EQ(r.pixelAtDesign(285, 300), kBlue);   // the parent covers its z -1 child
    EXPECT_EQ(r.pixelAtDesign(275, 300), kRed);    // where the parent is not
    EXPECT_EQ(r.pixelAtDesign(315, 300), kGreen);  // z 1 child over the parent
    EXPECT_EQ(r.pixelAtDesign(325, 300), kGreen);
}

TEST_F(RenderTest, ColourOpacityAndAdditiveBlending) {
    writePng("white.png", solidImage(20, 20, kWhite));
    engine::Node* root = engine::Node::create();
    Sprite* tinted = Sprite::create("white.png");
    tinted->setPosition(50, 50);
    tinted->setColor({255, 128, 0});
    root->addChild(tinted);
    Sprite* faded = Sprite::create("white.png");
    faded->setPosition(100, 50);
    faded->setOpacity(128);
    root->addChild(faded);
    Sprite* red = Sprite::create("white.png");
    red->setPosition(150, 50);
    red->setColor({255, 0, 0});
    red->setBlendAdditive(true);
    root->addChild(red);
    Sprite* green = Sprite::create("white.png");
    green->setPosition(160, 50);
    green->setColor({0, 255, 0});
    green->setBlendAdditive(true);
    root->addChild(green);
    Sprite* hidden = Sprite::create("white.png");
    hidden->setPosition(200, 50);
    hidden->setOpacity(0);
    root->addChild(hidden);

    auto r = render(root);
    EXPECT_EQ(r.pixelAtDesign(50, 50), (Color4B{255, 128, 0, 255}));
    EXPECT_EQ(r.pixelAtDesign(100, 50), (Color4B{128, 128, 128, 255}));
    EXPECT_EQ(r.pixelAtDesign(155, 50), (Color4B{255, 255, 0, 255}));  // red + green
    EXPECT_EQ(r.pixelAtDesign(145, 50), kRed);
    EXPECT_EQ(r.pixelAtDesign(200, 50), kBlack);
}

// Two triangles make a quad; a pixel on the shared diagonal must be blended once, or a
// faded sprite shows a bright line across it.
TEST_F(RenderTest, TranslucentQuadIsUniformAcrossItsDiagonal) {
    writePng("white.png", solidImage(64, 64, kWhite));
    // Whole-unit places put pixel centres exactly on the unturned diagonal.
    const std::pair<Vec2, float> placements[] = {
        {{240, 400}, 0.f}, {{240.3f, 400.7f}, 30.f}, {{240, 400}, 45.f}};
    for (const auto& [pos, rotation] : placements) {
        SCOPED_TRACE(rotation);
        Sprite* s = Sprite::create("white.png");
        s->setPosition(pos);
        s->setRotation(rotation);
        s->setScale(2.5f);
        s->setOpacity(100);
        auto r = render(s);
        const Color4B expected{100, 100, 100, 255};
        int wrong = 0;
        for (int y = 380; y < 420; ++y)
            for (int x = 220; x < 260; ++x) wrong += !(r.pixelAtDesign(float(x), float(y)) == expected);
        EXPECT_EQ(wrong, 0);
        director()->end();
    }
}

TEST_F(RenderTest, ImageMapsDesignUnitsPerAxisWithYUp) {
    writePng("red.png", solidImage(48, 80, kRed));
    Sprite* s = Sprite::create("red.png");
    s->setAnchorPoint({0, 0});
    s->setPosition(0, 0);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(s);
    director()->runWithScene(scene);
    // A quarter-width, tenth-height image: the bottom-left 48 x 80 units are 12 x 8 pixels.
    engine::SoftwareRenderer r(120, 80);
    r.beginFrame(kBlack);
    scene->visit(r, engine::AffineTransform::identity(), 255, false);
    EXPECT_EQ(r.pixel(0, 79), kRed);
    EXPECT_EQ(r.pixel(11, 72), kRed);
    EXPECT_EQ(r.pixel(12, 79), kBlack);
    EXPECT_EQ(r.pixel(0, 71), kBlack);
    EXPECT_EQ(r.pixel(0, 0), kBlack);
}

}  // namespace
