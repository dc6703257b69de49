#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"

// The desktop's device (SDL_mixer); a build without SDL (the web) installs its own backend.
#if ZM_HAVE_SDL
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>

#include "engine/audio/SdlMixerAudioBackend.h"
#endif

namespace engine {
namespace {

#if ZM_HAVE_SDL
struct Opened {
    std::unique_ptr<SdlMixerAudioBackend> backend;
    std::string error;
};
#endif

struct State {
    std::unique_ptr<AudioBackend> backend;
#if ZM_HAVE_SDL
    std::future<Opened> opening;  // openDesktopInBackground's device
#endif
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
    if (s.musicVolume < 1.f || s.effectsVolume < 1.f) s.backend->setVolumes(s.musicVolume, s.effectsVolume);
}

void AudioEngine::installHeadless() {
    install(std::make_unique<RecordingAudioBackend>());
}

#if ZM_HAVE_SDL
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

namespace {

// Installs a device opened after the game started on the recording backend: the music it
// asked for meanwhile goes on, looping and paused as it was.
bool installCarryingOver(std::unique_ptr<SdlMixerAudioBackend> sdl, const std::string& error) {
    std::string music;
    bool loop = false, paused = false;
    if (auto* rec = dynamic_cast<RecordingAudioBackend*>(state().backend.get()); rec && rec->hasMusic()) {
        music = rec->currentMusic();
        loop = rec->musicLoops();
        paused = rec->isMusicPaused();
    }
    if (!sdl) {
        logWarning("audio: %s; running without sound", error.c_str());
        return false;
    }
    AudioEngine::install(std::move(sdl));
    if (!music.empty()) {
        AudioBackend& b = AudioEngine::getInstance();
        b.playBackgroundMusic(music, loop);
        if (paused) b.pauseBackgroundMusic();
    }
    return true;
}

}  // namespace

bool AudioEngine::installDesktopCarryingOver() {
    std::string error;
    auto sdl = SdlMixerAudioBackend::create(&error);
    return installCarryingOver(std::move(sdl), error);
}

void AudioEngine::openDesktopInBackground() {
    State& s = state();
    if (s.opening.valid()) return;
    s.opening = std::async(std::launch::async, [] {
        Opened o;
        o.backend = SdlMixerAudioBackend::create(&o.error);
        // SDL keeps per-thread data (its error text) that it frees itself only for threads
        // it made.
        SDL_TLSCleanup();
        return o;
    });
}

bool AudioEngine::finishOpeningDesktop() {
    State& s = state();
    if (!s.opening.valid() || s.opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    Opened o = s.opening.get();
    installCarryingOver(std::move(o.backend), o.error);
    return true;
}

#endif

void AudioEngine::shutdown() {
    State& s = state();
#if ZM_HAVE_SDL
    if (s.opening.valid()) s.opening.get();  // the device it opened closes here
#endif
    s.backend.reset();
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
