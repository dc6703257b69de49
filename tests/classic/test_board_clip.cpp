// The board's pieces show only under the top panel: a refill starting above the top row
// is not drawn over the star bar, the bar's fill shows only inside the bar, and a piece
// flying to its target icon is let out.
#include <gtest/gtest.h>

#include "classic/BoardFixture.h"
#include "engine/render/SoftwareRenderer.h"

namespace zmtest {
namespace {

class BoardClip : public BoardFixture {
protected:
    engine::SoftwareRenderer frame() {
        engine::SoftwareRenderer r;
        r.beginFrame({0, 0, 0, 255});
        director()->getRunningScene()->visit(r, engine::AffineTransform::identity(), 255, false);
        r.endFrame();
        return r;
    }
    // How many pixels of a design rectangle change when the node is hidden.
    int pixelsShownBy(engine::Node* node, engine::Rect area) {
        engine::SoftwareRenderer with = frame();
        node->setVisible(false);
        engine::SoftwareRenderer without = frame();
        node->setVisible(true);
        int n = 0;
        for (float y = area.getMinY() + 0.5f; y < area.getMaxY(); y += 1.f)
            for (float x = area.getMinX() + 0.5f; x < area.getMaxX(); x += 1.f)
                n += !(with.pixelAtDesign(x, y) == without.pixelAtDesign(x, y));
        return n;
    }
};

TEST_F(BoardClip, ARefillAboveTheTopRowIsNotDrawnOverTheTopPanel) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    stopTimers();
    empty(3);
    b->CreateNewFruit(3, -4);  // column 3's new fruit starts at (240, 650), over the star bar
    engine::Node* refill = cellSprite(3);
    ASSERT_NE(refill, nullptr);
    ASSERT_FLOAT_EQ(refill->getPositionY(), 650.f);
    frames(2);  // on its way in, still over the panel
    ASSERT_GT(refill->getPositionY(), 640.f);
    EXPECT_EQ(pixelsShownBy(refill, engine::Rect(0, 614, 480, 186)), 0) << "drawn over the top panel";
    // Once in the board it shows as any fruit does.
    advance(0.3);
    EXPECT_GT(pixelsShownBy(refill, engine::Rect(200, 540, 80, 80)), 500);
}

TEST_F(BoardClip, TheBarsFillShowsOnlyInsideTheBar) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    stopTimers();
    ASSERT_NE(b->m_pProgress, nullptr);
    // At score 0 the fill lies wholly left of the bar: nothing of it shows.
    EXPECT_EQ(pixelsShownBy(b->m_pProgress, engine::Rect(0, 620, 480, 60)), 0);
    // A third of the way: it shows from the bar's start to its head, and never left of it.
    b->m_pProgress->setPositionX(62.f + 120.f);
    EXPECT_GT(pixelsShownBy(b->m_pProgress, engine::Rect(70, 640, 100, 12)), 900);
    EXPECT_EQ(pixelsShownBy(b->m_pProgress, engine::Rect(0, 620, 60, 60)), 0);
}

TEST_F(BoardClip, APieceFlyingToItsTargetIconIsLetOut) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    stopTimers();
    engine::Node* fruit = cellSprite(10);
    ASSERT_NE(fruit, nullptr);
    EXPECT_TRUE(fruit->getClipRect().has_value()) << "a board piece shows only under the panel";
    engine::RefPtr<engine::Node> keep(fruit);
    b->FruitFlyToTarget(fruit, 0);
    EXPECT_FALSE(fruit->getClipRect().has_value());
    advance(0.75);  // at the icon on the panel
    EXPECT_GT(fruit->getPositionY(), 680.f);
    EXPECT_GT(
        pixelsShownBy(fruit, engine::Rect(fruit->getPositionX() - 20, fruit->getPositionY() - 20, 40, 40)),
        200);
}

}  // namespace
}  // namespace zmtest
