// GlobalData: the slice mode's stored progress and run state: the level to play next, the
// chances left in the current run (a run starts with 2; a loss uses one, a win gives both
// back), the best level ever won, the carried score and its record, the tip counters, and
// two values the slice board hands on (the move allowance for the display, the blade
// colour for the trail). One instance for the whole process; every stored value is
// written through and flushed at once.
#pragma once

#include "game/shell/TipCounters.h"

class GlobalData {
public:
    // Created on first use, lives until the process ends.
    static GlobalData* instance();

    // Reads the stored slice progress at launch (called by the classic store's load). Until
    // it has run every member is 0, so nothing may store slice progress before it.
    void LoadPlayerData();

    void SetPlayChance(int n);  // 3 won/next level, 1 continue granted, other: one less
    int GetChance() const;
    // How many times SetPlayChance has run since launch: a level records its outcome once,
    // and the slice soak holds every level to that.
    int GetPlayChanceCalls() const { return m_nPlayChanceCalls; }
    void SetRecordTimeOfGame();          // writes the chances through
    void SetLevelCurrentNum(int delta);  // 1 next level, 0 replay
    void ReStartTheMode();               // the run is over: back to level 1 with 2 chances
    void setTheRecord();                 // a won level: store it, raise the best level won
    void SetTotalScore(int score);
    void SetGameRecord();
    void SetIsTipShow(int i);       // one showing of tip i used
    int GetIsTipShow(int i) const;  // showings of tip i left
    void setKnifeColor();           // the trail's colour from the first slice board on
    int GetMostTimeOfMode() const;  // always 2: the chances of a fresh run

    int GetModeOfCurrent() const;
    int GetLevelOfCurrent() const;  // 1-based slice level to play next
    int GetPlayerRecord() const;    // highest slice level ever won
    int GetTotalScore() const;
    int GetRecordScore() const;
    int GetUserTime() const;
    void SetLimitNum(int n);
    int GetLimitNum() const;
    int GetKnifeColor() const;
    // Why the level just ended was lost (zm::slice::LossCause; 0 for a win), handed from
    // the board to the result screen; not stored.
    void SetLossCause(int cause) { m_nLossCause = cause; }
    int GetLossCause() const { return m_nLossCause; }

    // Test-only: throws the instance away so the next instance() starts from zero, as a
    // fresh process would.
    static void resetForTests();

private:
    GlobalData() = default;
    GlobalData(const GlobalData&) = delete;
    GlobalData& operator=(const GlobalData&) = delete;

    int m_nMode = 0;
    TipCounters m_tips{"GlobalData"};
    int m_nSliceLevel = 0;
    int m_nChance = 0;
    int m_nTopLevel = 0;
    int m_nTotalScore = 0;
    int m_nRecordScore = 0;
    int m_nUserTime = 0;
    int m_nFirstTime = 0;
    int m_nLimitNum = 0;
    int m_nKnifeColor = 0;
    int m_nLossCause = 0;
    int m_nPlayChanceCalls = 0;
};
