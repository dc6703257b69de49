// DrawNode: a node that draws solid-colour shapes given in its own coordinates: filled
// polygons (convex or not; simple outlines are cut into triangles by ear clipping), an
// optional border, rectangles, dots and thick segments. Shapes stay until clear().
// The node's opacity multiplies the shapes' alpha.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();
    const char* typeName() const override { return "DrawNode"; }

    // A filled polygon with a border of borderWidth centred on its outline (0: none).
    void drawPolygon(const Vec2* points, size_t count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* points, size_t count, const Color4F& color) {
        drawPolygon(points, count, color, 0.f, color);
    }
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    // The axis-aligned rectangle between two corners.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawDot(const Vec2& center, float radius, const Color4F& color);
    // A segment of the given radius (half thickness) with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void clear();

    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }
    // Triangles held now.
    size_t triangleCount() const { return m_vertices.size() / 3; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

    // Draws one filled polygon at once, without a node (a layer's own draw step).
    static void drawSolidPolygonNow(Renderer& renderer, const AffineTransform& world, const Vec2* points,
                                    size_t count, const Color4F& color, BlendMode blend = BlendMode::Alpha);
    // Triangles (as index triples into points) filling a simple polygon of either winding.
    static std::vector<size_t> triangulate(const Vec2* points, size_t count);

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, Color4B color);

    std::vector<Vertex> m_vertices;  // node space
    std::vector<Vertex> m_scratch;   // world space, reused every draw
    BlendMode m_blend = BlendMode::Alpha;
};

}  // namespace engine
