// The end of a classic level on the real board: Blast Time with few and many moves left,
// the end check that waits for the score bar, the three-moves warning, the revive offer
// declined and a revive after a bomb.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "classic/test_level_end_support.h"
#include "engine/platform/Dump.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/ui/ControlGlyph.h"
#include "engine/ui/MenuItem.h"
#include "game/classic/ClassicBoardDump.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/PlayingNumShow.h"
#include "game/screens/WatchAdLayer.h"

namespace zmtest {
namespace {

class LevelEnd : public LevelEndFixture {};

// What a test sees of the bonus frame by frame.
struct BonusWatch {
    std::vector<int> steps;           // moves spent by each bonus step, in order
    std::vector<int> specialsAtStep;  // specials left on the board when each step spent moves
    std::vector<int> fairiesAtStep;   // fairies sent by each step
    bool bannerSeen = false;
    bool fireworksSeen = false;
    double resultAt = -1.0;  // seconds after the win
};

TEST_F(LevelEnd, AWinWithTwoMovesLeftSendsTwoFairiesWithoutTheBonusBanner) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    const int scoreAtVerdict = b->m_nScore;
    win(2);
    EXPECT_EQ(childrenShowing("Game_LevelClear.png"), 1);
    advance(3.0);
    EXPECT_EQ(count(effects(), "Music/BlastTime.mp3"), 1);
    EXPECT_EQ(count(effects(), "Music/WowAwesome.mp3"), 0);
    EXPECT_TRUE(fairies().empty());
    // 0.5 s after the bonus opened, its first step spends both moves.
    advance(0.5);
    frames(1);
    const auto sent = fairies();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(b->m_nMoves, 0);
    EXPECT_GE(sent[0]->getTag(), 600);
    EXPECT_LT(sent[0]->getTag(), 656);
    EXPECT_GE(sent[1]->getTag(), 650);
    EXPECT_LT(sent[1]->getTag(), 706);
    for (auto* f : sent) {
        EXPECT_FLOAT_EQ(f->getScale(), 1.2f);
        EXPECT_EQ(f->getLocalZOrder(), 3);
    }

    // The fairies' stripes go off in the next steps; then the end check ends the level.
    bool banner = false, fireworks = false, stripes = false;
    for (int i = 0; i < 60 * 30 && !result(); ++i) {
        frames(1);
        banner = banner || childrenShowing("Game_BlastTime.png") > 0;
        fireworks = fireworks || childrenShowing("BlastTime_Apple.png") +
                                         childrenShowing("BlastTime_Lemon.png") +
                                         childrenShowing("BlastTime_Strawberry.png") >
                                     0;
        stripes = stripes || specialsOnBoard() > 0;
    }
    EXPECT_FALSE(banner);
    EXPECT_FALSE(fireworks);
    EXPECT_TRUE(stripes);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(specialsOnBoard(), 0);
    EXPECT_FALSE(b->isScheduled("BlastTimeCheck"));
    EXPECT_EQ(GlobalStatic::instance()->GetChance(), 2);
    EXPECT_EQ(GlobalStatic::instance()->GetStarOfLevel(), b->m_nStarLevel);
    EXPECT_EQ(GlobalStatic::instance()->GetLevelScore(), b->m_nScore);
    // The log tells the score at the verdict from the one the level keeps, which holds
    // what the bonus scored.
    ASSERT_GT(b->m_nScore, scoreAtVerdict);
    EXPECT_TRUE(
        logContains("level 1 cleared: score " + std::to_string(scoreAtVerdict) + " before the bonus"));
    EXPECT_TRUE(logContains("level 1 won: score " + std::to_string(b->m_nScore) + ", " +
                            std::to_string(b->m_nStarLevel) + " star(s)"));
    EXPECT_FALSE(logContains("level 1 won: score " + std::to_string(scoreAtVerdict) + ","));
}

TEST_F(LevelEnd, AWinWithSevenMovesLeftSpendsThreeThreeAndOneOnlyWhenNoSpecialIsLeft) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    win(7);
    BonusWatch w;
    int last = b->m_nMoves;
    for (int i = 0; i < 60 * 60 && !result(); ++i) {
        frames(1);
        w.bannerSeen = w.bannerSeen || childrenShowing("Game_BlastTime.png") > 0;
        w.fireworksSeen = w.fireworksSeen || childrenShowing("BlastTime_Apple.png") +
                                                     childrenShowing("BlastTime_Lemon.png") +
                                                     childrenShowing("BlastTime_Strawberry.png") >
                                                 0;
        if (b->m_nMoves != last) {
            w.steps.push_back(last - b->m_nMoves);
            w.specialsAtStep.push_back(specialsOnBoard());
            w.fairiesAtStep.push_back(static_cast<int>(fairies().size()));
            last = b->m_nMoves;
        }
    }
    EXPECT_EQ(w.steps, (std::vector<int>{3, 3, 1}));
    // A step spends moves only on a board whose specials have all gone off, and sends one
    // fairy per move (the fairies of the step before have landed).
    EXPECT_EQ(w.specialsAtStep, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(w.fairiesAtStep, (std::vector<int>{3, 3, 1}));
    EXPECT_TRUE(w.bannerSeen);
    EXPECT_TRUE(w.fireworksSeen);
    EXPECT_EQ(count(effects(), "Music/WowAwesome.mp3"), 1);
    EXPECT_GE(count(effects(), "Music/Fireworks.mp3"), 2);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(resultCount(), 1);
}

TEST_F(LevelEnd, TheEndCheckWaitsForALaggingBar) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    // The bar stands still: its timer is held back while the score is already high.
    b->unschedule("UpdateTotalScore");
    b->m_nScore = 250;
    win(0);
    advance(12.0);
    EXPECT_EQ(result(), nullptr);
    EXPECT_TRUE(b->isScheduled("LevelShowOver"));
    EXPECT_EQ(b->m_nStarLevel, 0);

