// RecordingAudioBackend: the null sound backend of headless runs and tests. It plays
// nothing and keeps every call, in order, with the frame it happened on, so a test can
// assert on what the game asked to hear. It keeps the state a real backend would report
// (is the music playing, effect ids) and, like the real one, gives id 0 for a file that
// is not among the assets.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioRecord {
    uint64_t frame = 0;
    std::string call;  // the backend method's name: "playEffect", "stopAllEffects", "mute"...
    std::string path;  // the name as the game passed it ("" for calls without one)
    bool loop = false;
    unsigned id = 0;       // playEffect: the id returned; stopEffect: the id stopped
    bool release = false;  // stopBackgroundMusic: the data was released

    // {"frame", "call", "path", "loop"}, plus "id" for playEffect/stopEffect and
    // "release" for stopBackgroundMusic.
    nlohmann::json toJson() const;
    bool operator==(const AudioRecord&) const = default;
};

class RecordingAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "recording"; }

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override { return musicPlaying_ && !musicPaused_; }

    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;

    void setMuted(bool muted) override;
    bool isMuted() const override { return muted_; }

    const std::vector<AudioRecord>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    nlohmann::json recordsToJson() const;
    // The music name last started ("" when none).
    const std::string& currentMusic() const { return music_; }
    // The track asked for last and not stopped since (paused or not), and how it plays:
    // what a real backend opened later takes over.
    bool hasMusic() const { return musicPlaying_; }
    bool isMusicPaused() const { return musicPaused_; }
    bool musicLoops() const { return musicLoop_; }

    // When false, every name counts as present (a test without generated assets).
    void setRequireFiles(bool require) { requireFiles_ = require; }

private:
    AudioRecord& record(const char* call, const std::string& path = {}, bool loop = false);
    bool present(const std::string& path);

    std::vector<AudioRecord> records_;
    std::string music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
    bool muted_ = false;
    bool requireFiles_ = true;
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
