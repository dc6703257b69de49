/*
 * Stands in for a sound device by logging calls and tracking just enough state to answer queries.
 * Methods go through record, which stamps the frame from AudioEngine, and those that start sound
 * ask present whether the file exists. Calls that fail are logged too.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/audio/AudioEngine.h"
#include "engine/io/FileUtils.h"

namespace engine {

nlohmann::json AudioRecord::toJson() const {
    nlohmann::json j = {{"frame", frame}, {"call", call}, {"path", path}, {"loop", loop}};
    // The id and release keys appear only for calls that use them, so readers must not expect them
    // elsewhere.
    if (call == "playEffect" || call == "stopEffect") j["id"] = id;
    if (call == "stopBackgroundMusic") j["release"] = release;
    return j;
}

nlohmann::json RecordingAudioBackend::recordsToJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& r : records_) out.push_back(r.toJson());
    return out;
}

// The returned reference lets callers fill in id or release. It holds only until the next record
// or clearRecords, since the vector may reallocate.
AudioRecord& RecordingAudioBackend::record(const char* call, const std::string& path, bool loop) {
    // Positional values: their order must match the members of AudioRecord.
    records_.push_back({AudioEngine::currentFrame(), call, path, loop, 0, false});
    return records_.back();
}

bool RecordingAudioBackend::present(const std::string& path) {
    return !requireFiles_ || !FileUtils::getInstance().fullPathForAudioFile(path).empty();
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    record("playBackgroundMusic", path, loop);
    // A new track replaces the old one even when it cannot be found: the old one stops.
    musicPlaying_ = present(path);
    musicPaused_ = false;
    musicLoop_ = loop;
    music_ = musicPlaying_ ? path : std::string();
}

void RecordingAudioBackend::stopBackgroundMusic(bool releaseData) {
    record("stopBackgroundMusic").release = releaseData;
    musicPlaying_ = false;
    musicPaused_ = false;
    // Without release the name stays, so currentMusic can still return it while hasMusic is false.
    if (releaseData) music_.clear();
}

void RecordingAudioBackend::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    // Pausing with no music leaves the flag unset.
    if (musicPlaying_) musicPaused_ = true;
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    musicPaused_ = false;
}

unsigned RecordingAudioBackend::playEffect(const std::string& path, bool loop) {
    AudioRecord& r = record("playEffect", path, loop);
    // The record stays in the list with id 0, matching the returned value.
    if (!present(path)) return 0;
    unsigned id = nextEffectId_++;
    // Unsigned overflow wraps to 0, which is reserved for "nothing plays", so numbering resumes at
    // 1.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    // present() may log but never records, so the reference is still ours.
    r.id = id;
    return id;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    // Logged as passed, without checking that the id was ever given out; effects are not tracked
    // after they start.
    record("stopEffect").id = id;
}
void RecordingAudioBackend::stopAllEffects() {
    record("stopAllEffects");
}
void RecordingAudioBackend::pauseAllEffects() {
    record("pauseAllEffects");
}
void RecordingAudioBackend::resumeAllEffects() {
    record("resumeAllEffects");
}

void RecordingAudioBackend::preloadEffect(const std::string& path) {
    record("preloadEffect", path);
    // The result is dropped; the lookup runs only because it may log.
    present(path);
}

void RecordingAudioBackend::unloadEffect(const std::string& path) {
    record("unloadEffect", path);
}

void RecordingAudioBackend::setMuted(bool muted) {
    // Muting changes no music state, so isBackgroundMusicPlaying answers as before.
    record(muted ? "mute" : "unmute");
    muted_ = muted;
}

}  // namespace engine