    b->schedule([b](float dt) { b->UpdateTotalScore(dt); }, 0.5f, "UpdateTotalScore");
    const int target = static_cast<int>((b->m_ptStar[2].x - 384.f) + 250.f * b->m_fScoreScale);
    float headAtEnd = 0.f;
    for (int i = 0; i < 60 * 40 && !result(); ++i) {
        frames(1);
        headAtEnd = b->m_pProgress->getPositionX();
    }
    ASSERT_NE(result(), nullptr);
    // The level ends once the head is within 28 units of the score, with the stars it shows.
    EXPECT_GE(headAtEnd, static_cast<float>(target));
    EXPECT_LT(headAtEnd, static_cast<float>(target) + 28.f + 12.f);
    EXPECT_EQ(b->m_nStarLevel, 2);
    EXPECT_EQ(GlobalStatic::instance()->GetStarOfLevel(), 2);
    EXPECT_FALSE(b->isScheduled("LevelShowOver"));
}

TEST_F(LevelEnd, TheThreeMovesWarningIsNeverShownTwiceAtOnce) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    auto warnings = [&] {
        int n = 0;
        for (auto* c : b->getChildren()) n += c->getTag() == 1002;
        return n;
    };
    b->ShowWarningToOver(0.f);
    advance(0.2);
    b->ShowWarningToOver(0.f);
    EXPECT_EQ(warnings(), 1);
    EXPECT_EQ(count(effects(), "Music/MoveLeft.mp3"), 1);
    // In 0.3 s, out 2 s later in 0.3 s: after that it may come again.
    advance(2.5);
    EXPECT_EQ(warnings(), 0);
    b->ShowWarningToOver(0.f);
    EXPECT_EQ(warnings(), 1);
    advance(2.7);
    // A won level has no warning.
    b->m_bLevelDone = 1;
    b->ShowWarningToOver(0.f);
    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(count(effects(), "Music/MoveLeft.mp3"), 2);
}

