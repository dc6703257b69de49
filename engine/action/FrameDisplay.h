// FrameDisplay: what Animate needs from its target, a node that shows one named frame at a
// time (a sprite). Animate looks for it on the target and does nothing on a node that is
// not one, so the action layer stays independent of the sprite and texture code.
#pragma once

#include <string>

namespace engine {

class FrameDisplay {
public:
    virtual ~FrameDisplay() = default;
    // Shows the frame of that name (a sheet frame or a picture file, as the sprite resolves it).
    virtual void setDisplayFrameByName(const std::string& name) = 0;
    // The name of the frame shown now (empty when the sprite has none).
    virtual std::string getDisplayFrameName() const = 0;
};

}  // namespace engine
