/*
 * Keeps one process-wide backend together with the settings and callbacks that must survive its
 * replacement. Setters store their value first and forward it only if a backend exists; install
 * replays mute and volumes onto each new backend, so settings made before the first sound still
 * count. The frame and fast-forward sources are called at each query, not cached.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

struct State {
    std::unique_ptr<AudioBackend> backend;
    std::function<void()> beforeShutdown;  // the desktop's device still opening is waited for
    std::function<uint64_t()> frameSource;
    bool muted = false;
    float musicVolume = 1.f, effectsVolume = 1.f;
    std::function<bool()> fastForwardSource;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

AudioBackend& AudioEngine::getInstance() {
    State& s = state();
    if (!s.backend) install(nullptr);
    return *s.backend;
}

void AudioEngine::install(std::unique_ptr<AudioBackend> backend) {
    State& s = state();
    // The old backend goes first, so that two SDL_mixer backends never hold the device.
    s.backend.reset();
    s.backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    if (s.muted) s.backend->setMuted(true);
    // A new backend starts at full volume, so only a lowered level needs passing on: music 0.5
    // with effects 1 sends both.
    if (s.musicVolume < 1.f || s.effectsVolume < 1.f) s.backend->setVolumes(s.musicVolume, s.effectsVolume);
}

void AudioEngine::installHeadless() {
    install(std::make_unique<RecordingAudioBackend>());
}

void AudioEngine::shutdown() {
    State& s = state();
    // Runs before the reset and stays set, so a second shutdown calls it again; the desktop's hook
    // allows this by checking that its future is still valid.
    if (s.beforeShutdown) s.beforeShutdown();
    s.backend.reset();
}

void AudioEngine::setBeforeShutdown(std::function<void()> wait) {
    state().beforeShutdown = std::move(wait);
}

void AudioEngine::setMuted(bool muted) {
    State& s = state();
    s.muted = muted;
    if (s.backend) s.backend->setMuted(muted);
}

bool AudioEngine::isMuted() {
    return state().muted;
}

void AudioEngine::setVolumes(float music, float effects) {
    State& s = state();
    // Clamped before storing, so install can test for below 1 alone: 1.5 is kept as 1.
    s.musicVolume = std::clamp(music, 0.f, 1.f);
    s.effectsVolume = std::clamp(effects, 0.f, 1.f);
    if (s.backend) s.backend->setVolumes(s.musicVolume, s.effectsVolume);
}

void AudioEngine::setFastForwardSource(std::function<bool()> source) {
    state().fastForwardSource = std::move(source);
}

bool AudioEngine::isFastForwarding() {
    const State& s = state();
    return s.fastForwardSource && s.fastForwardSource();
}

void AudioEngine::setFrameSource(std::function<uint64_t()> source) {
    state().frameSource = std::move(source);
}

uint64_t AudioEngine::currentFrame() {
    const auto& f = state().frameSource;
    return f ? f() : 0;
}

}  // namespace engine
