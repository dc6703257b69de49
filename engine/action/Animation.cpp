/*
 * Builds and copies the frame list and timing that Animate plays, keeping delays passed to the
 * constructor or addFrame() from going below zero.
 */
#include "engine/action/Animation.h"

#include <algorithm>

namespace engine {

Animation* Animation::create() {
    return makeAutoreleased<Animation>();
}

Animation* Animation::create(const std::vector<std::string>& frameNames, float delayPerUnit, unsigned loops) {
    return makeAutoreleased<Animation>(frameNames, delayPerUnit, loops);
}

Animation::Animation(const std::vector<std::string>& frameNames, float delayPerUnit, unsigned loops)
    : m_delayPerUnit(std::max(0.f, delayPerUnit)), m_loops(loops) {
    for (const auto& n : frameNames) addFrame(n);
}

void Animation::addFrame(const std::string& name, float delayUnits) {
    m_frames.push_back(Frame{name, std::max(0.f, delayUnits)});
}

// Delays of 1, 2 and 1 units give 4, so at 0.1 s per unit one loop lasts 0.4 s. No frames give 0.
float Animation::getTotalDelayUnits() const {
    float total = 0.f;
    for (const auto& f : m_frames) total += f.delayUnits;
    return total;
}

Animation* Animation::clone() const {
    Animation* a = create();
    a->m_frames = m_frames;
    a->m_delayPerUnit = m_delayPerUnit;
    a->m_loops = m_loops;
    a->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return a;
}

Animation* Animation::reversed() const {
    // Reversing a clone leaves this animation unchanged, and each frame keeps its own delay: A(1),
    // B(2) becomes B(2), A(1).
    Animation* a = clone();
    std::reverse(a->m_frames.begin(), a->m_frames.end());
    return a;
}

}  // namespace engine
