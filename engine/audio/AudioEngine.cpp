#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

struct State {
    std::unique_ptr<AudioBackend> backend;
    std::function<uint64_t()> frameSource;
    bool muted = false;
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
}

void AudioEngine::installHeadless() {
    install(std::make_unique<RecordingAudioBackend>());
}

bool AudioEngine::installDesktop() {
    state().backend.reset();
    std::string error;
    auto sdl = SdlMixerAudioBackend::create(&error);
    if (!sdl) {
        logWarning("audio: %s; running without sound", error.c_str());
        install(nullptr);
        return false;
    }
    install(std::move(sdl));
    return true;
}

bool AudioEngine::installDesktopCarryingOver() {
    std::string music;
    bool loop = false, paused = false;
    if (auto* rec = dynamic_cast<RecordingAudioBackend*>(state().backend.get()); rec && rec->hasMusic()) {
        music = rec->currentMusic();
        loop = rec->musicLoops();
        paused = rec->isMusicPaused();
    }
    std::string error;
    auto sdl = SdlMixerAudioBackend::create(&error);
    if (!sdl) {
        logWarning("audio: %s; running without sound", error.c_str());
        return false;
    }
    install(std::move(sdl));
    if (!music.empty()) {
        AudioBackend& b = getInstance();
        b.playBackgroundMusic(music, loop);
        if (paused) b.pauseBackgroundMusic();
    }
    return true;
}

void AudioEngine::shutdown() {
    state().backend.reset();
}

void AudioEngine::setMuted(bool muted) {
    State& s = state();
    s.muted = muted;
    if (s.backend) s.backend->setMuted(muted);
}

bool AudioEngine::isMuted() {
    return state().muted;
}

void AudioEngine::setFrameSource(std::function<uint64_t()> source) {
    state().frameSource = std::move(source);
}

uint64_t AudioEngine::currentFrame() {
    const auto& f = state().frameSource;
    return f ? f() : 0;
}

}  // namespace engine
