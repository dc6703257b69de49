// Audio: the recording backend keeps every call in order with its frame; missing files
// and the extension fallback; the SDL_mixer backend really decodes, loops and stops
// under SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/io/FileUtils.h"
#include "test_audio_tone_ogg.h"
#include "test_services_support.h"

using engine::AudioEngine;
using engine::AudioRecord;
using engine::FileUtils;
using engine::RecordingAudioBackend;
using engine::SdlMixerAudioBackend;
using services_test::LogCapture;
using services_test::TempDir;

namespace {

// A mono 16-bit PCM WAV file holding a sine tone.
std::string wavTone(double seconds, int rate = 22050) {
    // The fraction is cut off. 0.1 s at 22050 Hz gives 2205 samples, so 4410 bytes of sound after
    // a 44-byte header.
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::string out;
    // WAV numbers are stored lowest byte first, so the bytes are written one by one and the host's
    // own order does not matter. 22050 is 0x5622 and comes out as 22 56 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte start: the 44-byte header less 8 is 36, plus the
    // samples. For 0.1 s that is 4446.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    // Bytes per second: one channel of two bytes per sample, 44100 at the default rate. The next
    // two values, 2 bytes per sample and 16 bits, have to agree with it.
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        // A 440 Hz tone at about a quarter of full volume. The value goes through int16_t first
        // because converting a negative double straight to an unsigned type is undefined; the
        // second cast keeps the bits.
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
    }
    return out;
}

// Points the engine's asset lookup at a temporary tree and puts everything back after:
// the asset roots, the backend, the mute switch and the frame source.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Files from put() go under "generated", the second root. Nothing is written under
        // "override".
        FileUtils::getInstance().setSearchRoots(dir / "override", dir / "generated", "");
    }
    // The frame source may capture the fixture, so it has to be dropped before the fixture is
    // destroyed. Installing the headless backend leaves the next test a fresh one, whatever this
    // test had installed or shut down.
    void TearDown() override {
        AudioEngine::setMuted(false);
        AudioEngine::setFrameSource({});
        AudioEngine::installHeadless();
        // Assigning a new object resets the whole state of the singleton, not only its search
        // roots.
        FileUtils::getInstance() = FileUtils();
    }
    // The one-byte default is enough for the recording backend, which does not decode. Tests that
    // play through SDL_mixer have to pass real sound data.
    void put(const std::string& name, const std::string& bytes = "x") {
        services_test::writeFile(dir / "generated/" + name, bytes);
    }
    TempDir dir;
};

// Runs the recording backend on a frame number the test sets by hand. The source reads `frame` at
// the time of each call, so assigning it is all it takes to move time on.
class RecordingAudio : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        AudioEngine::installHeadless();
        AudioEngine::setFrameSource([this] { return frame; });
        // A borrowed pointer to the engine's current backend. It is good only while that backend
        // stays installed.
        rec = dynamic_cast<RecordingAudioBackend*>(&AudioEngine::getInstance());
        ASSERT_NE(rec, nullptr);
    }
    uint64_t frame = 0;
    RecordingAudioBackend* rec = nullptr;
};

}  // namespace

