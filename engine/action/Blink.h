// Blink: the node disappears and reappears `times` times over the duration (each blink
// hidden for the first half of its slice, shown for the second), and is left with the
// visibility it had before, whether the blink ends or is stopped.
#pragma once

#include "engine/action/Action.h"

namespace engine {

class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    Blink(float duration, int times);

    const char* typeName() const override { return "Blink"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;
    Blink* reverse() const override { return clone(); }

private:
    int m_times;
    bool m_originalVisible = true;
};

}  // namespace engine
