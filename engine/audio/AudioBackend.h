// AudioBackend: what the engine can ask of a sound system: one background music track
// (looping or once, pause, resume, stop with or without releasing its data) and short
// effects played on free channels, each play returning an id (0 = nothing plays).
// Paths are asset names; a backend finds them through FileUtils, where an ".mp3" or
// ".ogg" name falls back to the same name with another audio extension.
#pragma once

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;

    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    // releaseData frees the decoded track; otherwise playing the same name again reuses it.
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while music is sounding: not after it ended, was stopped, or while paused.
    virtual bool isBackgroundMusicPlaying() = 0;

    // Returns the effect's id, or 0 when it cannot play (missing file, no free channel).
    virtual unsigned playEffect(const std::string& path, bool loop = false) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Decodes an effect ahead of its first play; unloadEffect frees it (stopping it).
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;

    // Muted: everything goes on as before (music keeps its place, effects get ids), silently.
    virtual void setMuted(bool muted) = 0;
    virtual bool isMuted() const = 0;
    // Loudness of the music and of the effects, 0 (silent) to 1 (full), for the player's
    // volume settings. A backend that makes no sound has nothing to turn down.
    virtual void setVolumes(float /*music*/, float /*effects*/) {}
};

}  // namespace engine
