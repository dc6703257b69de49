#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AlsaQuiet.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerLibrary.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::create(std::string* error) {
    return create(ZM_SDL_MIXER_LIBRARY, error);
}

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::create(const std::string& library,
                                                                   std::string* error) {
    // The library first: without it there is nothing to open the device with.
    const SdlMixerLibrary* mix = SdlMixerLibrary::load(library, error);
    if (!mix) return nullptr;
    // A missing device is told once, in the warning below, not in ALSA's own lines too.
    silenceAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio device (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Whichever decoders are there; a missing one only fails the files that need it.
    mix->Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = std::string("no audio device (") + Mix_GetError() + ")";
        mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mix->AllocateChannels(kChannels);
    return std::unique_ptr<SdlMixerAudioBackend>(new SdlMixerAudioBackend(*mix));
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Playback stops first, so nothing is still being mixed from the chunks and music freed below.
    mix_.HaltChannel(-1);
    mix_.HaltMusic();
    for (auto& [path, chunk] : chunks_) mix_.FreeChunk(chunk);
    chunks_.clear();
    if (music_) mix_.FreeMusic(music_);
    music_ = nullptr;
    mix_.CloseAudio();
    mix_.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioBackend::reportOnce(const std::string& key, const std::string& line) {
    if (reported_.insert(key).second) logError("%s", line.c_str());
}

void SdlMixerAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    std::string file = FileUtils::getInstance().fullPathForAudioFile(path);
    // Halting comes before the path check, so asking for a missing file still silences the old
    // track.
    mix_.HaltMusic();
    if (file.empty()) return;  // FileUtils said which name is missing
    // The same file again skips decoding and restarts from the beginning. musicFile_ is empty
    // whenever music_ is null, so a failed load is tried again at the next call, though logged
    // only once.
    if (file != musicFile_) {
        if (music_) mix_.FreeMusic(music_);
        music_ = mix_.LoadMUS(file.c_str());
        musicFile_ = music_ ? file : std::string();
        if (!music_) {
            reportOnce("music:" + file, "audio: cannot decode music " + file + ": " + Mix_GetError());
            return;
        }
    }
    // SDL_mixer counts plays: -1 for ever, 1 for once (0 would also mean once).
    if (mix_.PlayMusic(music_, loop ? -1 : 1) != 0) {
        reportOnce(file + "#play", "audio: cannot play music " + file + ": " + Mix_GetError());
    }
}

void SdlMixerAudioBackend::stopBackgroundMusic(bool releaseData) {
    mix_.HaltMusic();
    if (releaseData && music_) {
        mix_.FreeMusic(music_);
        music_ = nullptr;
        musicFile_.clear();
    }
}

void SdlMixerAudioBackend::pauseBackgroundMusic() {
    mix_.PauseMusic();
}
void SdlMixerAudioBackend::resumeBackgroundMusic() {
    mix_.ResumeMusic();
}

bool SdlMixerAudioBackend::isBackgroundMusicPlaying() {
    // SDL_mixer counts paused music as playing; the game asks whether it is heard.
    return mix_.PlayingMusic() != 0 && mix_.PausedMusic() == 0;
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& name) {
    std::string file = FileUtils::getInstance().fullPathForAudioFile(name);
    if (file.empty()) return nullptr;
    // The key is the full path, so two names that resolve to one file share a chunk.
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    // A file that did not decode is not read again at every play.
    if (reported_.count("effect:" + file)) return nullptr;
    Mix_Chunk* chunk = mix_.LoadWAV(file.c_str());
    if (!chunk) {
        reportOnce("effect:" + file, "audio: cannot decode effect " + file + ": " + Mix_GetError());
        return nullptr;
    }
    chunks_[file] = chunk;
    return chunk;
}

unsigned SdlMixerAudioBackend::playEffect(const std::string& path, bool loop) {
    if (AudioEngine::isFastForwarding()) return 0;
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    int channel = mix_.PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        // Every channel busy: this effect is dropped, the game goes on.
        log(LogLevel::Debug, "audio: no free channel for %s", path.c_str());
        return 0;
    }
    unsigned id = nextEffectId_++;
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    channelOwner_[static_cast<size_t>(channel)] = id;
    mix_.Volume(channel, effectsNow());
    return id;
}

// Entries in channelOwner_ outlive their sound. If id 5 played on channel 2 and id 9 then took
// that channel, the entry reads 9 and stopping 5 does nothing. A paused channel counts as playing,
// so it is stopped too.
void SdlMixerAudioBackend::stopEffect(unsigned id) {
    if (id == 0) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        // The id only names the play it came from: once the channel was reused, it is gone.
        if (channelOwner_[static_cast<size_t>(ch)] == id && mix_.Playing(ch)) mix_.HaltChannel(ch);
    }
}

int SdlMixerAudioBackend::playingEffectCount() const {
    return mix_.Playing(-1);
}

void SdlMixerAudioBackend::stopAllEffects() {
    mix_.HaltChannel(-1);
}
void SdlMixerAudioBackend::pauseAllEffects() {
    mix_.Pause(-1);
}
void SdlMixerAudioBackend::resumeAllEffects() {
    mix_.Resume(-1);
}

// Only the cache entry matters here; a decode failure is logged now and makes later plays return 0
// without reading the file.
void SdlMixerAudioBackend::preloadEffect(const std::string& path) {
    chunkFor(path);
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path) {
    std::string file = FileUtils::getInstance().fullPathForAudioFile(path);
    auto it = chunks_.find(file);
    if (it == chunks_.end()) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        // Looping or overlapping plays can put one chunk on several channels, so all of them are
        // checked before it is freed.
        if (mix_.GetChunk(ch) == it->second) mix_.HaltChannel(ch);
    }
    mix_.FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlMixerAudioBackend::setMuted(bool muted) {
    muted_ = muted;
    mix_.VolumeMusic(musicNow());
    mix_.Volume(-1, effectsNow());
}

int SdlMixerAudioBackend::deviceMusicVolume() const {
    return mix_.VolumeMusic(-1);
}

int SdlMixerAudioBackend::deviceEffectsVolume() const {
    return mix_.Volume(-1, -1);
}

void SdlMixerAudioBackend::setVolumes(float music, float effects) {
    musicLevel_ = static_cast<int>(std::lround(std::clamp(music, 0.f, 1.f) * MIX_MAX_VOLUME));
    effectsLevel_ = static_cast<int>(std::lround(std::clamp(effects, 0.f, 1.f) * MIX_MAX_VOLUME));
    mix_.VolumeMusic(musicNow());
    mix_.Volume(-1, effectsNow());
}

}  // namespace engine
