// Animate: plays an Animation on a node that shows frames (FrameDisplay, i.e. a sprite).
// Each frame is shown in the first step that reaches its start time; a loop starts again
// at the first frame, and the last frame stays up at the end unless the animation restores
// the original frame. On a node that shows no frames it only takes its time.
#pragma once

#include "engine/action/Action.h"
#include "engine/action/Animation.h"

namespace engine {

class FrameDisplay;

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    explicit Animate(Animation* animation);

    const char* typeName() const override { return "Animate"; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The frames in reverse order.
    Animate* reverse() const override;

    Animation* getAnimation() const { return m_animation.get(); }
    // Index of the frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return m_currentFrame; }

private:
    RefPtr<Animation> m_animation;
    std::vector<float> m_splits;  // start of each frame as a fraction of one loop
    FrameDisplay* m_display = nullptr;
    std::string m_originalFrame;
    int m_currentFrame = -1;
    unsigned m_executedLoops = 0;
};

}  // namespace engine
