// The sound manager: which file each fruit cut and each blast plays, and how the music
// and effect switches gate what starts while leaving pause, resume, stop and the query
// alone.
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "game/shell/SoundManager.h"
#include "shell/test_store_support.h"

namespace zmtest {
namespace {

// Puts a recording backend behind the sound manager, so a test reads back the calls that reached
// the audio engine instead of listening for them. The store fixture supplies the switches that
// gate those calls.
class Sound : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        backend->setRequireFiles(false);  // no generated assets needed to hear a name
        // The raw pointer has to be taken before the move on the next line. From then on the
        // engine owns the backend, and m_audio only looks into it.
        m_audio = backend.get();
        engine::AudioEngine::install(std::move(backend));
        // The manager is a singleton, so it is reset here to keep state from an earlier test out
        // of this one.
        SoundManager::resetForTests();
        launch();
    }
    // Undoes the set-up in reverse: the manager goes first, then the backend, then the store.
    // m_audio must not be used once the backend has been replaced.
    void TearDown() override {
        SoundManager::resetForTests();
        engine::AudioEngine::install(nullptr);
        StoreFixture::TearDown();
    }
    static SoundManager* sm() { return SoundManager::instance(); }

    // Effect files played since the last clear, in order.
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const auto& r : m_audio->records())
            if (r.call == "playEffect") out.push_back(r.path);
        return out;
    }
    // Unlike effects(), this keeps every recorded call, so comparing against it also proves that
    // nothing else reached the backend.
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        for (const auto& r : m_audio->records()) out.push_back(r.call);
        return out;
    }
};

using Files = std::vector<std::string>;

// Kinds 1 to 9 and -1 to -3 each play exactly one file; kinds 4 and 8 share theirs. Records are
// cleared before each cut, so the list compared holds that cut alone.
TEST_F(Sound, EachFruitKindHasItsCutSound) {
    const std::vector<std::pair<int, const char*>> table = {
        {1, "Music1/SoundBow-cm.mp3"},     {2, "Music1/SoundBow-xgxg.mp3"},
        {3, "Music1/SoundBow-baba.mp3"},   {4, "Music1/SoundBow-qiyi.mp3"},
        {5, "Music1/SoundBow-pg.mp3"},     {6, "Music1/SoundBow-blum.mp3"},
        {7, "Music1/SoundBow-hlg.mp3"},    {8, "Music1/SoundBow-qiyi.mp3"},
        {9, "Music1/SoundBow-juzi.mp3"},   {-1, "Music/TW_juiceSound_1.mp3"},
        {-2, "Music/TW_juiceSound_2.mp3"}, {-3, "Music/TW_juiceSound_3.mp3"},
    };
    for (const auto& [kind, file] : table) {
        m_audio->clearRecords();
        sm()->PlayFruitBowEffect(kind);
        EXPECT_EQ(effects(), Files{file}) << "kind " << kind;
    }
    // Kinds just outside both ranges (0, 10, -4) and further out make no backend call at all,
    // which is stricter than playing no effect.
    for (int silent : {0, 10, -4, 15, 20}) {
        m_audio->clearRecords();
        sm()->PlayFruitBowEffect(silent);
        EXPECT_TRUE(m_audio->records().empty()) << "kind " << silent;
    }
}

TEST_F(Sound, EachBlastValueHasItsSound) {
    const char* med1 = "Music1/BlastMed-1.mp3";
    const char* med2 = "Music1/BlastMed-2.mp3";
    const char* sm1 = "Music1/BlastSm-1.mp3";
    const char* sm2 = "Music1/BlastSm-2.mp3";
    // The index is the blast value: n = 3 plays BlastSm-1, n = 4 plays BlastMed-2. The order
    // follows no simple cycle, so it is spelled out for all 15 values.
    const char* table[15] = {med1, med1, med2, sm1,  med2, sm2, sm1, med1,
                             sm1,  med2, med1, med2, med1, sm2, med2};
    for (int n = 0; n < 15; ++n) {
        m_audio->clearRecords();
        sm()->PlayGuoZhiSound(n);
        EXPECT_EQ(effects(), Files{table[n]}) << "n " << n;
    }
    // -1 and 15 are the first values on either side of the valid range 0..14.
    for (int silent : {-1, -5, 15, 100}) {
        m_audio->clearRecords();
        sm()->PlayGuoZhiSound(silent);
        EXPECT_TRUE(m_audio->records().empty()) << "n " << silent;
    }
}

