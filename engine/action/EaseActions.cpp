/*
 * Wraps an interval action and bends its progress through a curve before passing it on. ActionEase
 * starts, updates and stops the inner action, and each subclass supplies only ease(). The macros
 * at the end generate creation, cloning and reversal, where reversing pairs the reversed inner
 * action with a partner curve.
 */
#include "engine/action/EaseActions.h"

#include <cmath>

#include "engine/base/Types.h"

namespace engine {

// --- the wrapper -------------------------------------------------------------------------

ActionEase::ActionEase(ActionInterval* inner) : m_inner(inner) {
    // The duration is copied once, here; the wrapper keeps the time and the inner action receives
    // only progress values.
    initWithDuration(inner ? inner->getDuration() : 0.f);
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!m_inner) return;
    m_inner->startWithTarget(target);
    m_innerRunning = true;
}

void ActionEase::stop() {
    if (m_innerRunning) {
        // Cleared before the call, so a nested stop() cannot stop the inner action a second time.
        // An inner action that was never started is not stopped.
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

// Back and elastic curves leave the range 0 to 1, so the inner action must accept progress
// slightly below 0 or above 1.
void ActionEase::update(float t) {
    if (!m_inner) return;
    // The end points are pinned; outside them (an outer ease overshooting) t passes as it
    // is, which keeps the nested curve continuous.
    m_inner->update(t > 0.f && t < 1.f ? ease(t) : t);
}

// --- curves ------------------------------------------------------------------------------

namespace {

constexpr float kHalfPi = kPi * 0.5f;
constexpr float kBackOvershoot = 1.70158f;

// A rate of zero, below zero or NaN becomes 1, which makes the curve linear and keeps EaseOut from
// dividing by zero.
float safeRate(float rate) {
    return rate > 0.f ? rate : 1.f;
}
// The period is a divisor in elasticWave(), so one that is not positive falls back to 0.3.
float safePeriod(float period) {
    return period > 0.f ? period : 0.3f;
}

// Dividing by 1023, which is 2^10 - 1, makes the curve run exactly from 0 to 1; t = 0.5 gives 31 /
// 1023, about 0.03.
float expoIn(float t) {
    return (std::exp2(10.f * t) - 1.f) / 1023.f;
}
float expoOut(float t) {
    return 1.f - expoIn(1.f - t);
}

// Four parabolas that meet at height 1. As k is 2.75 squared, the first reaches 1 at t = 1 / 2.75;
// the later ones dip to 0.75, 0.9375 and 0.984375 at their centres. Changing one constant alone
// breaks the joins.
float bounceOut(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.f / 2.75f) return k * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// The quarter-period shift makes the wave -1 at u = 0, whatever the period. The elastic curves
// rely on this to reach 0 or 1 at their undamped end.
float elasticWave(float u, float period) {
    const float s = period / 4.f;
    return std::sin((u - s) * 2.f * kPi / period);
}

}  // namespace

float EaseIn::ease(float t) const {
    return std::pow(t, safeRate(m_rate));
}
float EaseOut::ease(float t) const {
    // The inverse function of EaseIn at the same rate: for rate 2, EaseIn maps 0.5 to 0.25 and
    // this maps 0.25 to 0.5.
    return std::pow(t, 1.f / safeRate(m_rate));
}
float EaseInOut::ease(float t) const {
    const float r = safeRate(m_rate);
    t *= 2.f;
    // Each half is a power curve at half size, and both give 0.5 in the middle. For rate 2, t =
    // 0.25 gives 0.125 and t = 0.75 gives 0.875.
    if (t < 1.f) return 0.5f * std::pow(t, r);
    return 1.f - 0.5f * std::pow(2.f - t, r);
}

float EaseSineIn::ease(float t) const {
    return 1.f - std::cos(t * kHalfPi);
}
float EaseSineOut::ease(float t) const {
    return std::sin(t * kHalfPi);
}
float EaseSineInOut::ease(float t) const {
    return 0.5f * (1.f - std::cos(t * kPi));
}

float EaseExponentialIn::ease(float t) const {
    return expoIn(t);
}
float EaseExponentialOut::ease(float t) const {
    return expoOut(t);
}
float EaseExponentialInOut::ease(float t) const {
    // Both halves meet at 0.5, since expoOut(0) is 0 and expoIn(1) is 1.
    return t < 0.5f ? 0.5f * expoIn(2.f * t) : 0.5f + 0.5f * expoOut(2.f * t - 1.f);
}

float EaseBackIn::ease(float t) const {
    const float s = kBackOvershoot;
    // The value is negative while t is below s / (s + 1), about 0.63, and is lowest near t = 0.42
    // at about -0.1.
    return t * t * ((s + 1.f) * t - s);
}
float EaseBackOut::ease(float t) const {
    const float s = kBackOvershoot;
    const float u = t - 1.f;
    // Equal to 1 minus EaseBackIn at 1 - t, so it peaks at about 1.1 before settling.
    return u * u * ((s + 1.f) * u + s) + 1.f;
}
float EaseBackInOut::ease(float t) const {
    // Each half is drawn at half height, so the larger factor is needed to keep the overshoot at
    // about 0.1.
    const float s = kBackOvershoot * 1.525f;
    t *= 2.f;
    if (t < 1.f) return 0.5f * t * t * ((s + 1.f) * t - s);
    const float u = t - 2.f;
    return 0.5f * (u * u * ((s + 1.f) * u + s) + 2.f);
}

float EaseElasticIn::ease(float t) const {
    const float p = safePeriod(m_period);
    const float u = t - 1.f;
    // The power term grows from 1/1024 to 1. Near t = 0 the value may be off zero by that small
    // amount; the pinned end point in update() supplies the exact 0.
    return -std::exp2(10.f * u) * elasticWave(u, p);
}
float EaseElasticOut::ease(float t) const {
    const float p = safePeriod(m_period);
    return std::exp2(-10.f * t) * elasticWave(t, p) + 1.f;
}
float EaseElasticInOut::ease(float t) const {
    const float p = safePeriod(m_period);
    const float u = 2.f * t - 1.f;
    // Both branches approach 0.5 at u = 0, where the wave is -1, so the halves join without a
    // jump.
    if (u < 0.f) return -0.5f * std::exp2(10.f * u) * elasticWave(u, p);
    return 0.5f * std::exp2(-10.f * u) * elasticWave(u, p) + 1.f;
}

float EaseBounceIn::ease(float t) const {
    return 1.f - bounceOut(1.f - t);
}
float EaseBounceOut::ease(float t) const {
    return bounceOut(t);
}
float EaseBounceInOut::ease(float t) const {
    // The first half is the bounce mirrored and the second plays it forwards, each at half height:
    // t = 0.25 gives 0.5 * (1 - 0.765625), about 0.117.
    return t < 0.5f ? 0.5f * (1.f - bounceOut(1.f - 2.f * t)) : 0.5f * bounceOut(2.f * t - 1.f) + 0.5f;
}

// --- create, clone, reverse --------------------------------------------------------------

namespace {
// Null when there is no inner action or its reverse is not an interval action; create() then
// returns null, and so does the wrapper's reverse().
ActionInterval* reversedInner(const RefPtr<ActionInterval>& inner) {
    return inner ? dynamic_cast<ActionInterval*>(inner->reverse()) : nullptr;
}
}  // namespace

// Mirror is the class that reverse() creates. It must share the create() signature used here,
// which is why curves with a rate or a period have macros of their own.
#define ZM_DEFINE_EASE(Name, Mirror)                              \
    Name* Name::create(ActionInterval* action) {                  \
        return action ? makeAutoreleased<Name>(action) : nullptr; \
    }                                                             \
    Name* Name::clone() const {                                   \
        return create(m_inner ? m_inner->clone() : nullptr);      \
    }                                                             \
    ActionEase* Name::reverse() const {                           \
        return Mirror::create(reversedInner(m_inner));            \
    }

// The rate goes to the partner unchanged, not as its reciprocal, because EaseOut already inverts
// it.
#define ZM_DEFINE_EASE_RATE(Name, Mirror)                               \
    Name* Name::create(ActionInterval* action, float rate) {            \
        return action ? makeAutoreleased<Name>(action, rate) : nullptr; \
    }                                                                   \
    Name* Name::clone() const {                                         \
        return create(m_inner ? m_inner->clone() : nullptr, m_rate);    \
    }                                                                   \
    ActionEase* Name::reverse() const {                                 \
        return Mirror::create(reversedInner(m_inner), m_rate);          \
    }

#define ZM_DEFINE_EASE_ELASTIC(Name, Mirror)                              \
    Name* Name::create(ActionInterval* action, float period) {            \
        return action ? makeAutoreleased<Name>(action, period) : nullptr; \
    }                                                                     \
    Name* Name::clone() const {                                           \
        return create(m_inner ? m_inner->clone() : nullptr, m_period);    \
    }                                                                     \
    ActionEase* Name::reverse() const {                                   \
        return Mirror::create(reversedInner(m_inner), m_period);          \
    }

// In and Out curves name each other and InOut curves name themselves, so reversing twice returns
// to the first curve type. A new curve needs a line here for both directions.
ZM_DEFINE_EASE_RATE(EaseIn, EaseOut)
ZM_DEFINE_EASE_RATE(EaseOut, EaseIn)
ZM_DEFINE_EASE_RATE(EaseInOut, EaseInOut)
ZM_DEFINE_EASE(EaseSineIn, EaseSineOut)
ZM_DEFINE_EASE(EaseSineOut, EaseSineIn)
ZM_DEFINE_EASE(EaseSineInOut, EaseSineInOut)
ZM_DEFINE_EASE(EaseExponentialIn, EaseExponentialOut)
ZM_DEFINE_EASE(EaseExponentialOut, EaseExponentialIn)
ZM_DEFINE_EASE(EaseExponentialInOut, EaseExponentialInOut)
ZM_DEFINE_EASE(EaseBackIn, EaseBackOut)
ZM_DEFINE_EASE(EaseBackOut, EaseBackIn)
ZM_DEFINE_EASE(EaseBackInOut, EaseBackInOut)
ZM_DEFINE_EASE_ELASTIC(EaseElasticIn, EaseElasticOut)
ZM_DEFINE_EASE_ELASTIC(EaseElasticOut, EaseElasticIn)
ZM_DEFINE_EASE_ELASTIC(EaseElasticInOut, EaseElasticInOut)
ZM_DEFINE_EASE(EaseBounceIn, EaseBounceOut)
ZM_DEFINE_EASE(EaseBounceOut, EaseBounceIn)
ZM_DEFINE_EASE(EaseBounceInOut, EaseBounceInOut)

}  // namespace engine
