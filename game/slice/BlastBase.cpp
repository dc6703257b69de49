/*
 * Keeps the blade's trail as a ring of recent finger positions and turns it into a tapered band of
 * triangles. A touch starts or ends the trail; TargetBlastFade then adds the current position at
 * the newest end and drops the oldest point, each on its own timer. m_nHead is the tail's slot and
 * m_nCount the number of points after it, and points, cross-sections and ribbon share these slots.
 * After an add or a drop the ribbon is computed again, because its taper depends on each point's
 * place in the trail. Drawing only reads this state.
 */
#include "game/slice/BlastBase.h"

#include <cmath>

#include "engine/base/Random.h"
#include "engine/base/Types.h"
#include "engine/render/Renderer.h"

namespace {

// Seconds of process clock between two points while the band is short (it grows fast to
// become visible) and once it is drawn; and between two drops while the finger is down.
constexpr double kAddWhileShort = 0.005;
constexpr double kAddWhileDrawn = 0.015;
constexpr double kDrop = 0.02;
// A cross-section sits a tenth of its segment back from the newer point.
constexpr float kSideFraction = 0.1f;
// More points than this after the tail and the oldest goes on every tick.
constexpr int kSteadyCount = 15;

}  // namespace

BlastBase::BlastBase() = default;

// State 0 starts a stroke and state 1 ends it; other states, and any flag but 0, change nothing
// here.
void BlastBase::Num2BlastState(int flag, int state, int x, int y) {
    if (flag != 0) return;
    if (state == 0) {
        m_nCurX = x;
        m_nCurY = y;
        m_bTouching = 1;
        // Both timers restart with the stroke, so the first add and the first drop are not
        // measured from the one before.
        m_lastClock[0] = m_lastClock[1] = engine::ProcessClock();
        m_nCount = 0;
    } else if (state == 1) {
        // With the count at 0 there is nothing left to drop, so a lifted band vanishes at once
        // instead of fading.
        m_bTouching = 0;
        m_nCount = 0;
        m_bDrawable = 0;
    }
}

// Timer i restarts only when the answer is true, so the caller must act on it. Time beyond the
// interval is not carried over, and an interval of 0 passes on every call.
bool BlastBase::isTimeDaole(int i, double interval) {
    const std::clock_t now = engine::ProcessClock();
    if (static_cast<double>(now - m_lastClock[i]) / CLOCKS_PER_SEC < interval) return false;
    m_lastClock[i] = engine::ProcessClock();
    return true;
}

void BlastBase::TargetBlastFade() {
    if (m_bTouching) {
        if (isTimeDaole(0, m_nCount > 2 ? kAddWhileDrawn : kAddWhileShort)) {
            TargetShowing();
            RecalcWidthOfBlast();
        }
    }
    if (m_nCount >= 1) {
        // Past 15 points the interval is 0: an add that makes 16 is followed by a drop to 15 in
        // the same call, which bounds the trail's length.
        if (isTimeDaole(1, m_nCount <= kSteadyCount && m_bTouching ? kDrop : 0.0)) {
            TargetFading();
            RecalcWidthOfBlast();
        }
    }
}

void BlastBase::TargetShowing() {
    m_bDrawable = 0;
    m_nCount += 1;
    // The count has already gone up, so b is the new slot and a the former newest. With head 4 and
    // 3 points before the call, b is 8 and a is 7, before wrapping.
    const int b = Ring(m_nHead + m_nCount);
    const int a = Ring(b - 1);
    m_ptPoints[b] = Point{static_cast<float>(m_nCurX), static_cast<float>(m_nCurY)};
    m_sides[b] = CalcSizeOfTarget(m_ptPoints[a], m_ptPoints[b], m_fHalfWidth, kSideFraction);
    if (m_nCount > 2) m_bDrawable = 1;
}

// Moving the head is the whole removal: the next point becomes the tail and nothing is erased. The
// count is not guarded here; the caller checks that it is at least 1.
void BlastBase::TargetFading() {
    m_nHead = Ring(m_nHead + 1);
    m_nCount -= 1;
    if (m_nCount <= 2) m_bDrawable = 0;
}

// Gives the two edge points at distance w on either side of the segment from P (older) to Q
// (newer), at a point the fraction f back from Q.
BlastBase::Side BlastBase::CalcSizeOfTarget(Point P, Point Q, float w, float f) {
    const float dx = Q.x - P.x, dy = Q.y - P.y;
    // A finger at rest gives P equal to Q; atan2 of two zeros is 0, so the cross-section simply
    // stands upright.
    const float theta = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    const Point C{Q.x - dx * f, Q.y - dy * f};
    const double s = static_cast<double>(w) * std::sin(static_cast<double>(theta));
    const double c = static_cast<double>(w) * std::cos(static_cast<double>(theta));
    const double cx = C.x, cy = C.y;
    Point A, B;
    if (Q.x > P.x) {
        A = {static_cast<float>(cx + s), static_cast<float>(cy - c)};
        B = {static_cast<float>(cx - s), static_cast<float>(cy + c)};
    } else {
        A = {static_cast<float>(cx - s), static_cast<float>(cy + c)};
        B = {static_cast<float>(cx + s), static_cast<float>(cy - c)};
    }
    // The sign tells which side of the travel A lies on, so the edges keep their order and the
    // band does not twist when the finger turns. From (0,0) to (10,0) with w 2 and f 0.1, A is
    // (9,-2) and cross is -20, so A stays first; towards (-10,0) cross is +20 and B goes first.
    const float cross = (P.x - A.x) * (Q.y - A.y) - (P.y - A.y) * (Q.x - A.x);
    if (cross > 0) return {B.x, B.y, A.x, A.y};
    return {A.x, A.y, B.x, B.y};
}

