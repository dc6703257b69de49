// The desktop's sound device for AudioEngine: SDL_mixer, opened at once or on its own
// thread. It lives apart from AudioEngine.cpp because it is the window's code: headless
// runs never load SDL, and the program links this only into its window module.
#include <SDL.h>

#include <chrono>
#include <future>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

struct Opened {
    std::unique_ptr<SdlMixerAudioBackend> backend;
    std::string error;
};

std::future<Opened>& opening() {  // openDesktopInBackground's device
    static std::future<Opened> f;
    return f;
}

// Installs a device opened after the game started on the recording backend: the music it
// asked for meanwhile goes on, looping and paused as it was.
bool installCarryingOver(std::unique_ptr<SdlMixerAudioBackend> sdl, const std::string& error) {
    std::string music;
    bool loop = false, paused = false;
    if (auto* rec = dynamic_cast<RecordingAudioBackend*>(&AudioEngine::getInstance());
        rec && rec->hasMusic()) {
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

bool AudioEngine::installDesktop() {
    // The old backend goes before the device opens, so that two never hold it.
    install(nullptr);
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
    std::string error;
    auto sdl = SdlMixerAudioBackend::create(&error);
    return installCarryingOver(std::move(sdl), error);
}

void AudioEngine::openDesktopInBackground() {
    if (opening().valid()) return;
    // shutdown waits for the device and closes it.
    setBeforeShutdown([] {
        if (opening().valid()) opening().get();
    });
    opening() = std::async(std::launch::async, [] {
        Opened o;
        o.backend = SdlMixerAudioBackend::create(&o.error);
        // SDL keeps per-thread data (its error text) that it frees itself only for threads
        // it made.
        SDL_TLSCleanup();
        return o;
    });
}

bool AudioEngine::finishOpeningDesktop() {
    std::future<Opened>& f = opening();
    if (!f.valid() || f.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    Opened o = f.get();
    installCarryingOver(std::move(o.backend), o.error);
    return true;
}

}  // namespace engine
