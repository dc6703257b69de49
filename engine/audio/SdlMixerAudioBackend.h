// SdlMixerAudioBackend: real sound through SDL_mixer: one music stream and effect
// chunks on 32 mixing channels. Decoded effects are cached by file until unloaded.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

struct SdlMixerLibrary;

class SdlMixerAudioBackend : public AudioBackend {
public:
    // Loads SDL_mixer (the first time) and opens the default audio device; nullptr with the
    // reason in *error when either cannot: the library's file and what it lacks, or the device.
    static std::unique_ptr<SdlMixerAudioBackend> create(std::string* error);
    // The same with SDL_mixer from another file.
    static std::unique_ptr<SdlMixerAudioBackend> create(const std::string& library, std::string* error);
    ~SdlMixerAudioBackend() override;

    const char* name() const override { return "sdl_mixer"; }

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
    bool isMuted() const override { return muted_; }
    void setVolumes(float music, float effects) override;

    // Effects decoded and kept (tests: preload and unload really load and free).
    size_t cachedEffectCount() const { return chunks_.size(); }
    bool hasMusicData() const { return music_ != nullptr; }
    // Channels with an effect on them (paused ones included).
    int playingEffectCount() const;
    // What the device plays the music and the effects at now, 0..128 (the effects' figure
    // is their channels' average).
    int deviceMusicVolume() const;
    int deviceEffectsVolume() const;

    static constexpr int kChannels = 32;

private:
    explicit SdlMixerAudioBackend(const SdlMixerLibrary& mix) : mix_(mix) {}
    Mix_Chunk* chunkFor(const std::string& name);
    void reportOnce(const std::string& key, const std::string& line);

    const SdlMixerLibrary& mix_;
    Mix_Music* music_ = nullptr;
    std::string musicFile_;                               // full path of music_
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by full path
    std::vector<unsigned> channelOwner_ = std::vector<unsigned>(kChannels, 0);
    std::unordered_set<std::string> reported_;
    unsigned nextEffectId_ = 1;
    bool muted_ = false;
    static constexpr int kFullVolume = 128;  // SDL_mixer's MIX_MAX_VOLUME
    int musicLevel_ = kFullVolume;           // the player's volumes in SDL_mixer's units
    int effectsLevel_ = kFullVolume;
    // What the device plays at now: the player's level, or 0 while muted.
    int musicNow() const { return muted_ ? 0 : musicLevel_; }
    int effectsNow() const { return muted_ ? 0 : effectsLevel_; }
};

}  // namespace engine