// Two of the three files exist under another extension than the one asked for: MainBGM as .ogg and
// buttonSub as .wav. The records must hold the name the game asked for, not the file that was
// found.
TEST_F(RecordingAudio, KeepsMusicAndEffectCallsInOrderWithTheirFrames) {
    put("Music/MainBGM.ogg");
    put("Music/buttonSub.wav");
    put("Music/BoardSlide.mp3");
    auto& audio = AudioEngine::getInstance();

    audio.playBackgroundMusic("Music/MainBGM.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    frame = 3;
    unsigned a = audio.playEffect("Music/buttonSub.mp3");
    unsigned b = audio.playEffect("Music/BoardSlide.mp3");
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    frame = 10;
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    frame = 12;
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    frame = 20;
    audio.stopAllEffects();
    // All effects have been stopped by now, so this has nothing left to stop, but the call is
    // still recorded with its id.
    audio.stopEffect(b);
    frame = 30;
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.preloadEffect("Music/buttonSub.mp3");

    // The fields are frame, call, path, loop, id and release. The ids are compared with what
    // playEffect returned, not with fixed numbers. The questions about whether music is playing
    // leave no record.
    const std::vector<AudioRecord> expected = {
        {0, "playBackgroundMusic", "Music/MainBGM.mp3", true, 0, false},
        {3, "playEffect", "Music/buttonSub.mp3", false, a, false},
        {3, "playEffect", "Music/BoardSlide.mp3", false, b, false},
        {10, "pauseBackgroundMusic", "", false, 0, false},
        {12, "resumeBackgroundMusic", "", false, 0, false},
        {20, "stopAllEffects", "", false, 0, false},
        {20, "stopEffect", "", false, b, false},
        {30, "stopBackgroundMusic", "", false, 0, true},
        {30, "preloadEffect", "Music/buttonSub.mp3", false, 0, false},
    };
    EXPECT_EQ(rec->records(), expected);
    auto json = rec->recordsToJson();
    ASSERT_EQ(json.size(), expected.size());
    // The comparison is exact, so it also shows what is left out: an id of 0 and a false release
    // are not written, while frame 0 is.
    EXPECT_EQ(
        json[0],
        nlohmann::json::parse(
            R"({"frame": 0, "call": "playBackgroundMusic", "path": "Music/MainBGM.mp3", "loop": true})"));
    EXPECT_EQ(json[1]["id"], a);
    EXPECT_EQ(json[7]["release"], true);
}

TEST_F(RecordingAudio, MissingFileIsOneLineAndEffectIdZero) {
    put("Music/GameBGM.ogg");
    auto& audio = AudioEngine::getInstance();
    audio.playBackgroundMusic("Music/GameBGM.mp3", true);
    // Capturing starts after the good track, so only complaints about missing files are counted.
    // Two plays and one preload of the same missing name make three requests but one line.
    LogCapture log;
    EXPECT_EQ(audio.playEffect("Music/Missing.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("Music/Missing.mp3"), 0u);
    audio.preloadEffect("Music/Missing.mp3");
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();
    EXPECT_NE(log.lines[0].find("Music/Missing.mp3"), std::string::npos);
    // Asking for a track that is not there stops the old one, as a real backend does.
    audio.playBackgroundMusic("Music/NoSuchBGM.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(log.lines.size(), 2u) << log.joined();
    // The calls are still recorded: the game did ask.
    EXPECT_EQ(rec->records().size(), 5u);
    // The first record is the good track, so index 1 is the first missing effect, recorded with
    // the 0 it returned.
    EXPECT_EQ(rec->records()[1].id, 0u);
}

TEST_F(AudioTest, MuteHoldsAcrossBackendChangesAndIsRecorded) {
    // Muted before the new backend is installed. That backend has to take the state over and
    // record it as its first call, which is why there are three records: mute, playEffect, unmute.
    AudioEngine::setMuted(true);
    AudioEngine::installHeadless();
    auto* rec = dynamic_cast<RecordingAudioBackend*>(&AudioEngine::getInstance());
    ASSERT_NE(rec, nullptr);
    EXPECT_TRUE(rec->isMuted());
    put("Music/buttonSub.ogg");
    rec->setRequireFiles(true);
    EXPECT_NE(rec->playEffect("Music/buttonSub.mp3"), 0u) << "muted effects still get ids";
    AudioEngine::setMuted(false);
    EXPECT_FALSE(rec->isMuted());
    ASSERT_EQ(rec->records().size(), 3u);
    EXPECT_EQ(rec->records()[0].call, "mute");
    EXPECT_EQ(rec->records()[2].call, "unmute");
}

TEST_F(AudioTest, DesktopFallsBackToTheRecordingBackendWithOneLine) {
    // SDL reads its driver from this variable, so a name it does not know makes opening the device
    // fail on any machine, with or without sound hardware.
    services_test::ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    LogCapture log;
    EXPECT_FALSE(AudioEngine::installDesktop());
    EXPECT_STREQ(AudioEngine::getInstance().name(), "recording");
    EXPECT_EQ(log.lines.size(), 1u) << log.joined();
    EXPECT_NE(log.lines[0].find("without sound"), std::string::npos);
}

// The window opens the device only after its first frame: the music the game started on
// the recording backend meanwhile goes on on the real one, looping and paused as it was;
// without a device the recording backend stays, with the same one line.
TEST_F(AudioTest, DeviceOpenedLaterTakesOverTheMusicAskedForMeanwhile) {
    put("Music/menu.wav", wavTone(0.1));
    {
        // The inner block ends this setting before "dummy" is set below, so the two do not
        // overlap.
        services_test::ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
        AudioEngine::installHeadless();
        AudioEngine::getInstance().playBackgroundMusic("Music/menu.mp3", true);
        LogCapture log;
        EXPECT_FALSE(AudioEngine::installDesktopCarryingOver());
        EXPECT_STREQ(AudioEngine::getInstance().name(), "recording");
        EXPECT_TRUE(AudioEngine::getInstance().isBackgroundMusicPlaying()) << "the recording goes on";
        ASSERT_EQ(log.lines.size(), 1u) << log.joined();
        EXPECT_NE(log.lines[0].find("without sound"), std::string::npos);
    }
    services_test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // The three states the music can be in when the device takes over. `what` only labels a
    // failure.
    struct Case {
        const char* what;
        bool paused;
        bool stopped;
    };
    for (const Case c :
         {Case{"playing", false, false}, Case{"paused", true, false}, Case{"stopped", false, true}}) {
        SCOPED_TRACE(c.what);
        // Each round needs a new recording backend, or the music state of the round before could
        // be carried over.
        AudioEngine::installHeadless();
        engine::AudioBackend& rec = AudioEngine::getInstance();
        rec.playBackgroundMusic("Music/menu.mp3", true);
        if (c.paused) rec.pauseBackgroundMusic();
        if (c.stopped) rec.stopBackgroundMusic(false);
        ASSERT_TRUE(AudioEngine::installDesktopCarryingOver());
        // Asked for again because the install has changed which backend getInstance() returns.
        // `rec` must not be used after that.
        engine::AudioBackend& real = AudioEngine::getInstance();
        ASSERT_STRNE(real.name(), "recording");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // True only in the "playing" case. The 300 ms wait is three times the track's length, so a
        // track carried over without its loop flag would have ended by now.
        EXPECT_EQ(real.isBackgroundMusicPlaying(), !c.paused && !c.stopped)
            << "a looping track outlasts its 0.1 s";
        // Silence alone does not tell a paused track from a lost one. That it can be resumed shows
        // the track was carried over.
        if (c.paused) {
            real.resumeBackgroundMusic();
            EXPECT_TRUE(real.isBackgroundMusicPlaying());
        }
        AudioEngine::shutdown();
    }
}

// The window's device opens on its own thread: until finishOpeningDesktop sees it open the
// game's calls (and the music) stay on the recording backend; then the music carries over.
// Without a device: one line, the recording backend stays. A device still opening when the
// game ends is waited for and closed.
TEST_F(AudioTest, DeviceOpenedOnItsOwnThreadIsInstalledByTheGamesThread) {
    put("Music/menu.wav", wavTone(0.1));
    // Asks every 2 ms until the opening is over or the time runs out. It asks at least once, and a
    // true answer means only that the opening has ended, not that a device was found.
    auto finishWithin = [](double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!AudioEngine::finishOpeningDesktop()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    };
    {
        services_test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
        AudioEngine::installHeadless();
        EXPECT_FALSE(AudioEngine::finishOpeningDesktop()) << "nothing was started";
        AudioEngine::openDesktopInBackground();
        // Asked for while the device may still be opening, so it goes to the recording backend and
        // has to turn up on the real one later.
        AudioEngine::getInstance().playBackgroundMusic("Music/menu.mp3", true);
        EXPECT_STREQ(AudioEngine::getInstance().name(), "recording") << "not before the game's thread asks";
        // Ten seconds is only an upper limit for a slow machine; the wait ends as soon as the
        // device is ready.
        ASSERT_TRUE(finishWithin(10));
        engine::AudioBackend& real = AudioEngine::getInstance();
        EXPECT_STRNE(real.name(), "recording");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(real.isBackgroundMusicPlaying()) << "the music asked for while it opened";
        // The true answer comes once per opening. Afterwards the call answers false, just as it
        // did before anything was started.
        EXPECT_FALSE(AudioEngine::finishOpeningDesktop()) << "finished once";
        AudioEngine::shutdown();
    }
    {
        services_test::ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
        AudioEngine::installHeadless();
        // Set up before the opening starts, so the line is caught whether it is logged during the
        // opening or when it is finished.
        LogCapture log;
        AudioEngine::openDesktopInBackground();
        // True here as well, although there is no device: a failed opening is also finished. The
        // backend's name tells the two apart.
        ASSERT_TRUE(finishWithin(10));
        EXPECT_STREQ(AudioEngine::getInstance().name(), "recording");
        ASSERT_EQ(log.lines.size(), 1u) << log.joined();
        EXPECT_NE(log.lines[0].find("without sound"), std::string::npos);
    }
    services_test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioEngine::installHeadless();
    AudioEngine::openDesktopInBackground();
    AudioEngine::shutdown();  // still opening, perhaps: waited for, closed, no leak
    // Shutdown leaves no opening pending, so there is nothing to take over later.
    EXPECT_FALSE(AudioEngine::finishOpeningDesktop());
}

// SDL_mixer is opened at run time: a file that does not load, or a library without its
// functions, fails the backend with one reason naming the file and what is missing, and the
// real library still loads afterwards.
TEST_F(AudioTest, SdlMixerThatDoesNotLoadNamesTheFileAndWhatIsMissing) {
    services_test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // `file` is the library to open and `missing` is a part of the expected reason.
    struct Case {
        const char* file;
        const char* missing;
    };
    // The first name fails in the dynamic loader, whose own words are expected. The second is a
    // real library that loads but has no mixer functions, so the failure comes one step later,
    // when the functions are looked up.
    for (const Case c : {Case{"libzm-no-such-mixer.so.0", "cannot open shared object file"},
                         Case{"libSDL2-2.0.so.0", "has no Mix_Init"}}) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_EQ(SdlMixerAudioBackend::create(c.file, &error), nullptr);
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.missing), std::string::npos) << error;
        // The reason is meant for a single log line, so it may not contain a line break.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::string error;
    // The returned backend is a temporary and is gone at the end of the statement, so nothing
    // stays open for the next test.
    EXPECT_NE(SdlMixerAudioBackend::create(&error), nullptr) << error;
}

namespace {

// Drives an SDL_mixer backend directly, without installing it in AudioEngine. The tests therefore
// see its real timing and its own counters, such as cached and playing effects.
class SdlAudio : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        std::string error;
        backend = SdlMixerAudioBackend::create(&error);
        ASSERT_NE(backend, nullptr) << "SDL_mixer did not open the dummy device: " << error;
    }
    void TearDown() override {
        // The backend is closed first, while the search roots and the engine's settings it ran
        // with are still in place.
        backend.reset();
        AudioTest::TearDown();
    }
    // Waits up to `limit` for the condition, polling as a frame loop would.
    template <class F>
    bool within(std::chrono::milliseconds limit, F cond) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (cond()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Checks once more after the deadline, so a condition that came true during the last sleep
        // still counts. With a limit of zero it is checked just this once.
        return cond();
    }
    // Set when the fixture is constructed, so it is in force before SetUp opens the device. It is
    // declared before `backend`, and members are destroyed in reverse order, so it also outlasts
    // it.
    services_test::ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    std::unique_ptr<SdlMixerAudioBackend> backend;
};

}  // namespace

