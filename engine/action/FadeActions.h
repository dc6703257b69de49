// FadeTo, FadeIn and FadeOut: change a node's opacity (0..255) over a duration.
// FadeIn ends fully opaque and FadeOut fully transparent, starting from whatever opacity
// the node has; they undo each other.
#pragma once

#include <cstdint>

#include "engine/action/Action.h"

namespace engine {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo(float duration, uint8_t opacity);

    const char* typeName() const override { return "FadeTo"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t m_end;
    uint8_t m_start = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}

    const char* typeName() const override { return "FadeIn"; }
    FadeIn* clone() const override;
    FiniteTimeAction* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}

    const char* typeName() const override { return "FadeOut"; }
    FadeOut* clone() const override;
    FiniteTimeAction* reverse() const override;
};

}  // namespace engine
