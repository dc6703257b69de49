// Animation: a frame-by-frame animation as data, played by Animate. Frames are named
// (sprite frames or picture files); each frame lasts its delay units x the delay per unit
// (usually one unit, so the delay per unit is the delay per frame). One loop is the sum of
// the frames; the animation plays `loops` times. With restoreOriginalFrame the target goes
// back to the frame it showed before when the animation ends or is stopped.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Animation : public Ref {
public:
    struct Frame {
        std::string name;
        float delayUnits = 1.f;
    };

    static Animation* create();
    static Animation* create(const std::vector<std::string>& frameNames, float delayPerUnit,
                             unsigned loops = 1);
    Animation() = default;
    Animation(const std::vector<std::string>& frameNames, float delayPerUnit, unsigned loops);

    void addFrame(const std::string& name, float delayUnits = 1.f);
    const std::vector<Frame>& getFrames() const { return m_frames; }

    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds; }
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }

    float getTotalDelayUnits() const;
    // Length of one loop in seconds.
    float getLoopDuration() const { return getTotalDelayUnits() * m_delayPerUnit; }
    // Length of every loop in seconds.
    float getDuration() const { return getLoopDuration() * static_cast<float>(m_loops); }

    // A copy with the same settings and the frames in reverse order (autoreleased).
    Animation* reversed() const;
    Animation* clone() const;

private:
    std::vector<Frame> m_frames;
    float m_delayPerUnit = 0.f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

}  // namespace engine