TEST_F(SdlAudio, MusicPlaysOnceOrLoopsPausesAndStops) {
    put("Music/jingle.wav", wavTone(0.1));
    backend->playBackgroundMusic("Music/jingle.mp3", false);  // found as .wav
    EXPECT_TRUE(backend->isBackgroundMusicPlaying());
    // The 0.1 s track ends in real time, at a moment that depends on the device's buffering. The
    // test waits for the change, with a wide limit, instead of sleeping a fixed time.
    EXPECT_TRUE(within(std::chrono::milliseconds(3000), [&] { return !backend->isBackgroundMusicPlaying(); }))
        << "a track played once ends";

    backend->playBackgroundMusic("Music/jingle.mp3", true);
    // Four times the track's length, so a track that did not loop would have ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(backend->isBackgroundMusicPlaying()) << "a looping track goes on past its length";
    backend->pauseBackgroundMusic();
    EXPECT_FALSE(backend->isBackgroundMusicPlaying());
    backend->resumeBackgroundMusic();
    EXPECT_TRUE(backend->isBackgroundMusicPlaying());
    backend->stopBackgroundMusic(false);
    EXPECT_FALSE(backend->isBackgroundMusicPlaying());
    // Stopping without release keeps the loaded track. The same question after a stop with
    // release, below, must answer no.
    EXPECT_TRUE(backend->hasMusicData());
    backend->playBackgroundMusic("Music/jingle.wav", true);
    EXPECT_TRUE(backend->isBackgroundMusicPlaying());
    backend->stopBackgroundMusic(true);
    EXPECT_FALSE(backend->hasMusicData()) << "stop with release frees the track";
}

