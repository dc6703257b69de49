// The blade trail's arithmetic on a clock the test moves by hand: when points are added
// and dropped, the outline of a segment, the taper, and the triangles that fill the band.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "engine/base/Random.h"
#include "game/slice/BlastBase.h"

namespace zmtest {
namespace {

using Point = BlastBase::Point;

// The process clock reads m_clock and moves only inside tick(), so the timing of points added and
// dropped is the same on every machine.
class Trail : public ::testing::Test {
protected:
    void SetUp() override {
        // The source captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed; otherwise a later clock read would go through a dangling pointer.
        engine::setProcessClockSource([this] { return m_clock; });
    }
    void TearDown() override { engine::setProcessClockSource({}); }

    // One tick of the trail after `seconds` of process clock.
    void tick(double seconds = 1.0 / 60.0) {
        // The cast drops the fraction: with a CLOCKS_PER_SEC of 1000000, a sixtieth of a second
        // adds 16666.
        m_clock += static_cast<std::clock_t>(seconds * CLOCKS_PER_SEC);
        m_blast.TargetBlastFade();
    }
    void down(int x, int y) { m_blast.Num2BlastState(0, 0, x, y); }
    // Only the finger position changes here. The trail picks it up on the next tick, so a test has
    // to pair each move with a tick.
    void moveTo(int x, int y) {
        m_blast.m_nCurX = x;
        m_blast.m_nCurY = y;
    }
    int triangles() const {
        BlastBase::Triangle t[BlastBase::kMaxTriangles];
        return m_blast.BlastTriangles(t);
    }

