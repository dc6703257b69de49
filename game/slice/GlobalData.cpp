#include "game/slice/GlobalData.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "engine/io/KeyValueStore.h"
#include "game/host/HostBridge.h"

namespace {

constexpr int kRunChances = 2;
// The slice mode's best-level leaderboard.
constexpr int kSliceBoard = 1;

std::unique_ptr<GlobalData>& slot() {
    static std::unique_ptr<GlobalData> s;
    return s;
}

engine::KeyValueStore& store() {
    return engine::KeyValueStore::getInstance();
}

}  // namespace

GlobalData* GlobalData::instance() {
    auto& s = slot();
    if (!s) s.reset(new GlobalData());
    return s.get();
}

void GlobalData::resetForTests() {
    slot().reset();
}

void GlobalData::LoadPlayerData() {
    m_nMode = 1;
    m_nUserTime = store().getIntegerForKey("User_Time1", 0);
    // A level below 1 names no level; it plays (and goes on) as level 1.
    m_nSliceLevel = std::max(1, store().getIntegerForKey("SliceMode1_Level", 1));
    m_nTopLevel = store().getIntegerForKey("SliceMode1_TopLevel", 0);
    m_nTotalScore = store().getIntegerForKey("SliceMode1_Score", 0);
    if (m_nTopLevel > 0) zm::host::GoogleUploadLB(m_nTopLevel, kSliceBoard);
    // A run has at most 2 chances; more would read as a won level on the result screen.
    m_nChance = std::clamp(store().getIntegerForKey("Time1", kRunChances), 0, kRunChances);
    m_nFirstTime = store().getIntegerForKey("First_time", 0);
    m_tips.Load();
}

void GlobalData::SetPlayChance(int n) {
    ++m_nPlayChanceCalls;
    if (n == 3) {
        m_nChance = kRunChances;
    } else if (n == 1) {
        m_nChance = 1;
    } else if (m_nChance > 0) {
        --m_nChance;
    }
    store().setIntegerForKey("Time1", m_nChance);
    store().flush();
}

int GlobalData::GetChance() const {
    return m_nChance;
}

void GlobalData::SetRecordTimeOfGame() {
    store().setIntegerForKey("Time1", m_nChance);
    store().flush();
}

void GlobalData::SetLevelCurrentNum(int delta) {
    // Never past the largest level an int holds, never below level 1.
    const long long level = static_cast<long long>(m_nSliceLevel) + delta;
    m_nSliceLevel = static_cast<int>(std::clamp<long long>(level, 1, INT_MAX));
    // Written only on the step to level 2, so later levels cost no extra write.
    if (m_nSliceLevel == 2) {
        m_nFirstTime = 1;
        store().setIntegerForKey("First_time", m_nFirstTime);
    }
    store().setIntegerForKey("SliceMode1_Level", m_nSliceLevel);
    store().flush();
}

void GlobalData::ReStartTheMode() {
    m_nTotalScore = 0;
    store().setIntegerForKey("SliceMode1_Score", m_nTotalScore);
    m_nSliceLevel = 1;
    m_nUserTime = 0;
    store().setIntegerForKey("SliceMode1_Level", m_nSliceLevel);
    store().setIntegerForKey("User_Time1", m_nUserTime);
    m_nChance = kRunChances;
    store().setIntegerForKey("Time1", m_nChance);
    // One commit for the whole new run: an app killed between two commits would come
    // back at level 1 with the old run's chances (possibly none).
    store().flush();
}

void GlobalData::setTheRecord() {
    store().setIntegerForKey("User_Time1", m_nUserTime);
    store().setIntegerForKey("SliceMode1_Level", m_nSliceLevel);
    if (m_nTopLevel < m_nSliceLevel) {
        m_nTopLevel = m_nSliceLevel;
        zm::host::GoogleUploadLB(m_nTopLevel, kSliceBoard);
        store().setBestForKey("SliceMode1_TopLevel", m_nTopLevel);
    }
    store().flush();
}

void GlobalData::SetTotalScore(int score) {
    m_nTotalScore = score;
    store().setIntegerForKey("SliceMode1_Score", m_nTotalScore);
    store().flush();
}

void GlobalData::SetGameRecord() {
    if (m_nRecordScore < m_nTotalScore || m_nRecordScore == 0) {
        m_nRecordScore = m_nTotalScore;
        store().setBestForKey("m_RecordTotalScore", m_nRecordScore);
    }
    store().flush();
}

void GlobalData::SetIsTipShow(int i) {
    m_tips.Use(i);
}

int GlobalData::GetIsTipShow(int i) const {
    return m_tips.Left(i);
}

void GlobalData::setKnifeColor() {
    m_nKnifeColor = 1;
}
int GlobalData::GetMostTimeOfMode() const {
    return kRunChances;
}
int GlobalData::GetModeOfCurrent() const {
    return m_nMode;
}
int GlobalData::GetLevelOfCurrent() const {
    return m_nSliceLevel;
}
int GlobalData::GetPlayerRecord() const {
    return m_nTopLevel;
}
int GlobalData::GetTotalScore() const {
    return m_nTotalScore;
}
int GlobalData::GetRecordScore() const {
    return m_nRecordScore;
}
int GlobalData::GetUserTime() const {
    return m_nUserTime;
}
void GlobalData::SetLimitNum(int n) {
    m_nLimitNum = n;
}
int GlobalData::GetLimitNum() const {
    return m_nLimitNum;
}
int GlobalData::GetKnifeColor() const {
    return m_nKnifeColor;
}