TEST_F(LevelEnd, DecliningTheReviveEndsTheLevelWithNoStarsAndTheScoreKept) {
    m_host->setAnswer("GetVideoADStatus", 1);
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    b->m_nScore = 230;
    runOutOfMoves();
    EXPECT_EQ(childrenShowing("Game_OutOfMove.png"), 1);
    advance(2.6);
    auto* offer = popup<WatchAdLayer>();
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(GlobalStatic::instance()->GetRelifeFlag());
    advance(0.5);
    tap(420.f, 580.f);  // close
    advance(0.4);
    EXPECT_EQ(popup<WatchAdLayer>(), nullptr);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(GlobalStatic::instance()->GetStarOfLevel(), 0);
    EXPECT_EQ(GlobalStatic::instance()->GetLevelScore(), 230);
    EXPECT_LT(GlobalStatic::instance()->GetChance(), 2);
}

TEST_F(LevelEnd, ABombReviveWindsBombsAboutToGoBackToFive) {
    GamePlayingLayer* b = play(kAllBombs);
    ASSERT_NE(b, nullptr);
    stopTimers();
    // Four bombs: two about to go, one at the edge of the range, one far off.
    std::vector<int> bombs;
    for (int c = 0; c < 56; ++c)
        if (b->getChildByTag(c) && b->getChildByTag(c)->getChildByTag(200)) bombs.push_back(c);
    ASSERT_GE(bombs.size(), 4u);
    const int cells[] = {bombs[0], bombs[1], bombs[2], bombs[3]};
    const int before[] = {1, 4, 5, 9};
    for (int c = 0; c < 56; ++c) b->m_nBombCount[c] = -1;
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(b->getChildByTag(cells[i])->getChildByTag(200), nullptr) << cells[i];
        b->m_nBombCount[cells[i]] = before[i];
        b->SetBombFruit(cells[i], before[i]);
    }
    const int moves = b->m_nMoves;
    GlobalStatic::instance()->SetFailType(0);
    b->setTouchEnabled(false);
    b->m_bGameOver = 1;
    b->ContinueGameStart();
    const int after[] = {5, 5, 5, 9};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b->m_nBombCount[cells[i]], after[i]) << cells[i];
        EXPECT_EQ(picture(b->getChildByTag(cells[i])->getChildByTag(200)),
                  "Bomb_Num_" + std::to_string(after[i]) + ".png")
            << cells[i];
    }
    EXPECT_EQ(b->m_nMoves, moves);
    EXPECT_EQ(b->m_bGameOver, 0);
    EXPECT_TRUE(b->isTouchEnabled());
    EXPECT_TRUE(b->isScheduled("Check_Fruit_Cut"));
    EXPECT_EQ(childrenShowing("Game_Cool.png"), 1);
    EXPECT_EQ(count(effects(), "Music/Cool.mp3"), 1);
}

TEST_F(LevelEnd, AnOutOfMovesReviveGivesFiveMoves) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    runOutOfMoves();
    b->ContinueGameStart();
    EXPECT_EQ(b->m_nMoves, 5);
    EXPECT_EQ(b->m_pNumShow->m_nMoves, 25);  // the HUD adds what it is told to its own count
    EXPECT_TRUE(b->isTouchEnabled());
}

}  // namespace
}  // namespace zmtest

namespace zmtest {
namespace {

// Praise words come from the settled board, the end of the move and the revive; the level's
// verdict drops over them. At most one of them shows, whichever came last.
TEST_F(LevelEnd, OnePraiseWordShowsAtATimeAndTheVerdictTakesItsPlace) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    stopTimers();
    const char* words[] = {"Game_Great.png", "Game_Cool.png", "Game_Excellent.png", "Game_Awesome_2.png"};
    auto showing = [&] {
        std::vector<std::string> out;
        for (const char* w : words)
            for (int n = childrenShowing(w); n > 0; --n) out.push_back(w);
        return out;
    };
    b->m_nCombo = 3;  // a settled board after three cascades: "Great!"
    b->Check_Blank_Data(0.f);
    advance(0.2);
    EXPECT_EQ(showing(), std::vector<std::string>{"Game_Great.png"});
    b->m_nCombo = 14;  // the end of the same move, with fourteen: "Awesome!"
    b->SetStartDrop(0.f);
    advance(0.2);
    EXPECT_EQ(showing(), std::vector<std::string>{"Game_Awesome_2.png"});
    b->ContinueGameStart();  // "Cool!" after a revive
    EXPECT_EQ(showing(), std::vector<std::string>{"Game_Cool.png"});
    win(5);
    EXPECT_TRUE(showing().empty()) << "a praise word stays over \"Level Clear!\"";
    EXPECT_EQ(childrenShowing("Game_LevelClear.png"), 1);
}

}  // namespace
}  // namespace zmtest