void BlastBase::RecalcWidthOfBlast() {
    for (int i = 1; i <= m_nCount - 2; ++i) {
        const int k = Ring(m_nHead + i);
        const Side& S = m_sides[k];
        // t scales the width from a point at 0 to the full cross-section at 1. With 10 points it
        // runs 0.1 to 0.7 for i 1 to 7, then jumps to 1 at i 8, just behind the tip.
        const float t = i == m_nCount - 2 ? 1.0f : static_cast<float>(i) / static_cast<float>(m_nCount);
        m_ribbon[k] = {(S.rx + S.lx + t * (S.rx - S.lx)) * 0.5f, (S.ry + S.ly + t * (S.ry - S.ly)) * 0.5f,
                       (S.rx + S.lx - t * (S.rx - S.lx)) * 0.5f, (S.ry + S.ly - t * (S.ry - S.ly)) * 0.5f};
    }
}

int BlastBase::BlastTriangles(Triangle out[kMaxTriangles]) const {
    return BlastTriangles(out, 1.f);
}

int BlastBase::BlastTriangles(Triangle out[kMaxTriangles], float widen) const {
    // Fewer than three points leave no cross-section between the tail and the tip.
    if (!m_bDrawable || m_nCount < 3) return 0;
    auto side = [this, widen](int k, float sign) {
        const Ribbon& r = m_ribbon[k];
        if (widen == 1.f) return sign > 0 ? Point{r.x1, r.y1} : Point{r.x2, r.y2};
        // Widening works outwards from the middle of the cross-section. The tail and tip points do
        // not move, so all widths share the same ends.
        const float mx = (r.x1 + r.x2) * 0.5f, my = (r.y1 + r.y2) * 0.5f;
        const float dx = (r.x1 - r.x2) * 0.5f * widen, dy = (r.y1 - r.y2) * 0.5f * widen;
        return Point{mx + sign * dx, my + sign * dy};
    };
    auto r1 = [&side](int k) { return side(k, 1.f); };
    auto r2 = [&side](int k) { return side(k, -1.f); };
    int n = 0;
    const int h1 = Ring(m_nHead + 1);
    out[n++] = {m_ptPoints[m_nHead], r1(h1), r2(h1)};
    // Two triangles fill each gap between neighbouring cross-sections; 5 points give 1 + 4 + 1 = 6
    // triangles. The bound on n keeps one place free for the tip triangle.
    for (int i = 1; i <= m_nCount - 3 && n + 2 < kMaxTriangles; ++i) {
        const int k = Ring(m_nHead + i), k1 = Ring(k + 1);
        out[n++] = {r1(k), r1(k1), r2(k)};
        out[n++] = {r2(k1), r2(k), r1(k1)};
    }
    // The band ends at the point before the newest one, and kt is the last cross-section behind
    // it.
    const int kt = Ring(m_nHead + m_nCount - 2);
    out[n++] = {r1(kt), m_ptPoints[Ring(m_nHead + m_nCount - 1)], r2(kt)};
    return n;
}

BlastBase::Colour BlastBase::KnifeColour(int index) {
    switch (index) {
        case 1:
            return {0.79f, 0.98f, 0.15f, 1.f};
        case 2:
            return {0.87f, 0.4f, 0.1f, 1.f};
        case 3:
            return {0.02f, 0.99f, 0.95f, 1.f};
        case 4:
            return {0.98f, 0.19f, 0.06f, 1.f};
        case 5:
            return {0.97f, 0.76f, 0.0f, 1.f};
        default:
            return {1.f, 1.f, 1.f, 1.f};
    }
}

void BlastBase::BlastDraw(engine::Renderer& renderer, const engine::AffineTransform& world) const {
    // The band's outline is the trail's own; its look is three layers of it: a soft glow
    // of the blade's colour twice and a half as wide (added to what is under it, so it
    // brightens the fruit it passes), the band itself, and a white-hot core.
    struct Layer {
        float widen;
        Colour colour;
        engine::BlendMode blend;
    };
    const Colour c = KnifeColour(m_nKnifeColor);
    // The order matters: each layer is drawn over the ones before it, so the core must come last.
    const Layer layers[] = {{2.6f, {c.r, c.g, c.b, 0.35f}, engine::BlendMode::Additive},
                            {1.f, c, engine::BlendMode::Alpha},
                            {0.4f, {1.f, 1.f, 0.94f, 1.f}, engine::BlendMode::Alpha}};
    for (const Layer& layer : layers) {
        Triangle tris[kMaxTriangles];
        const int n = BlastTriangles(tris, layer.widen);
        // The triangle count does not depend on the width, so an empty first layer means that all
        // of them are empty.
        if (n == 0) return;
        const engine::Color4B colour =
            engine::Color4F{layer.colour.r, layer.colour.g, layer.colour.b, layer.colour.a}.toColor4B();
        engine::Vertex v[kMaxTriangles * 3];
        int m = 0;
        for (int i = 0; i < n; ++i)
            for (const Point& p : {tris[i].a, tris[i].b, tris[i].c})
                v[m++] = engine::Vertex{world.apply(engine::Vec2{p.x, p.y}), colour, engine::Vec2{0.f, 0.f}};
        renderer.drawTriangles(v, static_cast<size_t>(m), nullptr, layer.blend);
    }
}
