#include "game/shell/GlobalStatic.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/io/KeyValueStore.h"
#include "game/host/HostBridge.h"
#include "game/host/HostSignals.h"

namespace {

// The classic levels: no more gold medals than this can be earned.
constexpr int kClassicLevels = 260;
constexpr int kMaxStars = 3;
// The classic mode's gold-medal leaderboard.
constexpr int kClassicBoard = 0;

std::unique_ptr<GlobalStatic>& slot() {
    static std::unique_ptr<GlobalStatic> s;
    return s;
}

engine::KeyValueStore& store() {
    return engine::KeyValueStore::getInstance();
}

}  // namespace

GlobalStatic* GlobalStatic::instance() {
    auto& s = slot();
    if (!s) s.reset(new GlobalStatic());
    return s.get();
}

void GlobalStatic::resetForTests() {
    slot().reset();
    engine::AudioEngine::setVolumes(1.f, 1.f);
    zm::host::hostSignals() = {};
}

void GlobalStatic::LoadPlayerData() {
    // The switches are not in the store: a launch starts with sound, unless the desktop
    // player's own settings say otherwise.
    m_bMusicOn = SettingsKept() ? m_settings.music : true;
    m_bSoundOn = SettingsKept() ? m_settings.sound : true;
    m_nMode = 1;
    // A damaged or hand-edited store may hold anything: a count is kept to what the game
    // can mean by it (the stored values themselves are left alone). The unlocked level is
    // kept as stored: the level select shows 1..260 of whatever it is.
    m_nUnlockedLevel = store().getIntegerForKey("Mode1_Level", 1);
    m_nFailType = 1;
    m_nGoldMedals = std::clamp(store().getIntegerForKey("Mode1_Stars", 0), 0, kClassicLevels);
    if (m_nGoldMedals > 0) zm::host::GoogleUploadLB(m_nGoldMedals, kClassicBoard);
    m_tips.Load();
    zm::host::hostSignals().signIn = 1;
    zm::host::hostSignals().relife = true;
    LoadSliceStore();
}

void GlobalStatic::SetLevelStar(int stars, bool commit) {
    m_nStarOfLevel = stars;
    const std::string levelKey = engine::format("Mode%d_Level%d_Star", m_nMode, m_nCurrentLevel);
    const std::string countKey = engine::format("Mode%d_Stars", m_nMode);
    // Only a better result than the stored one counts: a replay with fewer or equal stars
    // must neither count a medal twice nor move the unlocked level.
    // A stored count outside 0..3 is damage, not a result: it counts as no stars, so that
    // a real win is recorded and unlocks the next level.
    int stored = store().getIntegerForKey(levelKey, 0);
    if (stored < 0 || stored > kMaxStars) stored = 0;
    if (stars <= stored) return;
    if (stars == 3) {
        ++m_nGoldMedals;
        if (m_nGoldMedals > 0) zm::host::GoogleUploadLB(m_nGoldMedals, kClassicBoard);
        store().setBestForKey(countKey, m_nGoldMedals, kClassicLevels);
    }
    store().setBestForKey(levelKey, stars, kMaxStars);
    if (m_nCurrentLevel + 1 >= m_nUnlockedLevel && m_nMode == 1) {
        m_nUnlockedLevel = m_nCurrentLevel + 2;
        store().setBestForKey("Mode1_Level", m_nUnlockedLevel);
    }
    if (commit) store().flush();
}

void GlobalStatic::SetLevelScore(int score, bool commit) {
    m_nLevelScore = score;
    const std::string scoreKey = engine::format("Mode1_Level%d_Score", m_nCurrentLevel);
    if (store().getIntegerForKey(scoreKey, 0) < score) {
        store().setBestForKey(scoreKey, score);
        if (commit) store().flush();
    }
}

int GlobalStatic::GetLevelRecordScore() {
    return store().getIntegerForKey(engine::format("Mode1_Level%d_Score", m_nCurrentLevel), 0);
}

void GlobalStatic::SetLevelCurrentNum(int delta) {
    if (delta < -1 || m_nMode != 1) return;
    m_nCurrentLevel += delta;
    if (m_nCurrentLevel >= m_nUnlockedLevel) {
        m_nUnlockedLevel = m_nCurrentLevel;
        store().setBestForKey("Mode1_Level", m_nUnlockedLevel);
        store().flush();
    }
}

void GlobalStatic::setTheRecord(bool commit) {
    if (m_nMode != 1) return;
    store().setBestForKey("Mode1_Level", m_nUnlockedLevel);
    if (commit) store().flush();
}

void GlobalStatic::CommitProgress() {
    store().flush();
}

void GlobalStatic::SetPlayChance(int n) {
    if (n == 3) {
        m_nChance = 2;
        zm::host::hostSignals().relife = true;
    } else if (n == 1) {
        m_nChance = 1;
    } else if (m_nChance > 0) {
        --m_nChance;
    }
}

void GlobalStatic::SetIsTipShow(int i) {
    m_tips.Use(i);
}

