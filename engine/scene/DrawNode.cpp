/*
 * Builds filled shapes out of plain coloured triangles. The draw calls for polygons, dots and
 * segments append vertices in the node's own coordinates to m_vertices, where they stay until
 * clear, and draw transforms them all on each frame and sends them in one batch, in the order they
 * were added. drawSolidPolygonNow skips that store and sends its polygon straight to the renderer.
 * Both polygon paths share triangulate, which accepts either winding and concave outlines.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float cross(const Vec2& o, const Vec2& a, const Vec2& b) {
    // Twice the signed area of o, a, b: positive for a left turn, negative for a right turn, 0
    // when they lie on a line. For (0,0), (1,0), (0,1) it is 1.
    return (a - o).cross(b - o);
}

// p strictly inside, or on an edge of, the counter-clockwise triangle abc.
bool inTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    return cross(a, b, p) >= 0.f && cross(b, c, p) >= 0.f && cross(c, a, p) >= 0.f;
}

// A dot therefore costs 32 triangles, or 96 vertices, whatever its radius.
constexpr int kCircleSegments = 32;

}  // namespace

DrawNode* DrawNode::create() {
    return makeAutoreleased<DrawNode>();
}

// Returns indices into points, three per triangle. A counter-clockwise square 0,1,2,3 first loses
// corner 0 as triangle 3,0,1, and the remaining ring gives 1,2,3. Each cut may test every corner
// against every other, so long outlines get costly.
std::vector<size_t> DrawNode::triangulate(const Vec2* points, size_t count) {
    std::vector<size_t> out;
    if (!points || count < 3) return out;
    std::vector<size_t> ring(count);
    for (size_t i = 0; i < count; ++i) ring[i] = i;
    // Twice the signed area of the outline; only its sign is used. Reversing the ring reorders
    // indices and leaves the caller's points alone.
    double area = 0.0;
    for (size_t i = 0; i < count; ++i) area += points[i].cross(points[(i + 1) % count]);
    if (area < 0.0) std::reverse(ring.begin(), ring.end());  // work counter-clockwise
    // Ear clipping: cut off a convex corner whose triangle holds no other corner, until
    // three remain. A self-crossing outline can run out of ears; the rest is then fanned
    // so something sensible still shows.
    while (ring.size() > 3) {
        const size_t m = ring.size();
        bool cut = false;
        for (size_t i = 0; i < m && !cut; ++i) {
            size_t ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            const Vec2 &a = points[ia], &b = points[ib], &c = points[ic];
            float turn = cross(a, b, c);
            // Dropping the corner still shortens the ring, so every pass either removes one corner
            // or ends in the fan below.
            if (turn == 0.f) {  // a straight-through or doubled corner: drop it, no triangle
                ring.erase(ring.begin() + static_cast<ptrdiff_t>(i));
                cut = true;
                break;
            }
            if (turn < 0.f) continue;  // reflex corner
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j) {
                size_t ip = ring[j];
                if (ip == ia || ip == ib || ip == ic) continue;
                const Vec2& p = points[ip];
                // A different index may sit at the same place as one of the ear's corners.
                // inTriangle counts edges as inside, so without this test a doubled point would
                // block the ear.
                if ((p == a) || (p == b) || (p == c)) continue;
                if (inTriangle(p, a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<ptrdiff_t>(i));
            cut = true;
        }
        if (!cut) {
            for (size_t i = 1; i + 1 < ring.size(); ++i)
                out.insert(out.end(), {ring[0], ring[i], ring[i + 1]});
            return out;
        }
    }
    // Three corners left on one line cover nothing and add no triangle.
    if (ring.size() == 3 && cross(points[ring[0]], points[ring[1]], points[ring[2]]) != 0.f)
        out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out;
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, Color4B color) {
    m_vertices.push_back({a, color, {}});
    m_vertices.push_back({b, color, {}});
    m_vertices.push_back({c, color, {}});
}

void DrawNode::drawPolygon(const Vec2* points, size_t count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!points || count < 3) return;
    Color4B fill = fillColor.toColor4B();
    // A fully transparent fill skips the triangulation, leaving just the border.
    if (fill.a > 0) {
        auto tris = triangulate(points, count);
        for (size_t i = 0; i + 2 < tris.size(); i += 3)
            addTriangle(points[tris[i]], points[tris[i + 1]], points[tris[i + 2]], fill);
    }
    if (borderWidth > 0.f) {
        Color4B border = borderColor.toColor4B();
        // The border straddles the outline, half inside and half outside. For width 4 and a side
        // from (0,0) to (10,0), n is (0,2) and the ends move to -2 and 12, giving a strip from
        // (-2,-2) to (12,2).
        float half = borderWidth * 0.5f;
        for (size_t i = 0; i < count; ++i) {
            const Vec2& a = points[i];
            const Vec2& b = points[(i + 1) % count];
            Vec2 dir = (b - a).normalized();
            // A side without length has no direction to widen, so it is skipped.
            if (dir == Vec2{}) continue;
            Vec2 n{-dir.y * half, dir.x * half};
            // Each side runs half the width past its corners so the corners are covered.
            Vec2 a2 = a - dir * half, b2 = b + dir * half;
            addTriangle(a2 + n, a2 - n, b2 - n, border);
            addTriangle(a2 + n, b2 - n, b2 + n, border);
        }
    }
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    addTriangle(a, b, c, color.toColor4B());
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // destination is the opposite corner, not a size. The two corners may come in any order, since
    // triangulate corrects the winding; a rectangle with no width or height adds nothing.
    Vec2 pts[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawPolygon(pts, 4, color, 0.f, color);
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4F& color) {
    // Written as a negation so that NaN is turned away along with zero and negative radii.
    if (!(radius > 0.f)) return;
    Color4B c = color.toColor4B();
    for (int i = 0; i < kCircleSegments; ++i) {
        float a0 = 2.f * kPi * static_cast<float>(i) / kCircleSegments;
        // Worked out just as the next slice works out its a0, so neighbouring slices share an
        // edge. Each slice spans 11.25 degrees.
        float a1 = 2.f * kPi * static_cast<float>(i + 1) / kCircleSegments;
        addTriangle(center, center + Vec2::forAngle(a0) * radius, center + Vec2::forAngle(a1) * radius, c);
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (!(radius > 0.f)) return;
    Color4B c = color.toColor4B();
    Vec2 dir = (to - from).normalized();
    // When both ends coincide there is no strip to draw, and the dots below still mark the spot.
    if (!(dir == Vec2{})) {
        Vec2 n{-dir.y * radius, dir.x * radius};
        addTriangle(from + n, from - n, to - n, c);
        addTriangle(from + n, to - n, to + n, c);
    }
    // The dots round off the ends, bringing a full segment to 66 triangles.
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::clear() {
    m_vertices.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& world) {
    if (m_vertices.empty()) return;
    const unsigned opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    // m_scratch is a member so that its storage is reused from frame to frame. m_vertices keeps
    // its own positions and alpha, so opacity is applied afresh each time and never builds up.
    m_scratch.resize(m_vertices.size());
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        const Vertex& v = m_vertices[i];
        Color4B c = v.color;
        // Integer scaling that rounds down: alpha 200 at opacity 128 gives 100, and opacity 255
        // leaves alpha unchanged.
        c.a = static_cast<uint8_t>(c.a * opacity / 255u);
        m_scratch[i] = {world.apply(v.pos), c, {}};
    }
    renderer.drawTriangles(m_scratch.data(), m_scratch.size(), nullptr, m_blend);
}

void DrawNode::drawSolidPolygonNow(Renderer& renderer, const AffineTransform& world, const Vec2* points,
                                   size_t count, const Color4F& color, BlendMode blend) {
    if (!points || count < 3) return;
    // The colour is used as given: neither the displayed opacity nor m_blend plays a part here, so
    // a caller that wants fading puts it into color.
    Color4B c = color.toColor4B();
    if (count == 3) {
        // The common case (the blade trail draws only triangles) allocates nothing.
        Vertex tri[3] = {{world.apply(points[0]), c, {}},
                         {world.apply(points[1]), c, {}},
                         {world.apply(points[2]), c, {}}};
        renderer.drawTriangles(tri, 3, nullptr, blend);
        return;
    }
    std::vector<Vertex> v;
    // The outline is split in its own coordinates and only the resulting corners are transformed.
    // This runs on every call, unlike drawPolygon, which splits once when the shape is added.
    for (size_t i : triangulate(points, count)) v.push_back({world.apply(points[i]), c, {}});
    if (!v.empty()) renderer.drawTriangles(v.data(), v.size(), nullptr, blend);
}

}  // namespace engine
