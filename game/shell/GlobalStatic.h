// GlobalStatic: the classic mode's stored progress (unlocked levels, stars, records, tips)
// and the state the classic screens hand to each other (mode, level being played, the last
// outcome, sound switches, the host's sign-in, reward and revive signals, the level's
// targets). One instance for the whole process. Every stored value is written through to
// the key-value store and flushed at once, so a killed app loses nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/shell/LevelData.h"
#include "game/shell/PlayerSettings.h"
#include "game/shell/TipCounters.h"

// Loads the slice mode's stored progress; GlobalStatic::LoadPlayerData ends with it, since
// the launch reads both modes' progress together. The shell knows nothing of the slice
// mode, so the application's top room defines it (game/app/SliceStoreLoad.cpp).
void LoadSliceStore();

class GlobalStatic {
public:
    // Created on first use, lives until the process ends.
    static GlobalStatic* instance();

    // Reads the stored progress at launch (and then the slice store's). It must run before
    // anything stores progress: until then every member is 0, and a write would put those
    // zeros over the player's saved values. Leaderboard uploads go through the host
    // backend installed at the time.
    void LoadPlayerData();

    // --- progress with logic ---------------------------------------------------------------
    // A won level's stars; may unlock the next level. Flushed unless commit is false (a
    // win's score, stars and unlock then go out together through CommitProgress).
    void SetLevelStar(int stars, bool commit = true);
    void SetLevelScore(int score, bool commit = true);  // the ended level's score; keeps the best as record
    int GetLevelRecordScore();                          // stored best score of the current level
    void SetLevelCurrentNum(int delta);                 // 1 next level, 0 replay
    void setTheRecord(bool commit = true);              // writes the unlocked level through
    void CommitProgress();                              // one commit of whatever was set without one
    void SetPlayChance(int n);                          // 3 won/proceed, 1 reward granted, other: one less
    void SetIsTipShow(int i);                           // one showing of tip i used
    int GetIsTipShow(int i) const;                      // showings of tip i left
    void ReStartTheMode();                              // nothing to do in the classic mode
    int GetMostTimeOfMode() const;                      // always 2

    // --- plain state -----------------------------------------------------------------------
    void SetModeOfGame(int mode);
    int GetModeOfCurrent() const;
    void setCurrentLevel(int index);
    int GetCurrentLevel() const;
    int GetLevelOfCurrent() const;  // number of unlocked levels
    int GetChance() const;
    void SetBackMusicFlag(bool on);
    bool GetBacakMusicFlagOfGame() const;
    void SetSoundFlagOfGame(bool on);
    bool GetSoundFlagOfGame() const;
    void SetSiginFlag(int flag);
    int GetSiginFlag() const;
    void SetRewardNum(int n);
    int GetRewardNum() const;
    void SetRelifeFlag(bool relife);
    bool GetRelifeFlag() const;
    void SetLimitMoves(int moves);
    int GetLimitMoves() const;
    void SetCurrentGroupStars(int medals);  // in memory only
    int GetCurrentGlodMedals() const;
    void SetStarOfLevel(int stars);
    int GetStarOfLevel() const;
    int GetLevelScore() const;
    void SetFailType(int type);
    int GetFailType() const;
    void SetGiftType(int type);
    int GetGiftType() const;
    void setCurrentLevelData(LevelData data);
    LevelData GetCurrentLevelData() const;

    // --- the player's settings (the desktop program only) -----------------------------------
    // From now on the switches are the player's: the file at path is read (the switches and
    // volumes take its values at once and at every LoadPlayerData) and written whenever a
    // setting changes. Without it (a phone, the tests) both switches are on at every launch.
    void KeepSettingsIn(const std::string& path);
    bool SettingsKept() const { return !m_settingsPath.empty(); }
    const PlayerSettings& Settings() const { return m_settings; }
    // Takes new settings: the switches and volumes apply at once, the window's through the
    // hook the desktop program installed; written to the file when one is kept.
    void ChangeSettings(const PlayerSettings& settings);
    // How the window follows a changed full-screen setting (installed by the window).
    void SetFullscreenHook(std::function<void(bool)> hook) { m_fullscreenHook = std::move(hook); }
    // What the window shows now, which a run's --fullscreen or --windowed may set apart from
    // the kept setting; told by the window at start and at every switch.
    void ShowsFullscreen(bool on) { m_fullscreenShown = on; }
    bool FullscreenShown() const { return m_fullscreenShown.value_or(m_settings.fullscreen); }
    // Forgets every stored value of both modes and reads the fresh state back, as a first
    // launch has it (the settings stay). False with one logged line when it cannot be saved.
    bool ResetProgress();

    // Test-only: throws the instance away (and zeroes the host's signals) so the next
    // instance() starts from zero, as a fresh process would.
    static void resetForTests();

private:
    GlobalStatic() = default;
    GlobalStatic(const GlobalStatic&) = delete;
    GlobalStatic& operator=(const GlobalStatic&) = delete;

    int m_nMode = 0;
    TipCounters m_tips{"GlobalStatic"};
    int m_nUnlockedLevel = 0;
    int m_nChance = 0;
    bool m_bMusicOn = false;
    bool m_bSoundOn = false;
    int m_nLimitMoves = 0;
    int m_nGoldMedals = 0;
    int m_nCurrentLevel = 0;
    LevelData m_levelData{};
    int m_nStarOfLevel = 0;
    int m_nLevelScore = 0;
    int m_nFailType = 0;
    int m_nGiftType = 0;
    std::string m_settingsPath;
    PlayerSettings m_settings;
    std::function<void(bool)> m_fullscreenHook;
    std::optional<bool> m_fullscreenShown;  // none until a window says

    void ApplyVolumes() const;
    void SaveSettings();
};