TEST_F(SdlAudio, DecodesOggMusicAndEffects) {
    put("Music/tone.ogg", services_test::decodeBase64(services_test::kToneOggBase64));
    LogCapture log;
    backend->playBackgroundMusic("Music/tone.mp3", true);
    EXPECT_TRUE(backend->isBackgroundMusicPlaying());
    EXPECT_NE(backend->playEffect("Music/tone.mp3"), 0u);
    // Both calls went to a file that exists only as .ogg. An empty log shows that neither the
    // search for another extension nor the decoding counts as a problem.
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST_F(SdlAudio, EffectsGetIdsStopOneOrAllAndPreloadCaches) {
    put("Music/a.wav", wavTone(0.2));
    put("Music/b.ogg", services_test::decodeBase64(services_test::kToneOggBase64));
    backend->preloadEffect("Music/a.mp3");
    EXPECT_EQ(backend->cachedEffectCount(), 1u);
    // Both effects loop, so neither can end by itself between the steps that count them.
    unsigned a = backend->playEffect("Music/a.mp3", true);
    unsigned b = backend->playEffect("Music/b.mp3", true);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    // Two, not three: playing the first effect used the copy that was preloaded.
    EXPECT_EQ(backend->cachedEffectCount(), 2u);
    EXPECT_EQ(backend->playingEffectCount(), 2);
    backend->stopEffect(a);
    EXPECT_EQ(backend->playingEffectCount(), 1);
    backend->stopEffect(a);  // an id that is gone does nothing
    EXPECT_EQ(backend->playingEffectCount(), 1);
    backend->stopAllEffects();
    EXPECT_EQ(backend->playingEffectCount(), 0);
    // A one-shot effect ends by itself.
    EXPECT_NE(backend->playEffect("Music/a.wav"), 0u);
    EXPECT_TRUE(within(std::chrono::milliseconds(3000), [&] { return backend->playingEffectCount() == 0; }));
    // Waiting for silence first means no channel is still using the sound. The count drops to 1,
    // the .ogg effect, although the sound was asked for as both a.mp3 and a.wav: the two names
    // share one cache entry.
    backend->unloadEffect("Music/a.mp3");
    EXPECT_EQ(backend->cachedEffectCount(), 1u);
}

TEST_F(SdlAudio, MissingAndUndecodableFilesAreOneLineEachAndIdZero) {
    // The file can be found but not decoded, which is a different failure from a missing one. Both
    // give id 0.
    put("Music/broken.ogg", "OggS but not really a sound file at all");
    LogCapture log;
    EXPECT_EQ(backend->playEffect("Music/missing.mp3"), 0u);
    EXPECT_EQ(backend->playEffect("Music/missing.mp3"), 0u);
    EXPECT_EQ(backend->playEffect("Music/broken.mp3"), 0u);
    EXPECT_EQ(backend->playEffect("Music/broken.mp3"), 0u);
    backend->playBackgroundMusic("Music/broken.ogg", true);
    EXPECT_FALSE(backend->isBackgroundMusicPlaying());
    backend->playBackgroundMusic("Music/missing.ogg", true);
    EXPECT_FALSE(backend->isBackgroundMusicPlaying());
    EXPECT_EQ(log.count("missing"), 2u) << log.joined();     // .mp3 and .ogg are two names
    EXPECT_EQ(log.count("broken.ogg"), 2u) << log.joined();  // as an effect and as music
    // Two lines for the missing names and two for the broken file. The repeated effect requests
    // add none.
    EXPECT_EQ(log.lines.size(), 4u) << log.joined();
}

TEST_F(SdlAudio, MutedEffectsStillPlaySilently) {
    put("Music/a.wav", wavTone(0.2));
    backend->setMuted(true);
    EXPECT_TRUE(backend->isMuted());
    // Looping, so it is still playing when counted. The id and the count show that muting silences
    // an effect and does not skip it.
    EXPECT_NE(backend->playEffect("Music/a.wav", true), 0u);
    EXPECT_EQ(backend->playingEffectCount(), 1);
    backend->setMuted(false);
    EXPECT_FALSE(backend->isMuted());
}

// The player's volumes reach the device, hold through a mute, and a later backend gets them.
TEST_F(SdlAudio, ThePlayersVolumesReachTheDeviceAndOutlastAMute) {
    put("Music/a.wav", wavTone(0.2));
    backend->setVolumes(0.5f, 0.25f);
    EXPECT_EQ(backend->deviceMusicVolume(), 64);
    EXPECT_EQ(backend->deviceEffectsVolume(), 32);
    EXPECT_NE(backend->playEffect("Music/a.wav", true), 0u);
    EXPECT_EQ(backend->deviceEffectsVolume(), 32) << "a new effect played at full volume";
    backend->setMuted(true);
    EXPECT_EQ(backend->deviceMusicVolume(), 0);
    EXPECT_EQ(backend->deviceEffectsVolume(), 0);
    backend->setMuted(false);
    EXPECT_EQ(backend->deviceMusicVolume(), 64);
    EXPECT_EQ(backend->deviceEffectsVolume(), 32);
    backend->setVolumes(2.f, -1.f);  // out of range: held to 0..1
    EXPECT_EQ(backend->deviceMusicVolume(), 128);
    EXPECT_EQ(backend->deviceEffectsVolume(), 0);

    // Through the engine: a backend installed afterwards starts at the player's volumes.
    backend.reset();
    AudioEngine::setVolumes(0.5f, 0.5f);
    ASSERT_TRUE(AudioEngine::installDesktop());
    auto* later = dynamic_cast<SdlMixerAudioBackend*>(&AudioEngine::getInstance());
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->deviceMusicVolume(), 64);
    AudioEngine::setVolumes(1.f, 1.f);
    EXPECT_EQ(later->deviceMusicVolume(), 128);
    AudioEngine::installHeadless();
}

