// DrawNode: filled polygons (concave ones too, either winding), borders, dots, and the
// node's own transform and opacity, checked in the software renderer's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/scene/DrawNode.h"
#include "test_render_support.h"

namespace {

using engine::Color4F;
using engine::DrawNode;
using engine::Vec2;
using namespace media_test;

class DrawNodeTest : public MediaFixture {};

TEST_F(DrawNodeTest, ConcavePolygonFillsOnlyItsInside) {
    // An L: the notch at the top right must stay empty whichever way the outline runs.
    std::vector<Vec2> l = {{100, 100}, {200, 100}, {200, 150}, {150, 150}, {150, 250}, {100, 250}};
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        std::vector<Vec2> pts = l;
        if (reversed) std::reverse(pts.begin(), pts.end());
        DrawNode* d = DrawNode::create();
        d->drawPolygon(pts.data(), pts.size(), Color4F{0, 1, 0, 1}, 4, Color4F{1, 0, 0, 1});
        auto r = render(d);
        EXPECT_EQ(r.pixelAtDesign(175, 125), kGreen);
        EXPECT_EQ(r.pixelAtDesign(125, 200), kGreen);
        EXPECT_EQ(r.pixelAtDesign(180, 200), kBlack);  // the notch
        EXPECT_EQ(r.pixelAtDesign(160, 160), kBlack);
        EXPECT_EQ(r.pixelAtDesign(101, 175), kRed);  // border, centred on the outline
        EXPECT_EQ(r.pixelAtDesign(98.5f, 175), kRed);
        EXPECT_EQ(r.pixelAtDesign(104, 175), kGreen);
        EXPECT_EQ(r.pixelAtDesign(96, 175), kBlack);
        EXPECT_EQ(r.pixelAtDesign(199, 101), kRed);  // corner covered
        director()->end();
    }
}

TEST_F(DrawNodeTest, ShapesFollowTheNodeAndItsOpacityUntilCleared) {
    DrawNode* d = DrawNode::create();
    d->drawDot({0, 0}, 10, Color4F{1, 1, 1, 1});
    d->drawSolidRect({20, -5}, {40, 5}, Color4F{0, 0, 1, 1});
    d->setPosition(240, 400);
    d->setOpacity(128);
    auto r = render(d);
    EXPECT_EQ(r.pixelAtDesign(240, 400), (engine::Color4B{128, 128, 128, 255}));
    EXPECT_EQ(r.pixelAtDesign(247, 400), (engine::Color4B{128, 128, 128, 255}));
    EXPECT_EQ(r.pixelAtDesign(252, 400), kBlack);
    EXPECT_EQ(r.pixelAtDesign(270, 400), (engine::Color4B{0, 0, 128, 255}));
    EXPECT_EQ(r.pixelAtDesign(285, 400), kBlack);

    d->clear();
    EXPECT_EQ(d->triangleCount(), 0u);
    engine::SoftwareRenderer again;
    again.beginFrame(kBlack);
    director()->getRunningScene()->visit(again, engine::AffineTransform::identity(), 255, false);
    EXPECT_EQ(again.pixelAtDesign(240, 400), kBlack);
}

TEST_F(DrawNodeTest, TriangulationCoversTheAreaOnceAndSurvivesBadOutlines) {
    auto area = [](const std::vector<Vec2>& p, const std::vector<size_t>& t) {
        double a = 0;
        for (size_t i = 0; i + 2 < t.size(); i += 3)
            a += std::abs((p[t[i + 1]] - p[t[i]]).cross(p[t[i + 2]] - p[t[i]])) * 0.5;
        return a;
    };
    // A star (five reflex corners) and an outline with a repeated and a straight-through point.
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        float r = i % 2 ? 40.f : 100.f, a = engine::kPi * 2 * static_cast<float>(i) / 10.f;
        star.push_back(Vec2::forAngle(a) * r);
    }
    double starArea = 0;
    for (size_t i = 0; i < star.size(); ++i) starArea += star[i].cross(star[(i + 1) % star.size()]) * 0.5;
    EXPECT_NEAR(area(star, DrawNode::triangulate(star.data(), star.size())), starArea, 1e-2);

    std::vector<Vec2> sq = {{0, 0}, {10, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}};
    EXPECT_NEAR(area(sq, DrawNode::triangulate(sq.data(), sq.size())), 100.0, 1e-6);

    // A bow tie crosses itself: no crash, something is drawn, nothing outside its box.
    std::vector<Vec2> bow = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    auto t = DrawNode::triangulate(bow.data(), bow.size());
    EXPECT_FALSE(t.empty());
    for (size_t i : t) EXPECT_LT(i, bow.size());
    EXPECT_TRUE(DrawNode::triangulate(bow.data(), 2).empty());
}

}  // namespace
