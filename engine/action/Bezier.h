// BezierTo and BezierBy: move a node along a cubic Bezier curve that starts where the node
// is, bends towards two control points and ends at the end point. BezierTo takes absolute
// points; BezierBy takes them relative to the start and composes with other movement of
// the node, as MoveBy does.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace engine {

struct BezierConfig {
    Vec2 control1;
    Vec2 control2;
    Vec2 end;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy(float duration, const BezierConfig& config);

    const char* typeName() const override { return "BezierBy"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;
    // The same curve travelled back to the start.
    BezierBy* reverse() const override;

private:
    BezierConfig m_config;
    Vec2 m_start;
    Vec2 m_previous;
};

class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo(float duration, const BezierConfig& config);

    const char* typeName() const override { return "BezierTo"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override;

private:
    BezierConfig m_config;
    Vec2 m_start;
};

}  // namespace engine
