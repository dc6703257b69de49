// RotateTo and RotateBy: turn a node over a duration (degrees, positive is clockwise).
//
// RotateTo turns the short way round (at most 180 degrees) and ends with the rotation
// equal to the angle asked for. RotateBy adds an angle, any size (720 is two turns), and
// composes with other rotations running at the same time, as MoveBy does.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo(float duration, float degrees);

    const char* typeName() const override { return "RotateTo"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    float m_end;
    float m_start = 0.f;
    float m_diff = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy(float duration, float degrees);

    const char* typeName() const override { return "RotateBy"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    float m_angle;
    float m_start = 0.f;
    float m_previous = 0.f;
};

}  // namespace engine
