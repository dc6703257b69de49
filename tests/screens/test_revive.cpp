// The revive offer over a real board: offered only with the host's video, at most once a
// level, waiting for the host as long as it takes, and its reason picture.
#include <gtest/gtest.h>

#include <string>

#include "classic/test_level_end_support.h"
#include "engine/ui/TouchGroup.h"
#include "game/screens/WatchAdLayer.h"

namespace zmtest {
namespace {

// Plays boards until they are lost and checks, through the scripted host, what becomes of the
// revive offer. Each test sets the host's answers first, then starts a board with play, loses it
// and looks at the popup, the result, the moves left and the calls the host recorded. The answer
// to GetVideoADStatus is in place before the loss, because it decides whether an offer appears.
// After that, taps drive the offer and advance lets its waiting and sliding take place.
class Revive : public LevelEndFixture {
protected:
    // Runs out of moves and waits until the offer (if any) has slid in.
    WatchAdLayer* loseForMoves() {
        runOutOfMoves();
        // The lookup comes 3.1 seconds after the loss, so a null return means that no offer came
        // in that time.
        advance(2.5 + 0.6);
        return popup<WatchAdLayer>();
    }
    static std::string reasonOf(WatchAdLayer* offer) {
        // Takes the first touch group among the offer's direct children that has a child tagged 1.
        // Without one the result is an empty string, which fails the comparison in the test.
        for (auto* c : offer->getChildren())
            if (auto* group = dynamic_cast<engine::ui::TouchGroup*>(c))
                if (engine::Node* text = group->getChildByTag(1)) return picture(text);
        return "";
    }
};

TEST_F(Revive, AHostWithoutAVideoNeverGetsTheOffer) {
    m_host->setAnswer("GetVideoADStatus", 0);
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(loseForMoves(), nullptr);
    EXPECT_NE(result(), nullptr);
    EXPECT_EQ(GlobalStatic::instance()->GetStarOfLevel(), 0);
}

TEST_F(Revive, AWatchedVideoRevivesOnceAndTheNextLossEndsTheLevel) {
    m_host->setAnswer("GetVideoADStatus", 1);
    // One-time answers are used up in order, so two polls hear 0 and the third hears 1, which
    // revives the player.
    m_host->pushAnswer("GetVideoADPlayStatus", 0);
    m_host->pushAnswer("GetVideoADPlayStatus", 0);
    m_host->pushAnswer("GetVideoADPlayStatus", 1);
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    WatchAdLayer* offer = loseForMoves();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getPosition(), (engine::Vec2{0.f, 0.f}));
    EXPECT_EQ(offer->getLocalZOrder(), 4);
    tap(240.f, 340.f);  // watch
    EXPECT_EQ(m_host->callsOf("PlayVideoAD").size(), 1u);
    // Polls come about half a second apart, so three of them need 1.5 seconds; the other 0.4 let
    // the popup leave.
    advance(1.5 + 0.4);
    EXPECT_EQ(popup<WatchAdLayer>(), nullptr);
    EXPECT_EQ(m_host->callsOf("GetVideoADPlayStatus").size(), 3u);
    EXPECT_EQ(b->m_nMoves, 5);
    EXPECT_EQ(b->m_bGameOver, 0);
    EXPECT_TRUE(b->isTouchEnabled());
    EXPECT_EQ(result(), nullptr);

    // Lost again: no second offer, and the host is not even asked.
    EXPECT_EQ(loseForMoves(), nullptr);
    EXPECT_EQ(m_host->callsOf("GetVideoADStatus").size(), 1u);
    EXPECT_EQ(resultCount(), 1);
}

TEST_F(Revive, AHostThatNeverAnswersLeavesTheOfferWaitingAndCloseStillLoses) {
    m_host->setAnswer("GetVideoADStatus", 1);
    m_host->setAnswer("GetVideoADPlayStatus", 0);
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    b->m_nScore = 70;
    ASSERT_NE(loseForMoves(), nullptr);
    tap(240.f, 340.f);
    advance(10.0);
    EXPECT_NE(popup<WatchAdLayer>(), nullptr);
    EXPECT_EQ(result(), nullptr);
    // 10 seconds at one poll each half second makes 20; the margin of 1 allows for a poll at
    // either edge of the wait.
    EXPECT_NEAR(static_cast<double>(m_host->callsOf("GetVideoADPlayStatus").size()), 20.0, 1.0);
    tap(420.f, 580.f);  // close
    advance(0.4);
    EXPECT_EQ(popup<WatchAdLayer>(), nullptr);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(GlobalStatic::instance()->GetStarOfLevel(), 0);
    EXPECT_EQ(GlobalStatic::instance()->GetLevelScore(), 70);
    // The host answering after all changes nothing: the offer is gone.
    const size_t asked = m_host->callsOf("GetVideoADPlayStatus").size();
    m_host->setAnswer("GetVideoADPlayStatus", 1);
    advance(1.0);
    EXPECT_EQ(m_host->callsOf("GetVideoADPlayStatus").size(), asked);
    EXPECT_EQ(b->m_nMoves, 0);
}

TEST_F(Revive, ClosingWhileTheVideoIsAnsweredHandsBackOnlyOnce) {
    m_host->setAnswer("GetVideoADStatus", 1);
    m_host->setAnswer("GetVideoADPlayStatus", 0);
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(loseForMoves(), nullptr);
    tap(240.f, 340.f);
    // 0.3 seconds is shorter than the half second between polls, so the answer is still 0 when
    // close is tapped.
    advance(0.3);
    tap(420.f, 580.f);                             // close: the popup slides out...
    m_host->setAnswer("GetVideoADPlayStatus", 1);  // ...while the host says "watched"
    advance(1.0);
    EXPECT_EQ(b->m_nMoves, 0);
    EXPECT_EQ(resultCount(), 1);
}

TEST_F(Revive, TheReasonPictureSaysHowTheLevelWasLost) {
    m_host->setAnswer("GetVideoADStatus", 1);
    {
        GamePlayingLayer* b = play(kSwapBoard);
        ASSERT_NE(b, nullptr);
        WatchAdLayer* offer = loseForMoves();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(reasonOf(offer), "VideoAd_MoveTxt.png");
    }
    {
        GamePlayingLayer* b = play(kAllBombs);
        ASSERT_NE(b, nullptr);
        int bomb = -1;
        // Tries cells 0 to 55 and stops at the first one whose sprite has a child tagged 200; -1
        // stays if there is none.
        for (int c = 0; c < 56 && bomb < 0; ++c)
            if (b->getChildByTag(c) && b->getChildByTag(c)->getChildByTag(200)) bomb = c;
        ASSERT_GE(bomb, 0);
        b->BombFruitBow(bomb);
        advance(2.0 + 0.6);
        WatchAdLayer* offer = popup<WatchAdLayer>();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(reasonOf(offer), "Revive_Bomb.png");
        EXPECT_EQ(GlobalStatic::instance()->GetFailType(), 0);
    }
}

}  // namespace
}  // namespace zmtest