// A fast-forwarded game starts no effects on the real device while the music plays on; the
// question is asked when each effect starts. The recording backend still records every call,
// so headless dumps do not depend on it.
TEST_F(SdlAudio, FastForwardStartsNoEffectsAndTheRecordingKeepsThemAll) {
    put("Music/a.wav", wavTone(0.2));
    put("Music/menu.wav", wavTone(0.2));
    bool fast = true;
    // The source refers to a local variable, so it has to be removed before the test returns. It
    // is asked again on every start, which lets the test switch by changing `fast`.
    AudioEngine::setFastForwardSource([&fast] { return fast; });
    backend->playBackgroundMusic("Music/menu.mp3", true);
    EXPECT_EQ(backend->playEffect("Music/a.wav"), 0u);
    EXPECT_EQ(backend->playingEffectCount(), 0);
    EXPECT_TRUE(backend->isBackgroundMusicPlaying());
    fast = false;
    // The same call that returned 0 now starts the effect, with no new setup in between.
    EXPECT_NE(backend->playEffect("Music/a.wav"), 0u);
    EXPECT_EQ(backend->playingEffectCount(), 1);

    fast = true;
    // The engine's backend is separate from the fixture's `backend`. It is new here, so its single
    // record can only be the call on the next line.
    AudioEngine::installHeadless();
    AudioEngine::getInstance().playEffect("Music/a.wav");
    auto* rec = dynamic_cast<RecordingAudioBackend*>(&AudioEngine::getInstance());
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->records().size(), 1u) << "recorded while fast-forwarding";
    EXPECT_EQ(rec->records()[0].call, "playEffect");
    AudioEngine::setFastForwardSource(nullptr);
    EXPECT_FALSE(AudioEngine::isFastForwarding()) << "no source: never";
    AudioEngine::shutdown();
}