namespace zmtest {
namespace {

// What the end of a won level leaves at the frame its result screen opens.
struct EndOfLevel {
    int framesToResult = -1;  // after the win
    std::string scene, board;
    std::vector<std::string> sounds;  // effects played after the win, in order
    int chance = -1, stars = -1, score = -1;
    int speedAfterTap = 0;
};

class LevelEndSkipTest : public LevelEndFixture {
protected:
    // The swap board won with seven moves left, a frame later: its skip layer (null when
    // there is none).
    engine::Node* wonAndWaiting(GamePlayingLayer*& board) {
        board = play(kSwapBoard);
        if (!board) return nullptr;
        win(7);
        frames(1);
        return board->getChildByTag(ClassicTag::kLevelEndSkip);
    }
    // Wins the swap board with seven moves left (the banners, then Blast Time) and runs
    // to the result screen; with `tapAt` >= 0 the player taps the board that many seconds
    // after the win.
    EndOfLevel playToResult(double tapAt) {
        EndOfLevel out;
        // Every run from the same start: the draws, the shared state, an empty store.
        m_seed = 12345;
        kv().close();
        for (const auto& e : std::filesystem::directory_iterator(dataDir()))
            std::filesystem::remove_all(e.path());
        if (!kv().open(dataDir())) return out;
        GlobalStatic::resetForTests();
        GlobalStatic::instance()->SetSiginFlag(1);
        GlobalStatic::instance()->SetModeOfGame(1);
        GamePlayingLayer* b = play(kSwapBoard);
        if (!b) return out;
        b->m_nScore = 120;
        const size_t sounds = m_audio->records().size();
        win(7);
        const uint64_t won = director()->getTotalFrames();
        bool tapped = tapAt < 0;
        while (!result() && director()->getTotalFrames() - won < 60 * 60) {
            if (!tapped && director()->getTotalFrames() - won >= static_cast<uint64_t>(tapAt * 60)) {
                tap(240.f, 200.f);
                tapped = true;
                out.speedAfterTap = director()->getStepsPerFrame();
                continue;
            }
            frames(1);
        }
        out.framesToResult = result() ? static_cast<int>(director()->getTotalFrames() - won) : -1;
        engine::DumpJson scene = engine::dumpScene();
        scene.erase("frame");
        scene.erase("time");
        out.scene = engine::dumpText(scene);
        out.board = engine::dumpText(DumpClassicBoard(b));
        for (size_t i = sounds; i < m_audio->records().size(); ++i)
            if (m_audio->records()[i].call == "playEffect") out.sounds.push_back(m_audio->records()[i].path);
        out.chance = GlobalStatic::instance()->GetChance();
        out.stars = GlobalStatic::instance()->GetStarOfLevel();
        out.score = GlobalStatic::instance()->GetLevelScore();
        return out;
    }
};

TEST_F(LevelEndSkipTest, ATapDuringTheLevelEndFastForwardsWithoutChangingWhatHappens) {
    const EndOfLevel plain = playToResult(-1);
    ASSERT_GT(plain.framesToResult, 10 * 60) << "the bonus of seven moves takes a while";
    EXPECT_EQ(director()->getStepsPerFrame(), 1);
    for (double at : {0.5, 4.5, 9.0}) {  // on the clear banner, on the Blast Time banner, in the bonus
        SCOPED_TRACE(at);
        const EndOfLevel skipped = playToResult(at);
        EXPECT_GT(skipped.speedAfterTap, 1) << "the tap did not fast-forward";
        EXPECT_EQ(director()->getStepsPerFrame(), 1) << "the result screen plays at normal speed";
        EXPECT_EQ(skipped.framesToResult, plain.framesToResult);
        EXPECT_EQ(skipped.scene, plain.scene);
        EXPECT_EQ(skipped.board, plain.board);
        EXPECT_EQ(skipped.sounds, plain.sounds);
        EXPECT_EQ(skipped.chance, plain.chance);
        EXPECT_EQ(skipped.stars, plain.stars);
        EXPECT_EQ(skipped.score, plain.score);
    }
}

TEST_F(LevelEndSkipTest, ATapDuringPlayOrOnAPauseDoesNotFastForward) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    tap(240.f, 200.f);
    EXPECT_EQ(director()->getStepsPerFrame(), 1) << "play is never skipped";
    win(7);
    tap(240.f, 200.f);
    ASSERT_GT(director()->getStepsPerFrame(), 1);
    tap(416.f, 710.f);  // the pause button
    EXPECT_EQ(director()->getStepsPerFrame(), 1) << "the pause popup at full speed";
}

// The wait says it can be skipped, and a player without a finger skips it with Enter (or
// a gamepad's A) as a tap does; the words go with the wait.
TEST_F(LevelEndSkipTest, TheLevelEndSaysTapToSkipAndEnterSkipsToo) {
    GamePlayingLayer* b = nullptr;
    engine::Node* skip = wonAndWaiting(b);
    ASSERT_NE(skip, nullptr);
    bool worded = false;
    for (engine::Node* c : skip->getChildren())
        if (auto* l = dynamic_cast<engine::LabelBMFont*>(c))
            worded = worded || l->getString() == "Tap to skip";
    EXPECT_TRUE(worded) << "nothing says the wait can be skipped";
    director()->queueInput({engine::InputType::KeyNav, static_cast<int>(engine::NavKey::Press), {}});
    frames(1);
    EXPECT_GT(director()->getStepsPerFrame(), 1) << "Enter did not skip";
    for (int i = 0; i < 60 * 60 && !result(); ++i) frames(1);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(b->getChildByTag(ClassicTag::kLevelEndSkip), nullptr) << "the words outstayed the wait";
}

// The prompt names the hands that play: a finger's words for the mouse, the key or the pad
// button before "to skip" for the others, changing with the hands while it shows, and the
// words and button side by side, centred, not on top of each other.
TEST_F(LevelEndSkipTest, TheSkipPromptNamesTheButtonOfTheHandsThatPlay) {
    engine::ui::setGlyphFont("Win_Fnt_BestScore.fnt");  // as the game sets it at launch
    GamePlayingLayer* b = nullptr;
    engine::Node* skip = wonAndWaiting(b);
    ASSERT_NE(skip, nullptr);
    auto hands = [&](engine::Controls c) {
        director()->queueInput({engine::InputType::Controls, static_cast<int>(c), {}});
        frames(1);
    };
    struct Case {
        engine::Controls hands;
        const char* words;
        const char* button;  // the name in the button's own words, "" for none
    };
    const Case cases[] = {{engine::Controls::Touch, "Tap to skip", ""},
                          {engine::Controls::Keys, "to skip", "Enter"},
                          {engine::Controls::Pad, "to skip", "A"},
                          {engine::Controls::Keys, "to skip", "Enter"},
                          {engine::Controls::Touch, "Tap to skip", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words + std::string(" / ") + c.button);
        hands(c.hands);
        std::vector<std::string> words, buttons;
        float wordsLeft = 0, buttonRight = 0;
        for (engine::Node* n : skip->getChildren()) {
            if (auto* l = dynamic_cast<engine::LabelBMFont*>(n)) {
                words.push_back(l->getString());
                wordsLeft = l->getPositionX() - l->getContentSize().width * l->getScaleX() / 2;
            } else if (!n->getChildren().empty()) {
                for (engine::Node* g : n->getChildren())
                    if (auto* l = dynamic_cast<engine::LabelBMFont*>(g)) buttons.push_back(l->getString());
                buttonRight = n->getPositionX() + n->getContentSize().width / 2;
            }
        }
        EXPECT_EQ(words, std::vector<std::string>{c.words});
        EXPECT_EQ(buttons, *c.button ? std::vector<std::string>{c.button} : std::vector<std::string>{});
        if (*c.button) {
            EXPECT_LE(buttonRight, wordsLeft) << "the button stands on the words";
        }
    }
}

}  // namespace
}  // namespace zmtest
