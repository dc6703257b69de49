// Cardinal-spline paths: a node moves along a smooth curve that passes through every
// control point, in order. Each segment between two neighbouring points takes the same
// share of the duration, whatever its length, so a path of n points reaches point k at
// t = k / (n - 1).
//
// Tension shapes the curve: 0 gives the loosest curve, 1 straight segments. The tangent at
// a point is (1 - tension) / 2 times the chord between its two neighbours (the end points
// use themselves as the missing neighbour). CatmullRomTo/By are the same paths at tension
// 0.5.
//
// CardinalSplineTo moves through absolute points. CardinalSplineBy takes points relative
// to where the node is when the action starts and, like MoveBy, keeps any other movement
// of the node meanwhile.
#pragma once

#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace engine {

// The point at progress t (0..1) of the path through `points` with that tension.
Vec2 cardinalSplinePoint(const std::vector<Vec2>& points, float tension, float t);

class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float duration, const std::vector<Vec2>& points, float tension);
    CardinalSplineTo(float duration, const std::vector<Vec2>& points, float tension);

    const char* typeName() const override { return "CardinalSplineTo"; }
    void update(float t) override;
    CardinalSplineTo* clone() const override;
    // The same path travelled backwards.
    CardinalSplineTo* reverse() const override;

    const std::vector<Vec2>& getPoints() const { return m_points; }
    float getTension() const { return m_tension; }

protected:
    std::vector<Vec2> m_points;
    float m_tension;
};

class CardinalSplineBy : public ActionInterval {
public:
    static CardinalSplineBy* create(float duration, const std::vector<Vec2>& points, float tension);
    CardinalSplineBy(float duration, const std::vector<Vec2>& points, float tension);

    const char* typeName() const override { return "CardinalSplineBy"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    CardinalSplineBy* clone() const override;
    // Retraces the path from its end back to its start, relative to the node again.
    CardinalSplineBy* reverse() const override;

    const std::vector<Vec2>& getPoints() const { return m_points; }
    float getTension() const { return m_tension; }

protected:
    std::vector<Vec2> m_points;
    float m_tension;
    Vec2 m_start;
    Vec2 m_previous;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, const std::vector<Vec2>& points);
    CatmullRomTo(float duration, const std::vector<Vec2>& points)
        : CardinalSplineTo(duration, points, 0.5f) {}
    const char* typeName() const override { return "CatmullRomTo"; }
    CatmullRomTo* clone() const override;
    CatmullRomTo* reverse() const override;
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float duration, const std::vector<Vec2>& points);
    CatmullRomBy(float duration, const std::vector<Vec2>& points)
        : CardinalSplineBy(duration, points, 0.5f) {}
    const char* typeName() const override { return "CatmullRomBy"; }
    CatmullRomBy* clone() const override;
    CatmullRomBy* reverse() const override;
};

}  // namespace engine
