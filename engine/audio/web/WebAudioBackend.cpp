/*
 * Forwards each backend call to the page's Module.zmAudio object through small JavaScript
 * functions that take only numbers and C strings. Names are resolved through FileUtils first, and
 * an empty result starts nothing. The page holds the playing state; this side keeps just the mute
 * flag and the next effect id. create() has to succeed before anything else is called, because the
 * other JavaScript functions use the page object unchecked.
 */
#include "engine/audio/web/WebAudioBackend.h"

#include <emscripten.h>

#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {

// The bodies are JavaScript, which clang-format would bend.
// clang-format off
EM_JS(int, zm_audio_available, (), { return Module["zmAudio"] ? 1 : 0; });
// UTF8ToString copies the name out of the module's memory during the call, so the caller's string
// may die right after it.
EM_JS(void, zm_audio_music, (const char* file, int loop), {
    Module["zmAudio"].playMusic(UTF8ToString(file), !!loop);
});
// 0 and 1 stop the music, passing false or true for releasing its data; 2 pauses, and any other
// value resumes.
EM_JS(void, zm_audio_music_do, (int what), {
    var a = Module["zmAudio"];
    if (what === 0) a.stopMusic(false); else if (what === 1) a.stopMusic(true);
    else if (what === 2) a.pauseMusic(); else a.resumeMusic();
});
EM_JS(int, zm_audio_music_playing, (), { return Module["zmAudio"].musicPlaying() ? 1 : 0; });
// Wasm hands an unsigned to JavaScript as a signed number: 4294967295 arrives as -1, and >>> 0
// turns it back.
EM_JS(void, zm_audio_effect, (unsigned id, const char* file, int loop), {
    Module["zmAudio"].playEffect(id >>> 0, UTF8ToString(file), !!loop);
});
// The id counts only when what is 0; the other commands act on all effects, and their callers pass
// 0.
EM_JS(void, zm_audio_effect_do, (unsigned id, int what), {
    var a = Module["zmAudio"];
    if (what === 0) a.stopEffect(id >>> 0); else if (what === 1) a.stopAllEffects();
    else if (what === 2) a.pauseEffects(); else a.resumeEffects();
});
EM_JS(void, zm_audio_file, (const char* file, int load), {
    if (load) Module["zmAudio"].preload(UTF8ToString(file)); else Module["zmAudio"].unload(UTF8ToString(file));
});
EM_JS(void, zm_audio_mute, (int muted), { Module["zmAudio"].setMuted(!!muted); });
// clang-format on

}  // namespace

std::unique_ptr<WebAudioBackend> WebAudioBackend::create(std::string* error) {
    if (!zm_audio_available()) {
        if (error) *error = "this page has no Web Audio";
        return nullptr;
    }
    return std::unique_ptr<WebAudioBackend>(new WebAudioBackend());
}

WebAudioBackend::~WebAudioBackend() {
    zm_audio_music_do(1);
    zm_audio_effect_do(0, 1);
}

std::string WebAudioBackend::fileFor(const std::string& name) {
    return FileUtils::getInstance().fullPathForAudioFile(name);
}

void WebAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    std::string file = fileFor(path);
    if (file.empty()) {
        // A missing file still ends the previous music, so the old track does not play on in place
        // of the new one.
        zm_audio_music_do(0);
        return;  // FileUtils said which name is missing
    }
    zm_audio_music(file.c_str(), loop ? 1 : 0);
}

void WebAudioBackend::stopBackgroundMusic(bool releaseData) {
    zm_audio_music_do(releaseData ? 1 : 0);
}

void WebAudioBackend::pauseBackgroundMusic() {
    zm_audio_music_do(2);
}

void WebAudioBackend::resumeBackgroundMusic() {
    zm_audio_music_do(3);
}

bool WebAudioBackend::isBackgroundMusicPlaying() {
    return zm_audio_music_playing() != 0;
}

unsigned WebAudioBackend::playEffect(const std::string& path, bool loop) {
    // A fast-forwarded level end would sound all its effects at once: none start.
    if (AudioEngine::isFastForwarding()) return 0;
    std::string file = fileFor(path);
    if (file.empty()) return 0;
    unsigned id = m_nextId++;
    // 0 means "nothing started" to callers, so after 4294967295 the counter wraps to 0 and is
    // moved on to 1.
    if (m_nextId == 0) m_nextId = 1;
    zm_audio_effect(id, file.c_str(), loop ? 1 : 0);
    return id;
}

void WebAudioBackend::stopEffect(unsigned id) {
    if (id != 0) zm_audio_effect_do(id, 0);
}

void WebAudioBackend::stopAllEffects() {
    zm_audio_effect_do(0, 1);
}

void WebAudioBackend::pauseAllEffects() {
    zm_audio_effect_do(0, 2);
}

void WebAudioBackend::resumeAllEffects() {
    zm_audio_effect_do(0, 3);
}

void WebAudioBackend::preloadEffect(const std::string& path) {
    // The quiet lookup comes first; the one that reports a missing name runs only when it finds
    // nothing.
    std::string file = FileUtils::getInstance().findQuietly(path);
    if (file.empty()) file = fileFor(path);
    if (!file.empty()) zm_audio_file(file.c_str(), 1);
}

void WebAudioBackend::unloadEffect(const std::string& path) {
    std::string file = fileFor(path);
    if (!file.empty()) zm_audio_file(file.c_str(), 0);
}

void WebAudioBackend::setMuted(bool muted) {
    m_muted = muted;
    zm_audio_mute(muted ? 1 : 0);
}

}  // namespace engine
