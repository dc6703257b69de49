// Test support for the classic board: the real board on the real engine, headless (the app
// fixture: its own data folder, the scripted host, the recording sound backend), with the
// generated pictures, the fixture levels of tests/classic/fixtures/boards.plist and a
// scripted random source, so every run draws the same.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/screens/ScreenTags.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"
#include "support/AppFixture.h"

namespace zmtest {

// Levels of boards.plist (see make_fixtures.py for their pictures).
enum FixtureLevel {
    kSwapBoard = 0,
    kEveryCode = 1,
    kNoMove = 2,
    kHoles = 3,
    kWoodAndKey = 4,
    kEveryObstacle = 5,
    kKeysAndBlocks = 6,
    kRefusedCell = 7,
    kRefusedNoMoves = 8,
    kRefusedFallingScores = 9,
    kRefusedTwoScores = 10,
    kRefusedNoLineData = 11,
    kRefusedNoTarget = 12,
    kRefusedZeroScore = 13,
    kAllBombs = 14,
    kAllLocked = 15,
    kZeroKindTarget = 16,
    kIceNoTarget = 17,
    kIceSecondTarget = 18,
};

class BoardFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        engine::FileUtils::getInstance().setSearchRoots("", ZM_TEST_ASSET_DIR,
                                                        ZM_SOURCE_DIR "/tests/classic/fixtures");
        GlobalStatic::instance()->SetSoundFlagOfGame(true);
        GlobalStatic::instance()->SetBackMusicFlag(false);
        // A plain counter: reproducible, and it exercises every remainder.
        m_seed = 12345;
        engine::setRandomSource([this] {
            m_seed = (m_seed * 1103515245 + 12345) & 0x7fffffff;
            return static_cast<long>(m_seed >> 4);
        });
    }
    void TearDown() override {
        engine::setRandomSource({});
        m_keepBoard.reset();
        AppFixture::TearDown();
    }

    // Builds the board of a fixture level and runs it; play has not started yet.
    GamePlayingLayer* open(int level, const std::string& file = "boards.plist") {
        GlobalStatic::instance()->setCurrentLevel(level);
        engine::Scene* scene = GamePlayingLayer::sceneWithLevelFile(file);
        director()->runWithScene(scene);
        // Taken before the first frame and kept: a refused level leaves for the level
        // select in that frame, and the test still asks the board what it did.
        m_board = scene && !scene->getChildren().empty()
                      ? dynamic_cast<GamePlayingLayer*>(scene->getChildren()[0])
                      : nullptr;
        m_keepBoard = m_board;
        frames(1);
        return m_board;
    }
    // Builds it and waits until play starts (the target popup leaves 4.0 s after set-up),
    // and the pop-in is over.
    GamePlayingLayer* play(int level) {
        GamePlayingLayer* b = open(level);
        if (b) advance(4.1);
        return b;
    }

    GamePlayingLayer* board() const { return m_board; }
    static engine::Vec2 centre(int cell) {
        return {60.f + 60.f * static_cast<float>(cell % 7), 590.f - 60.f * static_cast<float>(cell / 7)};
    }
    // A finger from one cell's centre to another's, 0.2 s on the way.
    void dragCells(int from, int to, double seconds = 0.2) {
        auto a = centre(from), b = centre(to);
        drag(a.x, a.y, b.x, b.y, seconds);
    }
    static std::string picture(engine::Node* n) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        return s ? s->getImageName() : std::string();
    }
    engine::Node* cellSprite(int cell) const { return m_board->getChildByTag(cell); }
    int kind(int cell) const { return m_board->m_cell[cell].kind; }

    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const auto& r : m_audio->records())
            if (r.call == "playEffect") out.push_back(r.path);
        return out;
    }
    int count(const std::vector<std::string>& v, const std::string& what) const {
        int n = 0;
        for (const auto& s : v) n += s == what;
        return n;
    }
    // Layer children showing a picture.
    int childrenShowing(const std::string& name) const {
        int n = 0;
        for (auto* c : m_board->getChildren()) n += picture(c) == name;
        return n;
    }
    // Stops the four play timers so a test can set the board up and step it by hand.
    void stopTimers() {
        for (const char* k :
             {"Check_Fruit_Cut", "Check_Blank_Data", "UpdateTotalScore", "Switch_Check_Blank"})
            m_board->unschedule(k);
    }
    // Empties a cell the way a cut does, without the cut's effects.
    void empty(int cell) {
        auto& c = m_board->m_cell[cell];
        if (c.sprite) {
            m_board->m_mapFruit.erase(c.sprite);
            c.sprite->removeFromParentAndCleanup(true);
        }
        c.state = 0;
        c.sprite = nullptr;
        c.kind = 0;
    }
    // Runs the board until it is full and settled (cascades included), at most 30 s.
    bool settle() {
        for (int i = 0; i < 300; ++i) {
            bool full = true;
            for (const auto& c : m_board->m_cell) full = full && c.state != 0;
            if (full && m_board->m_bBoardSettled == 1 && m_board->m_bSpecialCheck == 0 && !m_board->m_pKnife)
                return true;
            advance(0.1);
        }
        std::string empties;
        for (int i = 0; i < 56; ++i)
            if (m_board->m_cell[i].state == 0) {
                empties += ' ';
                empties += std::to_string(i);
            }
        ADD_FAILURE() << "not settled: m_bBoardSettled " << m_board->m_bBoardSettled << ", m_bSpecialCheck "
                      << m_board->m_bSpecialCheck << ", knife " << (m_board->m_pKnife != nullptr)
                      << ", empty cells" << empties;
        return false;
    }
    // Every occupied cell with a sprite obeys the board's invariants.
    void expectConsistent() const {
        for (int i = 0; i < 56; ++i) {
            const auto& c = m_board->m_cell[i];
            if (c.state == 0) {
                EXPECT_EQ(c.sprite, nullptr) << "cell " << i;
                EXPECT_EQ(c.kind, 0) << "cell " << i;
            }
            if (c.state == 1 && c.sprite) {
                EXPECT_EQ(c.sprite->getTag(), i) << "cell " << i;
                EXPECT_NE(m_board->m_mapFruit.find(c.sprite), m_board->m_mapFruit.end()) << "cell " << i;
            }
        }
    }

    GamePlayingLayer* m_board = nullptr;
    engine::RefPtr<GamePlayingLayer> m_keepBoard;
    unsigned long m_seed = 0;
};

}  // namespace zmtest
