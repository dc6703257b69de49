/*
 * Checks the player's switches in GlobalStatic before a sound starts, then forwards to the
 * engine's audio backend. Fruit cuts and blasts are first looked up as file names and then go out
 * through PlaySoundEffect, so they obey the effect switch too. The pause, resume and stop calls go
 * straight to the backend.
 */
#include "game/shell/SoundManager.h"

#include <memory>

#include "engine/audio/AudioEngine.h"
#include "game/shell/GlobalStatic.h"

namespace {

// A function-local static is built on first call, so no start-up order between files matters, and
// resetForTests can empty it.
std::unique_ptr<SoundManager>& slot() {
    static std::unique_ptr<SoundManager> s;
    return s;
}

engine::AudioBackend& audio() {
    return engine::AudioEngine::getInstance();
}

// The cut sound of each fruit kind (4 and 8 share one) and of the three juices.
const char* fruitBowFile(int kind) {
    switch (kind) {
        case 1:
            return "Music1/SoundBow-cm.mp3";
        case 2:
            return "Music1/SoundBow-xgxg.mp3";
        case 3:
            return "Music1/SoundBow-baba.mp3";
        case 4:
        case 8:
            return "Music1/SoundBow-qiyi.mp3";
        case 5:
            return "Music1/SoundBow-pg.mp3";
        case 6:
            return "Music1/SoundBow-blum.mp3";
        case 7:
            return "Music1/SoundBow-hlg.mp3";
        case 9:
            return "Music1/SoundBow-juzi.mp3";
        case -1:
            return "Music/TW_juiceSound_1.mp3";
        case -2:
            return "Music/TW_juiceSound_2.mp3";
        case -3:
            return "Music/TW_juiceSound_3.mp3";
        default:
            // Null means silence: the caller then never reaches PlaySoundEffect.
            return nullptr;
    }
}

// Four blast sounds spread over the values the cut code passes.
const char* guoZhiFile(int n) {
    // For example, 7 shares a file with 0, 1, 10 and 12, while 15 matches no case and gives null.
    switch (n) {
        case 0:
        case 1:
        case 7:
        case 10:
        case 12:
            return "Music1/BlastMed-1.mp3";
        case 2:
        case 4:
        case 9:
        case 11:
        case 14:
            return "Music1/BlastMed-2.mp3";
        case 3:
        case 6:
        case 8:
            return "Music1/BlastSm-1.mp3";
        case 5:
        case 13:
            return "Music1/BlastSm-2.mp3";
        default:
            return nullptr;
    }
}

}  // namespace

SoundManager* SoundManager::instance() {
    auto& s = slot();
    // Plain new, because std::make_unique cannot reach the private constructor.
    if (!s) s.reset(new SoundManager());
    return s.get();
}

void SoundManager::resetForTests() {
    // Pointers taken from instance() earlier dangle after this; the next call builds a new object.
    slot().reset();
}

void SoundManager::PlayBackMusic(const std::string& path, bool loop) {
    // The switch is read only at the start of a track, so turning it off later does not stop one
    // that is playing.
    if (!GlobalStatic::instance()->GetBacakMusicFlagOfGame()) return;
    audio().playBackgroundMusic(path, loop);
}

unsigned int SoundManager::PlaySoundEffect(const std::string& path) {
    if (!GlobalStatic::instance()->GetSoundFlagOfGame()) return 0;
    return audio().playEffect(path, false);
}

void SoundManager::StopAllEffect() {
    audio().stopAllEffects();
}
void SoundManager::PauseCurrentBgMusic() {
    audio().pauseBackgroundMusic();
}
void SoundManager::ResumCurrentBgMusic() {
    audio().resumeBackgroundMusic();
}
void SoundManager::StopCurrentBgMusic(bool releaseData) {
    audio().stopBackgroundMusic(releaseData);
}
bool SoundManager::IsPlayBackMusic() {
    return audio().isBackgroundMusicPlaying();
}

void SoundManager::PlayFruitBowEffect(int kind) {
    if (const char* file = fruitBowFile(kind)) PlaySoundEffect(file);
}

void SoundManager::PlayGuoZhiSound(int n) {
    if (const char* file = guoZhiFile(n)) PlaySoundEffect(file);
}
