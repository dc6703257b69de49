// WebAudioBackend: music and effects through the page's Web Audio (Module.zmAudio, in
// apps/web/page/audio.js). Files are found through FileUtils as on the desktop, read from
// the module's file system and decoded by the browser once each (Ogg Vorbis); an effect
// asked for before its decoding ends sounds when it is ready. Browsers start sound only
// after the player's first touch or key: until then the page's audio context is
// suspended and nothing is heard, though everything is played and kept in step.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class WebAudioBackend : public AudioBackend {
public:
    // Null when the page has no Web Audio (the game then runs with the recording backend).
    static std::unique_ptr<WebAudioBackend> create(std::string* error);
    ~WebAudioBackend() override;

    const char* name() const override { return "webaudio"; }
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;
    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void setMuted(bool muted) override;
    bool isMuted() const override { return m_muted; }

private:
    WebAudioBackend() = default;
    std::string fileFor(const std::string& name);

    bool m_muted = false;
    unsigned m_nextId = 1;
};

}  // namespace engine