int GlobalStatic::GetIsTipShow(int i) const {
    return m_tips.Left(i);
}

void GlobalStatic::ReStartTheMode() {}
int GlobalStatic::GetMostTimeOfMode() const {
    return 2;
}

void GlobalStatic::SetModeOfGame(int mode) {
    m_nMode = mode;
}
int GlobalStatic::GetModeOfCurrent() const {
    return m_nMode;
}
void GlobalStatic::setCurrentLevel(int index) {
    m_nCurrentLevel = index;
}
int GlobalStatic::GetCurrentLevel() const {
    return m_nCurrentLevel;
}
int GlobalStatic::GetLevelOfCurrent() const {
    return m_nUnlockedLevel;
}
int GlobalStatic::GetChance() const {
    return m_nChance;
}
void GlobalStatic::SetBackMusicFlag(bool on) {
    m_bMusicOn = on;
    if (SettingsKept() && m_settings.music != on) {
        m_settings.music = on;
        SaveSettings();
    }
}
bool GlobalStatic::GetBacakMusicFlagOfGame() const {
    return m_bMusicOn;
}
void GlobalStatic::SetSoundFlagOfGame(bool on) {
    m_bSoundOn = on;
    if (SettingsKept() && m_settings.sound != on) {
        m_settings.sound = on;
        SaveSettings();
    }
}

void GlobalStatic::KeepSettingsIn(const std::string& path) {
    m_settingsPath = path;
    m_settings = path.empty() ? PlayerSettings{} : loadPlayerSettings(path);
    if (path.empty()) return;
    m_bMusicOn = m_settings.music;
    m_bSoundOn = m_settings.sound;
    ApplyVolumes();
}

void GlobalStatic::ChangeSettings(const PlayerSettings& settings) {
    const bool fullscreenChanged = settings.fullscreen != FullscreenShown();
    m_settings = settings;
    m_bMusicOn = settings.music;
    m_bSoundOn = settings.sound;
    ApplyVolumes();
    if (fullscreenChanged && m_fullscreenHook) m_fullscreenHook(settings.fullscreen);
    if (SettingsKept()) SaveSettings();
}

void GlobalStatic::ApplyVolumes() const {
    constexpr float kFull = static_cast<float>(PlayerSettings::kMaxVolume);
    engine::AudioEngine::setVolumes(static_cast<float>(m_settings.musicVolume) / kFull,
                                    static_cast<float>(m_settings.effectsVolume) / kFull);
}

void GlobalStatic::SaveSettings() {
    // A data directory the store cannot write was announced once at launch ("nothing of this
    // run will be saved"); the settings beside the store keep that promise and stay quiet.
    if (store().isReadOnly()) return;
    savePlayerSettings(m_settingsPath, m_settings);
}

bool GlobalStatic::ResetProgress() {
    std::string why;
    if (!store().removeAll(&why)) {
        engine::logError("reset progress: %s", why.c_str());
        return false;
    }
    LoadPlayerData();
    return true;
}
bool GlobalStatic::GetSoundFlagOfGame() const {
    return m_bSoundOn;
}
// The host's signals live with the native entry that sets them (game/host/HostSignals.h).
void GlobalStatic::SetSiginFlag(int flag) {
    zm::host::hostSignals().signIn = flag;
}
int GlobalStatic::GetSiginFlag() const {
    return zm::host::hostSignals().signIn;
}
void GlobalStatic::SetRewardNum(int n) {
    zm::host::hostSignals().reward = n;
}
int GlobalStatic::GetRewardNum() const {
    return zm::host::hostSignals().reward;
}
void GlobalStatic::SetRelifeFlag(bool relife) {
    zm::host::hostSignals().relife = relife;
}
bool GlobalStatic::GetRelifeFlag() const {
    return zm::host::hostSignals().relife;
}
void GlobalStatic::SetLimitMoves(int moves) {
    m_nLimitMoves = moves;
}
int GlobalStatic::GetLimitMoves() const {
    return m_nLimitMoves;
}
void GlobalStatic::SetCurrentGroupStars(int medals) {
    m_nGoldMedals = medals;
}
int GlobalStatic::GetCurrentGlodMedals() const {
    return m_nGoldMedals;
}
void GlobalStatic::SetStarOfLevel(int stars) {
    m_nStarOfLevel = stars;
}
int GlobalStatic::GetStarOfLevel() const {
    return m_nStarOfLevel;
}
int GlobalStatic::GetLevelScore() const {
    return m_nLevelScore;
}
void GlobalStatic::SetFailType(int type) {
    m_nFailType = type;
}
int GlobalStatic::GetFailType() const {
    return m_nFailType;
}
void GlobalStatic::SetGiftType(int type) {
    m_nGiftType = type;
}
int GlobalStatic::GetGiftType() const {
    return m_nGiftType;
}
void GlobalStatic::setCurrentLevelData(LevelData data) {
    m_levelData = data;
}
LevelData GlobalStatic::GetCurrentLevelData() const {
    return m_levelData;
}
