// BlastBase: the blade trail of the slice board. A ring of up to 20 recent finger
// positions, the outline of a band through them (each point's cross-section, pulled toward
// the middle so the band is a point at its oldest end and 7 pixels wide at the newest),
// and the triangles that fill it in one solid colour. Points are added and dropped on the
// process clock (engine::ProcessClock), not on game time, so a slowed game does not slow
// the blade. Nothing is allocated after construction.
#pragma once

#include <ctime>

namespace engine {
class Renderer;
struct AffineTransform;
}  // namespace engine

class BlastBase {
public:
    static constexpr int kRing = 20;
    // 2 x 13 + 2: the ring never holds more than 16 points after the tail.
    static constexpr int kMaxTriangles = 28;

    struct Point {
        float x = 0.f;
        float y = 0.f;
        bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    };
    // A cross-section: the right and the left outline point of a segment's direction.
    struct Side {
        float rx = 0.f, ry = 0.f, lx = 0.f, ly = 0.f;
    };
    // The same two points pulled toward their middle by the taper.
    struct Ribbon {
        float x1 = 0.f, y1 = 0.f, x2 = 0.f, y2 = 0.f;
    };
    struct Triangle {
        Point a, b, c;
    };
    struct Colour {
        float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    };

    BlastBase();

    // flag 0 only: state 0 finger down at (x, y), state 1 finger up (the band goes at once).
    void Num2BlastState(int flag, int state, int x, int y);
    // The trail's tick: adds a point while the finger is down and drops the oldest.
    void TargetBlastFade();
    void TargetShowing();
    void TargetFading();
    void RecalcWidthOfBlast();
    // The cross-section at the newer point Q of the segment P -> Q, a fraction f back from Q
    // toward P, half-width w: the point right of the direction first.
    static Side CalcSizeOfTarget(Point P, Point Q, float w, float f);
    // True when timer i has run `interval` seconds of process clock since it last fired;
    // it then restarts.
    bool isTimeDaole(int i, double interval);

    // The band's triangles in drawing order (none unless drawable); returns their number.
    int BlastTriangles(Triangle out[kMaxTriangles]) const;
    // The same band with every cross-section `widen` times as wide about its middle (the
    // tail and the tip stay points): the glow around the band and its bright core.
    int BlastTriangles(Triangle out[kMaxTriangles], float widen) const;
    // Draws them with the colour of m_nKnifeColor, transformed by world, in one batch.
    void BlastDraw(engine::Renderer& renderer, const engine::AffineTransform& world) const;
    static Colour KnifeColour(int index);

    // Ring index k modulo 20, never negative.
    static constexpr int Ring(int k) { return ((k % kRing) + kRing) % kRing; }

    int m_nCurX = 0;
    int m_nCurY = 0;
    int m_nKnifeColor = 0;
    int m_nHead = 0;
    int m_nCount = 0;
    int m_bDrawable = 0;
    int m_bTouching = 0;
    float m_fHalfWidth = 7.f;
    Point m_ptPoints[kRing];
    Side m_sides[kRing];
    Ribbon m_ribbon[kRing];
    std::clock_t m_lastClock[2] = {0, 0};
};
