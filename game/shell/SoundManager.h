// SoundManager: the one way game code plays music and effects. Music starts only while
// the music switch is on and effects play only while the effect switch is on (both held
// by GlobalStatic); pausing, resuming, stopping and asking ignore the switches, so the
// switches' callers can silence what is already playing. Also knows which sound belongs
// to each fruit kind's cut and to each blast.
#pragma once

#include <string>

class SoundManager {
public:
    // Created on first use, lives until the process ends.
    static SoundManager* instance();

    void PlayBackMusic(const std::string& path, bool loop);
    // The engine's effect id, or 0 when effects are off (nothing plays).
    unsigned int PlaySoundEffect(const std::string& path);
    void StopAllEffect();
    void PauseCurrentBgMusic();
    void ResumCurrentBgMusic();
    void StopCurrentBgMusic(bool releaseData);
    bool IsPlayBackMusic();

    // The cut sound of fruit kind 1..9, or of juice -1..-3; other kinds are silent.
    void PlayFruitBowEffect(int kind);
    // One of four blast sounds chosen by n 0..14; other values are silent.
    void PlayGuoZhiSound(int n);

    // Test-only: throws the instance away (it holds no state; kept for symmetry with the
    // two stores so every test starts from a fresh process's singletons).
    static void resetForTests();

private:
    SoundManager() = default;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;
};