// The nonzero result with the switch on comes first, so the later zero can only be due to the
// switch.
TEST_F(Sound, EffectsOffPlaysNothingAndGivesZero) {
    EXPECT_NE(sm()->PlaySoundEffect("Music/buttonSub.mp3"), 0u);
    gs()->SetSoundFlagOfGame(false);
    m_audio->clearRecords();
    EXPECT_EQ(sm()->PlaySoundEffect("Music/buttonSub.mp3"), 0u);
    sm()->PlayFruitBowEffect(1);
    sm()->PlayGuoZhiSound(0);
    EXPECT_TRUE(m_audio->records().empty());
    // The music is not the effects' business.
    sm()->PlayBackMusic("Music/MainBGM.mp3", true);
    EXPECT_TRUE(sm()->IsPlayBackMusic());
}

// The switch is checked before the backend is reached, so not even a stop or a preload is
// recorded. Effects have their own switch and still return a nonzero id.
TEST_F(Sound, MusicOffStartsNothing) {
    gs()->SetBackMusicFlag(false);
    sm()->PlayBackMusic("Music/GameBGM.mp3", true);
    EXPECT_TRUE(m_audio->records().empty());
    EXPECT_FALSE(sm()->IsPlayBackMusic());
    EXPECT_NE(sm()->PlaySoundEffect("Music/BoardSlide.mp3"), 0u);
}

TEST_F(Sound, MusicStartsWithItsLoopFlag) {
    sm()->PlayBackMusic("Music/MainBGM.mp3", true);
    sm()->PlayBackMusic("Music/GameBGM.mp3", false);
    // Exactly two records: changing tracks sends no separate stop call between the two starts.
    ASSERT_EQ(m_audio->records().size(), 2u);
    EXPECT_EQ(m_audio->records()[0].path, "Music/MainBGM.mp3");
    EXPECT_TRUE(m_audio->records()[0].loop);
    EXPECT_EQ(m_audio->records()[1].path, "Music/GameBGM.mp3");
    EXPECT_FALSE(m_audio->records()[1].loop);
}

TEST_F(Sound, PauseResumeAndStopIgnoreTheSwitches) {
    sm()->PlayBackMusic("Music/MainBGM.mp3", true);
    // The switches go off with the music still sounding: its callers stop it themselves.
    gs()->SetBackMusicFlag(false);
    gs()->SetSoundFlagOfGame(false);
    EXPECT_TRUE(sm()->IsPlayBackMusic());
    sm()->PauseCurrentBgMusic();
    EXPECT_FALSE(sm()->IsPlayBackMusic());
    sm()->ResumCurrentBgMusic();
    EXPECT_TRUE(sm()->IsPlayBackMusic());
    sm()->StopAllEffect();
    sm()->StopCurrentBgMusic(true);
    EXPECT_FALSE(sm()->IsPlayBackMusic());
    // The full list in call order. IsPlayBackMusic was asked four times in between and left no
    // record.
    EXPECT_EQ(calls(), (Files{"playBackgroundMusic", "pauseBackgroundMusic", "resumeBackgroundMusic",
                              "stopAllEffects", "stopBackgroundMusic"}));
    // The last record is the stop, and its release field carries the true passed to
    // StopCurrentBgMusic.
    EXPECT_TRUE(m_audio->records().back().release);
}

TEST_F(Sound, TheSwitchesAreOnAgainAfterARelaunch) {
    gs()->SetBackMusicFlag(false);
    gs()->SetSoundFlagOfGame(false);
    relaunch();
    sm()->PlayBackMusic("Music/MainBGM.mp3", true);
    EXPECT_NE(sm()->PlaySoundEffect("Music/buttonSub.mp3"), 0u);
    // Both calls got through after the relaunch although both switches had been turned off before
    // it.
    EXPECT_EQ(calls(), (Files{"playBackgroundMusic", "playEffect"}));
}

}  // namespace
}  // namespace zmtest
