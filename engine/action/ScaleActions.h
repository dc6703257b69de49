// ScaleTo and ScaleBy: change a node's x and y scale over a duration.
//
// ScaleTo ends at fixed factors. ScaleBy multiplies the scale the node has when it starts;
// like MoveBy it applies its change as a delta from the value it last set, so two ScaleBy
// running together add their changes instead of fighting.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY);

    const char* typeName() const override { return "ScaleTo"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

private:
    float m_endX, m_endY;
    float m_startX = 1.f, m_startY = 1.f;
};

class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy(float duration, float factorX, float factorY);

    const char* typeName() const override { return "ScaleBy"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override;
    // Divides by the factors (a zero factor cannot be undone: no reverse).
    ScaleBy* reverse() const override;

private:
    float m_factorX, m_factorY;
    float m_startX = 1.f, m_startY = 1.f;
    float m_deltaX = 0.f, m_deltaY = 0.f;
    float m_previousX = 1.f, m_previousY = 1.f;
};

}  // namespace engine
