// Eases: wrap an interval action and bend its progress with a curve, so it starts or ends
// gently (or overshoots and springs back). The wrapped action gets update(curve(t)); the
// ease has the same duration. Every curve maps 0 to exactly 0 and 1 to exactly 1, so an
// eased action ends precisely where the plain one would.
//
//   EaseIn / EaseOut / EaseInOut (rate)  t^rate; t^(1/rate); halves of t^rate mirrored
//   EaseSineIn / Out / InOut             quarter and half sine waves
//   EaseExponentialIn / Out / InOut      2^(10 (t - 1)) shapes, rescaled to meet 0 and 1
//   EaseBackIn / Out / InOut             pulls back a little before going (overshoots after)
//   EaseElasticIn / Out / InOut (period) a decaying spring
//   EaseBounceIn / Out / InOut           a ball bouncing to rest
//
// reverse() eases the reversed action with the mirrored curve (in <-> out).
#pragma once

#include "engine/action/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;

    ActionInterval* getInnerAction() const { return m_inner.get(); }
    // The curve itself, for t strictly between 0 and 1.
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(ActionInterval* inner);
    RefPtr<ActionInterval> m_inner;
    bool m_innerRunning = false;
};

// Rate eases carry an exponent.
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return m_rate; }

protected:
    EaseRateAction(ActionInterval* inner, float rate) : ActionEase(inner), m_rate(rate) {}
    float m_rate;
};

// Elastic eases carry the spring's period (0.3 by default).
class EaseElasticAction : public ActionEase {
public:
    float getPeriod() const { return m_period; }

protected:
    EaseElasticAction(ActionInterval* inner, float period) : ActionEase(inner), m_period(period) {}
    float m_period;
};

// Each ease below is declared the same way; only the curve and its mirror differ.
#define ZM_DECLARE_EASE(Name)                                         \
    class Name : public ActionEase {                                  \
    public:                                                           \
        /* Null when action is null. */                               \
        static Name* create(ActionInterval* action);                  \
        explicit Name(ActionInterval* action) : ActionEase(action) {} \
        const char* typeName() const override { return #Name; }       \
        float ease(float t) const override;                           \
        Name* clone() const override;                                 \
        ActionEase* reverse() const override;                         \
    };

#define ZM_DECLARE_EASE_RATE(Name)                                                 \
    class Name : public EaseRateAction {                                           \
    public:                                                                        \
        static Name* create(ActionInterval* action, float rate);                   \
        Name(ActionInterval* action, float rate) : EaseRateAction(action, rate) {} \
        const char* typeName() const override { return #Name; }                    \
        float ease(float t) const override;                                        \
        Name* clone() const override;                                              \
        ActionEase* reverse() const override;                                      \
    };

#define ZM_DECLARE_EASE_ELASTIC(Name)                                                     \
    class Name : public EaseElasticAction {                                               \
    public:                                                                               \
        static Name* create(ActionInterval* action, float period = 0.3f);                 \
        Name(ActionInterval* action, float period) : EaseElasticAction(action, period) {} \
        const char* typeName() const override { return #Name; }                           \
        float ease(float t) const override;                                               \
        Name* clone() const override;                                                     \
        ActionEase* reverse() const override;                                             \
    };

ZM_DECLARE_EASE_RATE(EaseIn)
ZM_DECLARE_EASE_RATE(EaseOut)
ZM_DECLARE_EASE_RATE(EaseInOut)
ZM_DECLARE_EASE(EaseSineIn)
ZM_DECLARE_EASE(EaseSineOut)
ZM_DECLARE_EASE(EaseSineInOut)
ZM_DECLARE_EASE(EaseExponentialIn)
ZM_DECLARE_EASE(EaseExponentialOut)
ZM_DECLARE_EASE(EaseExponentialInOut)
ZM_DECLARE_EASE(EaseBackIn)
ZM_DECLARE_EASE(EaseBackOut)
ZM_DECLARE_EASE(EaseBackInOut)
ZM_DECLARE_EASE_ELASTIC(EaseElasticIn)
ZM_DECLARE_EASE_ELASTIC(EaseElasticOut)
ZM_DECLARE_EASE_ELASTIC(EaseElasticInOut)
ZM_DECLARE_EASE(EaseBounceIn)
ZM_DECLARE_EASE(EaseBounceOut)
ZM_DECLARE_EASE(EaseBounceInOut)

#undef ZM_DECLARE_EASE
#undef ZM_DECLARE_EASE_RATE
#undef ZM_DECLARE_EASE_ELASTIC

}  // namespace engine
