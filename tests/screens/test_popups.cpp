// The popups that open a classic level, over the real board: the gift popup (never on the
// first three levels, one gift per level, one target popup however often play is
// pressed) and the target popup (its icons, the score panel, the flight to the board's
// target bar and the start of play when it leaves).
#include <gtest/gtest.h>

#include <algorithm>

#include "classic/test_targets_support.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/TouchGroup.h"
#include "game/screens/LevelBeginLayer.h"
#include "game/screens/TargetShowLayer.h"

namespace zmtest {
namespace {

// The helpers work on m_board, so a test opens its level through openWithGift first. popups reads
// the board's direct children at the moment of the call, in child order, and an empty result is
// how the tests see that a popup has left.
class Popups : public PlayBoard {
protected:
    // The pointers returned own nothing: one is good only while its popup stays on the board. A
    // test that looks at a popup or icon after its removal holds it in a RefPtr instead.
    template <class T>
    std::vector<T*> popups() const {
        std::vector<T*> out;
        for (engine::Node* c : m_board->getChildren())
            if (auto* p = dynamic_cast<T*>(c)) out.push_back(p);
        return out;
    }
    // levelIndex counts from zero, so 3 is level four. The targets are kind,count pairs, as in
    // "1,10" for ten of kind 1; a lone number such as "2500" makes a score level.
    GamePlayingLayer* openWithGift(int levelIndex, int giftAnswer, const char* targets = "1,10") {
        // The answer has to be set before the level opens, because the gift popup is already on
        // the board when openLevel returns.
        m_host->setAnswer("GetGiftADStatus", giftAnswer);
        TestLevel level{Rows(PlainBoard())};
        return openLevel(level.set("NumOfTarget", targets), levelIndex);
    }
    int hostCalls(const std::string& method) const {
        return static_cast<int>(m_host->callsOf(method).size());
    }
};

TEST_F(Popups, TheGiftPopupOpensOnlyFromLevelFourWhenTheHostHasAGift) {
    struct Case {
        int levelIndex;
        int answer;
        bool gift;
    };
    // Index 2 and index 3 are the two sides of the limit: level three gets no gift though the host
    // answers 1, level four does. The answer 2 is there to show that just 1 counts as a gift, not
    // any non-zero value.
    const Case cases[] = {{0, 1, false}, {2, 1, false}, {3, 1, true},
                          {3, 0, false}, {40, 1, true}, {40, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level index " << c.levelIndex << ", host " << c.answer);
        GamePlayingLayer* b = openWithGift(c.levelIndex, c.answer);
        ASSERT_NE(b, nullptr);
        const auto gifts = popups<LevelBeginLayer>();
        ASSERT_EQ(gifts.size(), c.gift ? 1u : 0u);
        if (c.gift) {
            EXPECT_EQ(gifts[0]->getTag(), 102);
            EXPECT_EQ(gifts[0]->getLocalZOrder(), 3);
            // No frame has run since the opening, so this is the start of the slide, above the
            // screen; 0.55 s later the popup rests at the origin.
            EXPECT_EQ(gifts[0]->getPosition(), (engine::Vec2{0.f, 1100.f}));
            advance(0.55);
            EXPECT_EQ(gifts[0]->getPosition(), (engine::Vec2{0.f, 0.f}));
            // The label counts from one: index 3 reads "4" and index 40 reads "41".
            EXPECT_EQ(gifts[0]->m_pLevelLabel->getString(), std::to_string(c.levelIndex + 1));
        }
        // Without a gift the target popup comes 0.6 s after set-up, so one second is enough to see
        // it. With a gift 1.55 s have passed by now, so its absence is the gift popup holding it
        // back and not a lack of time.
        advance(1.0);
        EXPECT_EQ(popups<TargetShowLayer>().size(), c.gift ? 0u : 1u)
            << "the target popup waits for the gift popup";
    }
}

TEST_F(Popups, PlayPressedTwiceStartsOneTargetPopup) {
    GamePlayingLayer* b = openWithGift(5, 1);
    ASSERT_NE(b, nullptr);
    advance(0.6);
    LevelBeginLayer* gift = popups<LevelBeginLayer>().at(0);
    ASSERT_NE(gift->m_pBlackMask, nullptr);
    // This is the play button. The press moves m_nState to 0, and the state is what tells a later
    // press that the popup is already leaving.
    tap(240.f, 300.f);
    EXPECT_EQ(gift->m_nState, 0);
    EXPECT_EQ(gift->m_pBlackMask, nullptr) << "the backdrop goes at once";
    gift->SpecialToolCallBack(nullptr);  // the second press, wherever the button is by now
    // Both presses make their click; the second one is dropped only after the sound, so two clicks
    // with one target popup is the expected pair.
    EXPECT_EQ(count(effects(), "Music/buttonSub.mp3"), 2);
    advance(0.4);
    EXPECT_TRUE(popups<LevelBeginLayer>().empty());
    ASSERT_EQ(popups<TargetShowLayer>().size(), 1u);
    // A second target popup started by the extra press could come late, so the count is taken
    // again after another second.
    advance(1.0);
    EXPECT_EQ(popups<TargetShowLayer>().size(), 1u);
    advance(3.0);
    EXPECT_TRUE(b->isTouchEnabled()) << "play starts when the target popup leaves";
    EXPECT_TRUE(popups<TargetShowLayer>().empty());
}

TEST_F(Popups, TheGiftOpensOnceAndItsTypeIsStoredOnce) {
    GamePlayingLayer* b = openWithGift(3, 1);
    ASSERT_NE(b, nullptr);
    advance(0.6);
    LevelBeginLayer* gift = popups<LevelBeginLayer>().at(0);
    // Draws: 1 (not a rainbow), 4 (type 1); a second opening would draw 8 (a rainbow).
    std::vector<long> draws = {1, 4, 8, 8, 8, 8};
    size_t next = 0;
    // The source is shared by the whole program and the lambda refers to the locals draws and
    // next, so it must be taken out again before they go. Once the list is used up it yields 0.
    engine::setRandomSource([&] { return next < draws.size() ? draws[next++] : 0L; });
    tap(240.f, 480.f);
    EXPECT_EQ(GlobalStatic::instance()->GetGiftType(), 1);
    EXPECT_FALSE(gift->m_pGiftItem->isEnabled());
    tap(240.f, 480.f);
    // The tap above meets a disabled item, while this direct call goes round the item, so the
    // method itself has to refuse a second opening.
    gift->ShowGiftAds(nullptr);
    EXPECT_EQ(GlobalStatic::instance()->GetGiftType(), 1);
    EXPECT_EQ(hostCalls("PlayGiftAD"), 1);
    EXPECT_EQ(count(effects(), "Music/Gift_Reward.mp3"), 1);
    // Each opening would add its own reward picture, so the pictures are counted as well as the
    // stored type, the host call and the sound.
    int rewards = 0;
    for (engine::Node* c : gift->getChildren()) rewards += picture(c) == "reward1.png";
    EXPECT_EQ(rewards, 1);
    engine::setRandomSource({});

    // Play then applies it: a vertical stripe on a fruit of the diagonal.
    tap(240.f, 300.f);
    // Long enough for the gift popup to leave and for the target popup's whole stay of about 3.4
    // s, after which touches are on and the gift has been applied.
    advance(4.5);
    ASSERT_TRUE(b->isTouchEnabled());
    int striped = 0;
    // Steps of 8 visit cells 0, 8, 16 and so on to 48, seven in all. A child with tag 1 marks a
    // striped fruit, and cells without a sprite are passed over.
    for (int c = 0; c < 56; c += 8) striped += cellSprite(c) && cellSprite(c)->getChildByTag(1) != nullptr;
    EXPECT_EQ(striped, 1);
}

TEST_F(Popups, OneGiftInEightIsTheRainbow) {
    struct Case {
        std::vector<long> draws;
        int type;
    };
    // A first draw divisible by 8 gives the rainbow, type 3: 8, 0 and 16 do, whatever follows.
    // Otherwise the second draw's remainder by 3 is the type: 9 then 3 gives 0, 7 then 5 gives 2.
    // In the last case 4 would have meant type 1, but 16 has already settled it.
    const Case cases[] = {{{8, 99}, 3}, {{0, 99}, 3}, {{9, 3}, 0}, {{7, 5}, 2}, {{16, 4}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        openWithGift(3, 1);
        advance(0.6);
        LevelBeginLayer* gift = popups<LevelBeginLayer>().at(0);
        size_t next = 0;
        // After the last entry the same draw is repeated, so a further draw never reads past the
        // end of the list.
        engine::setRandomSource([&] { return c.draws[std::min(next++, c.draws.size() - 1)]; });
        gift->ShowGiftAds(nullptr);
        EXPECT_EQ(GlobalStatic::instance()->GetGiftType(), c.type);
        // Cleared in each round, since the lambda refers to this round's next and to c.
        engine::setRandomSource({});
    }
}

TEST_F(Popups, TheTargetPopupShowsEachKindsPicture) {
    struct Case {
        const char* targets;
        std::vector<const char*> icons;
    };
    // Each pair is a kind and its count, and the icons follow the order of the pairs: kinds 7, 8
    // and 9 show the first three fruits, while 15, 16 and 20 have pictures of their own.
    const Case cases[] = {
        {"7,3,8,4,9,5", {"Fruit1.png", "Fruit2.png", "Fruit3.png"}},
        {"15,2,16,1,20,9,6,4", {"Game_Key_Gold.png", "Target_Stick.png", "ice_cube.png", "Fruit6.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targets);
        openWithGift(0, 0, c.targets);
        advance(0.65);
        ASSERT_EQ(popups<TargetShowLayer>().size(), 1u);
        TargetShowLayer* t = popups<TargetShowLayer>()[0];
        const int n = static_cast<int>(c.icons.size());
        EXPECT_EQ(t->m_nTargets, n);
        // Icon k stands at x0 + 40 + 70k. Three targets give x0 = 130 and icons at 170, 240 and
        // 310; four give x0 = 95 and icons at 135, 205, 275 and 345. The middle is 240 for either
        // number. The popup is still sliding in, but these positions are relative to the icons'
        // parent and do not move with it.
        const float x0 = 235.f - 35.f * static_cast<float>(n);
        for (int k = 0; k < n; ++k) {
            ASSERT_NE(t->m_pTargetIcon[k], nullptr) << k;
            EXPECT_EQ(picture(t->m_pTargetIcon[k]), c.icons[k]);
            EXPECT_EQ(t->m_pTargetIcon[k]->getPosition(), (engine::Vec2{x0 + 40.f + 70.f * k, 440.f}));
            EXPECT_EQ(t->m_pTargetIcon[k]->getTag(), k);
            ASSERT_NE(t->m_pTargetNumLabel[k], nullptr);
            EXPECT_EQ(t->m_pTargetNumLabel[k]->getPosition(), (engine::Vec2{x0 + 40.f + 70.f * k, 386.f}));
            EXPECT_EQ(t->m_pTargetNumLabel[k]->getFntFile(), "StartGame_Fnt_TargetNum.fnt");
        }
        // Centred on 240.
        EXPECT_FLOAT_EQ((t->m_pTargetIcon[0]->getPositionX() + t->m_pTargetIcon[n - 1]->getPositionX()) / 2,
                        240.f);
    }
}

TEST_F(Popups, TheTargetCountsStandClearOfEveryPicture) {
    // One to four targets, counts of one to three digits, the widest pictures.
    const char* const cases[] = {"4,95",
                                 "5,75,3,40",
                                 "1,50,2,30,3,30",
                                 "5,75,3,40,4,75,1,30",
                                 "1,120,2,130,3,140,4,150",
                                 "15,2,16,1,20,129,6,4"};
    // Boxes that only touch do not overlap.
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
               b.getMinY() < a.getMaxY();
    };
    for (const char* targets : cases) {
        SCOPED_TRACE(targets);
        openWithGift(0, 0, targets);
        advance(0.65);
        ASSERT_EQ(popups<TargetShowLayer>().size(), 1u);
        TargetShowLayer* t = popups<TargetShowLayer>()[0];
        engine::Node* panel = nullptr;
        for (engine::Node* c : t->getChildren())
            if (picture(c) == "Game_TargetPanel.png") panel = c;
        ASSERT_NE(panel, nullptr);
        const engine::Rect inside = panel->getBoundingBox();
        // Starts at the panel's top edge and drops to the lowest bottom edge among the pictures,
        // so a count must clear the whole row and not just its own icon.
        float iconsBottom = inside.getMaxY();
        std::vector<engine::Rect> pictures, counts;
        for (int k = 0; k < t->m_nTargets; ++k) {
            ASSERT_NE(t->m_pTargetIcon[k], nullptr);
            ASSERT_NE(t->m_pTargetNumLabel[k], nullptr);
            // A bounding box is given in the parent's coordinates, so pictures and counts can be
            // compared directly only under one parent.
            ASSERT_EQ(t->m_pTargetIcon[k]->getParent(), t->m_pTargetNumLabel[k]->getParent());
            pictures.push_back(t->m_pTargetIcon[k]->getBoundingBox());
            counts.push_back(t->m_pTargetNumLabel[k]->getBoundingBox());
            iconsBottom = std::min(iconsBottom, pictures.back().getMinY());
        }
        // A second pass, because each count is held against every picture and the final
        // iconsBottom, which are complete only when the first pass is over.
        for (size_t k = 0; k < counts.size(); ++k) {
            const engine::Rect& n = counts[k];
            // A label that draws nothing could meet the placing checks below without showing a
            // number.
            EXPECT_GT(n.size.width, 0.f) << k;
            // Under the row of pictures (so nowhere near the ribbon above them) and on the panel.
            EXPECT_LE(n.getMaxY(), iconsBottom) << k;
            EXPECT_GE(n.getMinX(), inside.getMinX()) << k;
            EXPECT_LE(n.getMaxX(), inside.getMaxX()) << k;
            EXPECT_GE(n.getMinY(), inside.getMinY()) << k;
            for (const engine::Rect& p : pictures) EXPECT_FALSE(overlap(n, p)) << k;
            // Looking only at earlier counts tests each pair once and never a count against
            // itself.
            for (size_t j = 0; j < k; ++j) EXPECT_FALSE(overlap(n, counts[j])) << k << " and " << j;
            // Each count under its own picture.
            EXPECT_NEAR(n.getMidX(), pictures[k].getMidX(), 1.f) << k;
        }
    }
}

TEST_F(Popups, AScoreLevelShowsOnlyItsNumberAndFliesItToTheScoreTarget) {
    GamePlayingLayer* b = openWithGift(0, 0, "2500");
    ASSERT_NE(b, nullptr);
    ASSERT_GE(until([&] { return !popups<TargetShowLayer>().empty(); }, 1.0), 0.0);
    TargetShowLayer* t = popups<TargetShowLayer>().at(0);
    // A score level has no kind to picture, so every icon slot stays null and only the first label
    // is used.
    for (engine::Sprite* icon : t->m_pTargetIcon) EXPECT_EQ(icon, nullptr);
    engine::ui::LabelBMFont* label = t->m_pTargetNumLabel[0];
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "2500");
    EXPECT_EQ(label->getFntFile(), "Game_Font_StepNum.fnt");
    EXPECT_FLOAT_EQ(label->getScale(), 0.8f);
    EXPECT_EQ(label->getPosition(), (engine::Vec2{240.f, 440.f}));
    // The label leaves its parent on arrival; this reference keeps it alive so that getParent can
    // still be asked afterwards.
    engine::RefPtr<engine::Node> keep(label);
    // 1.8 s after the popup came, 0.7 s on the way, to 10 right of the score target.
    engine::Vec2 last = label->getPosition();
    const double arrived = until(
        [&] {
            // The position is noted only while the label is attached, so last ends as the place
            // where it was last seen before its removal.
            if (label->getParent()) last = label->getPosition();
            return label->getParent() == nullptr;
        },
        3.0);
    EXPECT_NEAR(arrived, 2.5, 2.5 / 60.0);
    EXPECT_NEAR(last.x, 250.f, 3.f);
    EXPECT_NEAR(last.y, 709.f, 3.f);
}

TEST_F(Popups, TheTargetPopupSlidesInFliesItsIconsAndStartsPlayAsItLeaves) {
    GamePlayingLayer* b = openWithGift(0, 1, "1,5,2,6");
    ASSERT_NE(b, nullptr);
    const double came = until([&] { return !popups<TargetShowLayer>().empty(); }, 1.0);
    EXPECT_NEAR(came, 0.6, 1.5 / 60.0) << "0.6 s after set-up";
    // Held by reference because the popup is still examined around the time it removes itself from
    // the board.
    engine::RefPtr<TargetShowLayer> t(popups<TargetShowLayer>().at(0));
    EXPECT_EQ(t->getTag(), 102);
    EXPECT_EQ(t->getLocalZOrder(), 3);
    EXPECT_EQ(t->getPosition(), (engine::Vec2{-480.f, 0.f}));
    EXPECT_EQ(count(effects(), "Music/BoardSlide.mp3"), 1);
    float furthest = -480.f;  // a little past its place, then back
    // 37 frames are about 0.62 s, enough for the slide to overshoot to 30 and settle back at 0.
    // The largest x is kept because the overshoot is over by the time the loop ends.
    for (int f = 0; f < 37; ++f) {
        frames(1);
        furthest = std::max(furthest, t->getPositionX());
    }
    EXPECT_NEAR(furthest, 30.f, 0.5f);
    EXPECT_EQ(t->getPosition(), (engine::Vec2{0.f, 0.f}));
    engine::RefPtr<engine::Node> icon(t->m_pTargetIcon[1]);
    // With the 37 frames above, this is about 2.17 s after the popup came. The flight runs from
    // 1.8 s to 2.5 s, so the icon must be strictly between the panel's 440 and the bar's 709.
    advance(1.2 + 0.35);  // 2.15 s: half-way
    EXPECT_EQ(t->m_nState, 0);
    EXPECT_GT(icon->getPositionY(), 440.f);
    EXPECT_LT(icon->getPositionY(), 709.f);
    EXPECT_EQ(b->getChildByTag(300)->getScale(), 0.f) << "the board's icon waits for the arrival";
    advance(0.4);  // 2.55 s: arrived
    EXPECT_EQ(icon->getParent(), nullptr);
    EXPECT_EQ(t->m_nState, 1);
    EXPECT_EQ(count(effects(), "Music/TargetShow.mp3"), 1) << "the first arrival only";
    EXPECT_GT(b->getChildByTag(300)->getScale(), 0.7f);
    EXPECT_FALSE(b->isTouchEnabled());
    advance(0.8);  // 3.35 s: leaving upwards
    EXPECT_GT(t->getPositionY(), 0.f);
    EXPECT_EQ(t->getParent(), b);
    EXPECT_FALSE(b->isTouchEnabled());
    advance(0.1);
    EXPECT_TRUE(popups<TargetShowLayer>().empty()) << "gone about 3.4 s after it came";
    EXPECT_TRUE(b->isTouchEnabled());
    EXPECT_TRUE(b->isScheduled("Check_Blank_Data"));
}

TEST_F(Popups, ATouchWhileTheTargetsWaitSendsThemOnTheirWayAtOnce) {
    GamePlayingLayer* b = openWithGift(0, 0, "1,5,2,6");
    ASSERT_NE(b, nullptr);
    advance(1.3);  // in place since 1.2 s
    engine::RefPtr<TargetShowLayer> t(popups<TargetShowLayer>().at(0));
    // The state is -1 while the targets wait, 0 once they fly and 1 after they have arrived and
    // the popup is on its way out.
    ASSERT_EQ(t->m_nState, -1);
    // A swipe over the board, as a player who wants to play makes it: the targets fly
    // now, not 1.8 s after the popup came; the swipe itself moves nothing.
    dragCells(51, 52, 0.1);
    EXPECT_EQ(t->m_nState, 0);
    // The timer that would have begun the flight at 1.8 s has to go, or it would come due 0.5 s
    // into the flight the touch began.
    EXPECT_FALSE(t->isScheduled("TargetFlyStart"));
    const double started = until([&] { return b->isTouchEnabled(); }, 4.0);
    // The flight (0.7 s) and the exit (0.9 s) from the touch, less the swipe's 0.1 s.
    EXPECT_NEAR(started, 0.7 + 0.9 - 0.1, 3.0 / 60.0);
    EXPECT_TRUE(popups<TargetShowLayer>().empty());
    // The swipe that sent the targets off must not also count as a move, so all 20 are left.
    EXPECT_EQ(b->m_nMoves, 20);
    EXPECT_EQ(count(effects(), "Music/TargetShow.mp3"), 1);

    // Touches during the flight or the exit change nothing more.
    b = openWithGift(0, 0, "1,5,2,6");
    ASSERT_NE(b, nullptr);
    advance(2.5);  // flying since 2.4 s
    // The popup came at 0.6 s and flies 1.8 s later, so at 2.5 s it has been in flight for 0.1 s.
    // Assigning here also lets go of the first round's popup.
    t = popups<TargetShowLayer>().at(0);
    ASSERT_EQ(t->m_nState, 0);
    tap(240.f, 400.f);
    EXPECT_EQ(t->m_nState, 0);
    advance(0.7);
    ASSERT_EQ(t->m_nState, 1);
    tap(240.f, 400.f);
    const double left = until([&] { return b->isTouchEnabled(); }, 4.0);
    // The 0.9 s exit was already running before the tap, so less than the whole of it is left; a
    // tap that restarted it would push the start of play back.
    EXPECT_NEAR(left, 0.7, 3.0 / 60.0);
}

TEST_F(Popups, ATargetPopupWithNothingToFlyStillStartsPlay) {
    GamePlayingLayer* b = openWithGift(0, 0, "12,5");  // a kind without a picture: nothing on the panel
    ASSERT_NE(b, nullptr);
    // Set-up to popup is 0.6 s and its stay about 3.4 s, which makes 4.0 s. No icon ever lands
    // here, so the exit cannot hang on an arrival.
    advance(4.1);
    EXPECT_TRUE(popups<TargetShowLayer>().empty());
    EXPECT_TRUE(b->isTouchEnabled());
}

TEST_F(Popups, ClosingTheGiftPopupFadesToTheLevelSelect) {
    openWithGift(3, 1);
    advance(0.6);
    tap(426.f, 630.f);
    EXPECT_EQ(count(effects(), "Music/buttonSub.mp3"), 1);
    // The fade replaces the running scene, so the test asks the director for the new one and does
    // not touch the old board again.
    advance(0.7);
    engine::Scene* running = director()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_STREQ(running->getChildren()[0]->typeName(), "SelectLevelLayer");
    // -1 stands for no gift chosen; closing the popup must leave it so.
    EXPECT_EQ(GlobalStatic::instance()->GetGiftType(), -1) << "the level was abandoned without a gift";
}

// Over the gift the pause button and the menu key do nothing (two popups would stack),
// and Esc is the gift popup's close button, pressed once however often the key is.
TEST_F(Popups, OverTheGiftNothingPausesAndEscClosesIt) {
    GamePlayingLayer* b = openWithGift(3, 1);
    ASSERT_NE(b, nullptr);
    advance(0.6);
    tap(416.f, 710.f);
    director()->queueInput({engine::InputType::KeyMenu, 0, {}});
    frames(1);
    advance(0.4);
    int popupsUp = 0;
    // The gift popup carries tag 102, and so does the target popup, so one match means that the
    // gift stands alone.
    for (engine::Node* c : b->getChildren()) popupsUp += c->getTag() == 102;
    EXPECT_EQ(popupsUp, 1) << "a pause over the gift";
    // Neither the tap nor the menu key may even make the button's click.
    EXPECT_EQ(count(effects(), "Music/buttonSub.mp3"), 0);

    // Both presses are queued before a frame runs, so the second arrives with the close barely
    // begun; a single click shows that it was ignored.
    director()->queueInput({engine::InputType::KeyBack, 0, {}});
    director()->queueInput({engine::InputType::KeyBack, 0, {}});
    frames(1);
    EXPECT_EQ(count(effects(), "Music/buttonSub.mp3"), 1);
    advance(0.7);
    engine::Scene* running = director()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_STREQ(running->getChildren()[0]->typeName(), "SelectLevelLayer");
}

}  // namespace
}  // namespace zmtest
