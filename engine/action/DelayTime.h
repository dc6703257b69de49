// DelayTime: does nothing for a duration; the pause between the steps of a sequence.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    explicit DelayTime(float duration) { initWithDuration(duration); }

    const char* typeName() const override { return "DelayTime"; }
    void update(float /*t*/) override {}
    DelayTime* clone() const override { return create(m_duration); }
    DelayTime* reverse() const override { return create(m_duration); }
};

}  // namespace engine
