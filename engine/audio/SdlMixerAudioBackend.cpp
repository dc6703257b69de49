#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::create(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // Whichever decoders are there; a missing one only fails the files that need it.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlMixerAudioBackend>(new SdlMixerAudioBackend());
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioBackend::reportOnce(const std::string& key, const std::string& line) {
    if (reported_.insert(key).second) logError("%s", line.c_str());
}

void SdlMixerAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    std::string file = FileUtils::getInstance().fullPathForAudioFile(path);
    Mix_HaltMusic();
    if (file.empty()) return;  // FileUtils said which name is missing
    if (file != musicFile_) {
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(file.c_str());
        musicFile_ = music_ ? file : std::string();
        if (!music_) {
            reportOnce("music:" + file, "audio: cannot decode music " + file + ": " + Mix_GetError());
            return;
        }
    }
    // SDL_mixer counts plays: -1 for ever, 1 for once (0 would also mean once).
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        reportOnce(file + "#play", "audio: cannot play music " + file + ": " + Mix_GetError());
    }
}

void SdlMixerAudioBackend::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicFile_.clear();
    }
}

void SdlMixerAudioBackend::pauseBackgroundMusic() {
    Mix_PauseMusic();
}
void SdlMixerAudioBackend::resumeBackgroundMusic() {
    Mix_ResumeMusic();
}

bool SdlMixerAudioBackend::isBackgroundMusicPlaying() {
    // SDL_mixer counts paused music as playing; the game asks whether it is heard.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& name) {
    std::string file = FileUtils::getInstance().fullPathForAudioFile(name);
    if (file.empty()) return nullptr;
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    // A file that did not decode is not read again at every play.
    if (reported_.count("effect:" + file)) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        reportOnce("effect:" + file, "audio: cannot decode effect " + file + ": " + Mix_GetError());
        return nullptr;
    }
    chunks_[file] = chunk;
    return chunk;
}

unsigned SdlMixerAudioBackend::playEffect(const std::string& path, bool loop) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        // Every channel busy: this effect is dropped, the game goes on.
        log(LogLevel::Debug, "audio: no free channel for %s", path.c_str());
        return 0;
    }
    unsigned id = nextEffectId_++;
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    channelOwner_[static_cast<size_t>(channel)] = id;
    if (muted_) Mix_Volume(channel, 0);
    return id;
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    if (id == 0) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        // The id only names the play it came from: once the channel was reused, it is gone.
        if (channelOwner_[static_cast<size_t>(ch)] == id && Mix_Playing(ch)) Mix_HaltChannel(ch);
    }
}

int SdlMixerAudioBackend::playingEffectCount() const {
    return Mix_Playing(-1);
}

void SdlMixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}
void SdlMixerAudioBackend::pauseAllEffects() {
    Mix_Pause(-1);
}
void SdlMixerAudioBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlMixerAudioBackend::preloadEffect(const std::string& path) {
    chunkFor(path);
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path) {
    std::string file = FileUtils::getInstance().fullPathForAudioFile(path);
    auto it = chunks_.find(file);
    if (it == chunks_.end()) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlMixerAudioBackend::setMuted(bool muted) {
    muted_ = muted;
    Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
    Mix_Volume(-1, muted ? 0 : MIX_MAX_VOLUME);
}

}  // namespace engine
