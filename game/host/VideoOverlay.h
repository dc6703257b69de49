// VideoOverlay: what the offline host shows for a "video": the running screen dimmed,
// the seconds left in big digits and a bar that runs down. It swallows every touch while
// it shows (a real video covers the game too) and removes itself when the time is up.
#pragma once

#include <cstdint>

#include "engine/scene/Layer.h"

namespace zm::host {

// Seven-segment digits drawn as solid quads, so the overlay needs no font.
class CountdownDigits : public engine::Node {
public:
    static CountdownDigits* create();
    const char* typeName() const override { return "CountdownDigits"; }
    void describe(engine::NodeInfo& info) const override;
    void setValue(int value);
    int getValue() const { return m_value; }
    void draw(engine::Renderer& renderer, const engine::AffineTransform& world) override;

private:
    int m_value = 0;
};

class VideoOverlay : public engine::Layer {
public:
    // frames: how long it shows, in frames of the director.
    static VideoOverlay* create(uint64_t frames);
    const char* typeName() const override { return "VideoOverlay"; }
    // Adds a new overlay on top of the running scene; null when no scene runs.
    static VideoOverlay* showOnRunningScene(uint64_t frames);

    static constexpr int kTag = 0x5a4d5644;  // stays clear of the game's small tags
    static constexpr int kZOrder = 100000;

    int secondsLeft() const;
    void onEnter() override;

    explicit VideoOverlay(uint64_t frames);

private:
    void tick();

    uint64_t m_frames;
    uint64_t m_elapsed = 0;
    CountdownDigits* m_digits = nullptr;  // child
    engine::LayerColor* m_bar = nullptr;  // child
};

}  // namespace zm::host