    std::clock_t m_clock = 1000;
    BlastBase m_blast;
};

TEST_F(Trail, NothingIsDrawnBeforeThreePointsFollowTheTail) {
    down(100, 400);
    int seen = 0;
    // The limit of 40 ticks turns a trail that never grows into a failed assertion below instead
    // of an endless loop.
    for (int i = 0; i < 40 && m_blast.m_nCount < 3; ++i) {
        EXPECT_EQ(triangles(), 0) << "count " << m_blast.m_nCount;
        EXPECT_EQ(m_blast.m_bDrawable, 0);
        moveTo(100 + 5 * i, 400);
        tick();
        ++seen;
    }
    ASSERT_EQ(m_blast.m_nCount, 3) << "after " << seen << " ticks";
    EXPECT_EQ(m_blast.m_bDrawable, 1);
    EXPECT_EQ(triangles(), 2);  // the tail and the tip
}

TEST_F(Trail, GrowsToSixteenPointsAndDropsTheOldestAtOnceThere) {
    down(60, 300);
    int most = 0;
    for (int i = 0; i < 200; ++i) {
        moveTo(60 + i, 300);
        tick();
        most = std::max(most, m_blast.m_nCount);
        ASSERT_LE(m_blast.m_nCount, 16);
    }
    // The count is sampled after a tick, which may already have dropped a point from a full trail,
    // so a peak of 15 passes as well as 16.
    EXPECT_GE(most, 15);
    // Sixteen points: the next tick drops one without waiting for the drop interval.
    m_blast.m_nCount = 16;
    // A tick of zero seconds leaves the clock where it was, so the drop has to come from the count
    // alone. Dropping moves the head one place on round the ring and leaves the other points where
    // they are.
    m_blast.m_bDrawable = 1;
    const int head = m_blast.m_nHead;
    tick(0.0);
    EXPECT_EQ(m_blast.m_nCount, 15);
    EXPECT_EQ(m_blast.m_nHead, BlastBase::Ring(head + 1));
    // At most 2 x 13 + 2 triangles.
    m_blast.m_nCount = 16;
    EXPECT_EQ(triangles(), BlastBase::kMaxTriangles);
}

TEST_F(Trail, AHeldFingerGivesVerticalCrossSectionsWideningToSevenPixels) {
    down(200, 300);
    // The finger never moves, so the points coincide and a segment has no direction. The outline
    // then falls back to a vertical cross-section, as in the StandingStill case below.
    for (int i = 0; i < 30; ++i) tick();
    ASSERT_GE(m_blast.m_nCount, 3);
    const int n = m_blast.m_nCount;
    for (int i = 1; i <= n - 2; ++i) {
        const int k = BlastBase::Ring(m_blast.m_nHead + i);
        // The half-width grows as i / n, but the last cross-section takes the full 7 at once. With
        // n = 10, i = 1 gives 0.7, i = 7 gives 4.9 and i = 8 gives 7.
        const float t = i == n - 2 ? 1.f : static_cast<float>(i) / static_cast<float>(n);
        const BlastBase::Ribbon& r = m_blast.m_ribbon[k];
        EXPECT_FLOAT_EQ(r.x1, 200.f) << i;
        EXPECT_FLOAT_EQ(r.x2, 200.f) << i;
        EXPECT_NEAR(r.y1, 300.f + 7.f * t, 1e-4) << i;
        EXPECT_NEAR(r.y2, 300.f - 7.f * t, 1e-4) << i;
    }
}

TEST_F(Trail, LiftingClearsTheBandInTheSameTick) {
    down(100, 400);
    for (int i = 0; i < 20; ++i) {
        moveTo(100 + 8 * i, 400);
        tick();
    }
    // A band must exist first, or the zeros checked after the lift would prove nothing.
    ASSERT_GT(triangles(), 0);
    m_blast.Num2BlastState(0, 1, 0, 0);
    EXPECT_EQ(m_blast.m_nCount, 0);
    EXPECT_EQ(m_blast.m_bDrawable, 0);
    EXPECT_EQ(m_blast.m_bTouching, 0);
    EXPECT_EQ(triangles(), 0);
    // With the touch over, a further tick must not start the trail again from the last position.
    tick();
    EXPECT_EQ(m_blast.m_nCount, 0);
}

TEST_F(Trail, OnlyFlagZeroAndStatesZeroAndOneDoAnything) {
    m_blast.Num2BlastState(1, 0, 50, 60);
    EXPECT_EQ(m_blast.m_bTouching, 0);
    down(50, 60);
    // State 2 carries the position 0, 0, so an X still at 50 shows that the call was ignored
    // whole.
    m_blast.Num2BlastState(0, 2, 0, 0);
    EXPECT_EQ(m_blast.m_bTouching, 1);
    EXPECT_EQ(m_blast.m_nCurX, 50);
}

struct SideCase {
    const char* name;
    Point P, Q;
    // Expected right and left point.
    float rx, ry, lx, ly;
};

TEST(TrailOutline, RightPointFirstLeftSecond) {
    // w is the half-width and f the part of the segment to step back from Q. For 100 to 110 the
    // centre is 110 - 0.1 x 10 = 109, and the two points lie 7 to either side of it.
    const float w = 7.f, f = 0.1f;
    for (const SideCase& c : {
             // Rightward at y = 400: right is below, left above; 0.1 back from Q.
             SideCase{"Rightward", {100.f, 400.f}, {110.f, 400.f}, 109.f, 393.f, 109.f, 407.f},
             SideCase{"Leftward", {110.f, 400.f}, {100.f, 400.f}, 101.f, 407.f, 101.f, 393.f},
             SideCase{"Upward", {100.f, 400.f}, {100.f, 410.f}, 107.f, 409.f, 93.f, 409.f},
             SideCase{"Downward", {100.f, 410.f}, {100.f, 400.f}, 93.f, 401.f, 107.f, 401.f},
             SideCase{"StandingStill", {100.f, 400.f}, {100.f, 400.f}, 100.f, 407.f, 100.f, 393.f},
         }) {
        BlastBase::Side s = BlastBase::CalcSizeOfTarget(c.P, c.Q, w, f);
        EXPECT_NEAR(s.rx, c.rx, 1e-4) << c.name;
        EXPECT_NEAR(s.ry, c.ry, 1e-4) << c.name;
        EXPECT_NEAR(s.lx, c.lx, 1e-4) << c.name;
        EXPECT_NEAR(s.ly, c.ly, 1e-4) << c.name;
    }
    // A diagonal: both points 7 from the centre, on the normal.
    BlastBase::Side s = BlastBase::CalcSizeOfTarget({0.f, 0.f}, {30.f, 40.f}, w, f);
    // The centre is Q less a tenth of the segment: (30 - 3, 40 - 4) = (27, 36).
    EXPECT_NEAR(std::hypot(s.rx - 27.f, s.ry - 36.f), 7.f, 1e-4);
    // A zero dot product with the direction (30, 40) puts the point on the normal. Both sides
    // would pass that, so the next check tells right from left.
    EXPECT_NEAR((s.rx - 27.f) * 30.f + (s.ry - 36.f) * 40.f, 0.f, 1e-3);
    EXPECT_GT(s.rx, s.lx);  // up and to the right: the right side is toward +x
}

TEST_F(Trail, ARightwardStrokeHasItsRightOutlineBelowTheLine) {
    down(60, 400);
    for (int i = 0; i < 40; ++i) {
        moveTo(60 + 6 * i, 400);
        tick();
    }
    ASSERT_GE(m_blast.m_nCount, 3);
    for (int i = 2; i <= m_blast.m_nCount; ++i) {
        // The sides stored at a ring index belong to the segment that ends at that index's point.
        const BlastBase::Side& s = m_blast.m_sides[BlastBase::Ring(m_blast.m_nHead + i)];
        EXPECT_LT(s.ry, 400.f) << i;
        EXPECT_GT(s.ly, 400.f) << i;
    }
}

TEST_F(Trail, TheRingWrapsBackwardsWithoutANegativeIndex) {
    // The next point goes into ring index 0: its segment starts at index 19.
    m_blast.m_nHead = 19;
    m_blast.m_nCount = 0;
    m_blast.m_ptPoints[19] = {100.f, 400.f};
    // A value the stroke never produces, so the check on this slot fails unless the new point was
    // really written.
    m_blast.m_ptPoints[0] = {-1.f, -1.f};
    moveTo(110, 400);
    m_blast.TargetShowing();
    ASSERT_EQ(m_blast.m_nCount, 1);
    EXPECT_EQ(m_blast.m_ptPoints[0], (Point{110.f, 400.f}));
    BlastBase::Side want = BlastBase::CalcSizeOfTarget({100.f, 400.f}, {110.f, 400.f}, 7.f, 0.1f);
    EXPECT_FLOAT_EQ(m_blast.m_sides[0].ry, want.ry);
    EXPECT_FLOAT_EQ(m_blast.m_sides[0].ly, want.ly);
    // The % operator in C++ keeps the sign of the left operand, so -1 % 20 and -21 % 20 are both
    // -1. Ring has to lift such a result to 19 before it is used as an index.
    EXPECT_EQ(BlastBase::Ring(-1), 19);
    EXPECT_EQ(BlastBase::Ring(-21), 19);
}

TEST_F(Trail, TrianglesRunFromTheTailPointToTheTipBeforeTheNewestPoint) {
    down(100, 300);
    for (int i = 0; i < 12; ++i) {
        moveTo(100 + 10 * i, 300);
        tick();
    }
    const int n = m_blast.m_nCount;
    ASSERT_GE(n, 3);
    BlastBase::Triangle t[BlastBase::kMaxTriangles];
    // One triangle for the tail, one for the tip and two for each strip between neighbouring
    // cross-sections. Three points give 2, sixteen give 28.
    ASSERT_EQ(m_blast.BlastTriangles(t), 2 + 2 * (n - 3));
    const int head = m_blast.m_nHead;
    EXPECT_EQ(t[0].a, m_blast.m_ptPoints[head]);
    // The newest point sits at head + n, so the tip at head + n - 1 is the one before it.
    EXPECT_EQ(t[2 * (n - 3) + 1].b, m_blast.m_ptPoints[BlastBase::Ring(head + n - 1)]);
    // The tip's cross-section is the full width.
    const BlastBase::Ribbon& tip = m_blast.m_ribbon[BlastBase::Ring(head + n - 2)];
    EXPECT_NEAR(std::hypot(tip.x1 - tip.x2, tip.y1 - tip.y2), 14.f, 1e-3);
}

TEST(TrailColours, ByIndexAndWhiteOtherwise) {
    BlastBase::Colour c1 = BlastBase::KnifeColour(1);
    EXPECT_FLOAT_EQ(c1.r, 0.79f);
    EXPECT_FLOAT_EQ(c1.g, 0.98f);
    EXPECT_FLOAT_EQ(c1.b, 0.15f);
    EXPECT_FLOAT_EQ(BlastBase::KnifeColour(5).g, 0.76f);
    for (int other : {0, 6, -1}) {
        BlastBase::Colour c = BlastBase::KnifeColour(other);
        // As long as no component exceeds 1, a sum of 4 means that all four are 1, which is opaque
        // white.
        EXPECT_FLOAT_EQ(c.r + c.g + c.b + c.a, 4.f) << other;
    }
}

TEST_F(Trail, TheGlowAndTheCoreWidenTheBandAboutItsMiddleAndKeepItsEnds) {
    down(100, 400);
    for (int i = 0; i < 30; ++i) {
        moveTo(100 + 12 * i, 400);
        tick();
    }
    BlastBase::Triangle band[BlastBase::kMaxTriangles], glow[BlastBase::kMaxTriangles];
    const int n = m_blast.BlastTriangles(band);
    ASSERT_GT(n, 2);
    ASSERT_EQ(m_blast.BlastTriangles(glow, 2.5f), n);
    // A stroke along y = 400: every ribbon point is (x, 400 +- h) in the band and
    // (x, 400 +- 2.5 h) in the glow; the tail's and the tip's own points do not move.
    auto check = [](const Point& b, const Point& g) {
        EXPECT_FLOAT_EQ(g.x, b.x);
        EXPECT_NEAR(g.y - 400.f, 2.5f * (b.y - 400.f), 1e-3f);
    };
    for (int i = 0; i < n; ++i) {
        check(band[i].a, glow[i].a);
        check(band[i].b, glow[i].b);
        check(band[i].c, glow[i].c);
    }
    EXPECT_EQ(glow[0].a, band[0].a);
    EXPECT_EQ(glow[n - 1].b, band[n - 1].b);
    // Half-width 7 at the newest drawn cross-section: the glow reaches 17.5 from the line.
    float widest = 0.f;
    for (int i = 0; i < n; ++i)
        for (const Point& p : {glow[i].a, glow[i].b, glow[i].c})
            widest = std::max(widest, std::abs(p.y - 400.f));
    EXPECT_NEAR(widest, 17.5f, 0.01f);
}

}  // namespace
}  // namespace zmtest
