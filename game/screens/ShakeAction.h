// ShakeAction: jitters a node around the spot it stood on when the shake began, harder
// as the shake goes on (nothing at the start, full strength at the end), and puts it back
// on that exact spot when the shake ends or is stopped. The boards shake themselves with
// it on impacts.
#pragma once

#include "engine/action/Action.h"

class ShakeAction : public engine::ActionInterval {
public:
    // Autoreleased; null when the duration or a strength is not a finite number.
    static ShakeAction* createBylength(float duration, float strengthX, float strengthY);
    static ShakeAction* create(float duration, float strength);

    const char* typeName() const override { return "ShakeAction"; }
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    ShakeAction* clone() const override;

private:
    ShakeAction() = default;
    bool initWithDuration(float duration, float strengthX, float strengthY);

    float m_fStartX = 0.f;
    float m_fStartY = 0.f;
    float m_fStrengthX = 0.f;
    float m_fStrengthY = 0.f;
};
