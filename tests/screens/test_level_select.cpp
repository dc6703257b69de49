// The level select as the player meets it: which levels are open, the medals from the
// stored stars, the page it opens on, the dots and the gold total, turning pages, choosing
// a level (and the touches that must not choose one), and the ways back to the menu.
#include <gmock/gmock.h>

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/PageView.h"
#include "game/screens/ScreenTags.h"
#include "test_main_menu_support.h"

namespace {

using zmtest::GameFixture;
constexpr const char* kClick = "Music/buttonSub.mp3";
// Played each time the screen shows a page, set-up included, so opening leaves one or two of these
// behind and a test that counts page turns clears the records first.
constexpr const char* kPageSound = "Music/levelSlide.mp3";

// Takes the index counted from 0, while the buttons show index + 1: the level numbered 6 keeps its
// stars under "Mode1_Level5_Star".
std::string starKey(int index) {
    return "Mode1_Level" + std::to_string(index) + "_Star";
}

// Reads the live widget tree and keeps no pointers of its own: select() is asked again on each
// call, so the helpers follow the screen as it comes and goes. slot(), button() and onScreen() use
// view() without a null check and need the level select to be showing.
class LevelSelectTest : public GameFixture {
protected:
    // Launch with `unlocked` levels stored, then Play.
    void openWith(int unlocked, int currentLevel = 0) {
        // The store is filled before the launch, so the whole session starts from this count.
        seed("Mode1_Level", unlocked);
        launchToMenu();
        // Set after the launch and before the screen is built, because the screen picks its
        // opening page from it: index 45 with 60 levels open starts on page 2.
        gs()->setCurrentLevel(currentLevel);
        openLevelSelect();
        // The ASSERT macros return from the function they stand in, which is why this helper
        // returns void.
        ASSERT_NE(select(), nullptr);
    }
    engine::ui::PageView* view() const { return select() ? select()->GetPageView() : nullptr; }
    // The level slot j (0..19) of a page: a Button when unlocked, an ImageView when locked.
    engine::ui::Widget* slot(int page, int j) const {
        auto* p = view()->getPage(static_cast<size_t>(page));
        if (!p) return nullptr;
        const auto& children = static_cast<engine::ui::Widget*>(p)->getChildren();
        // The page's frame comes first.
        size_t k = static_cast<size_t>(j) + 1;
        // With the frame as child 0, slot 0 is child 1 and slot 19 is child 20. A slot past the
        // end, or a child that is no widget, gives null.
        return k < children.size() ? dynamic_cast<engine::ui::Widget*>(children[k]) : nullptr;
    }
    // Splits a level index into page and slot: 45 is slot 5 of page 2. A locked level is an
    // ImageView, so the cast gives null, and tests use that null to tell that a level is closed.
    engine::ui::Button* button(int index) const {
        return dynamic_cast<engine::ui::Button*>(slot(index / 20, index % 20));
    }
    // Where a level's slot is on the screen (its page showing).
    engine::Vec2 onScreen(int index) const {
        // Goes through slot() and not button(), so a locked level has a touch point too. The slot
        // must exist, since it is used unchecked.
        auto* s = slot(index / 20, index % 20);
        return s->convertToWorldSpace({s->getContentSize().width / 2, s->getContentSize().height / 2});
    }
    // Looks at direct children only and takes the first label. Without a label the empty string
    // comes back and fails the comparison with a level number.
    static std::string numberOn(engine::ui::Widget* w) {
        for (auto* c : w->getChildren())
            if (auto* l = dynamic_cast<engine::ui::LabelBMFont*>(c)) return l->getString();
        return "";
    }
    // The count goes down only on a label with the right font, because && stops at a mismatch.
    // With nth = 1 the first match lowers it to 0 and the second is returned; too few matches give
    // null.
    engine::ui::LabelBMFont* labelWithFont(const std::string& font, size_t nth = 0) const {
        for (auto* l : nodesOf<engine::ui::LabelBMFont>(select()))
            if (l->getFntFile() == font && nth-- == 0) return l;
        return nullptr;
    }
    // While one scene fades into the next, the running scene is the transition itself, so a
    // successful cast means a fade is under way.
    static bool fading() {
        return dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene());
    }
};

// --- which levels are open -----------------------------------------------------------------

struct UnlockCase {
    int stored;  // "Mode1_Level" on disk
    int shown;   // levels the pages open
};
// GoogleTest finds this overload by the argument's type and uses it to print the parameter when a
// case fails.
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << "stored " << c.stored;
}

class LevelSelectUnlock : public LevelSelectTest, public testing::WithParamInterface<UnlockCase> {};

// Walks all 13 pages of 20 slots and tells open from locked by the widget's type. No button may
// stand at or past `shown`, and the number of buttons must equal it, so together the checks allow
// no gap among the open levels.
TEST_P(LevelSelectUnlock, ExactlyTheFirstLevelsAreOpenAndTheNewestBobs) {
    const auto [stored, shown] = GetParam();
    openWith(stored);
    ASSERT_EQ(view()->getPages().size(), 13u);
    // -1 stands for "none found yet", so a second bobbing button fails the check inside the loop
    // and no bobbing button fails the one after it.
    int bobbing = -1, buttons = 0;
    for (int index = 0; index < 260; ++index) {
        SCOPED_TRACE("level index " + std::to_string(index));
        auto* s = slot(index / 20, index % 20);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(numberOn(s), std::to_string(index + 1));
        EXPECT_FLOAT_EQ(s->getScale(), 0.9f);
        if (auto* b = dynamic_cast<engine::ui::Button*>(s)) {
            ++buttons;
            EXPECT_LT(index, shown);
            // The tag is the index over all pages, not the slot on its page: slot 0 of page 1
            // carries 20.
            EXPECT_EQ(b->getActionTag(), index);
            EXPECT_TRUE(b->isTouchEnabled());
            // A running action is the sign of the bob, so any action on an older level's button
            // would be counted as a second bob and fail.
            if (b->getNumberOfRunningActions() > 0) {
                EXPECT_EQ(bobbing, -1) << "only one level bobs";
                bobbing = index;
            }
        } else {
            EXPECT_GE(index, shown);
            EXPECT_EQ(image(s), "Select_Btn_Chapter1_1.png");
            EXPECT_FALSE(s->isTouchEnabled());
        }
    }
    EXPECT_EQ(buttons, shown);
    EXPECT_EQ(bobbing, shown - 1);
    EXPECT_EQ(select()->GetUnlockedCount(), shown);
    // What was stored is the player's: the screen only reads it.
    EXPECT_EQ(kv().getIntegerForKey("Mode1_Level", -100), stored);
    // The game state keeps the raw number, 261 or -7 included; only the count the screen reports
    // is held between 1 and 260.
    EXPECT_EQ(gs()->GetLevelOfCurrent(), stored);
}

// 20 and 21 lie on either side of a page's end, 259 and 260 at the end of the last page. The
// values outside 1 to 260 check that the count is clamped at both ends.
INSTANTIATE_TEST_SUITE_P(Edges, LevelSelectUnlock,
                         testing::Values(UnlockCase{1, 1}, UnlockCase{20, 20}, UnlockCase{21, 21},
                                         UnlockCase{259, 259}, UnlockCase{260, 260},
                                         // Winning the last level stores 261; damaged stores.
                                         UnlockCase{261, 260}, UnlockCase{100000, 260}, UnlockCase{0, 1},
                                         UnlockCase{-7, 1}),
                         [](const auto& p) {
                             int v = p.param.stored;
                             // Test names cannot hold a minus sign, so it is spelled out: -7
                             // becomes "minus7" and 21 becomes "stored21".
                             return (v < 0 ? "minus" : "stored") + std::to_string(v < 0 ? -v : v);
                         });

TEST_F(LevelSelectTest, TheNewestLevelBobsSevenUnitsUpAndBack) {
    openWith(3);
    auto* b = button(2);
    ASSERT_NE(b, nullptr);
    // The bob started with the screen; wait for a trough, then watch one period.
    float low = b->getPositionY(), high = low;
    // Samples 360 frames and keeps only the lowest and highest point, so the phase of the bob at
    // the start does not matter as long as a full swing fits in.
    for (int i = 0; i < 60 * 6; ++i) {
        frames(1);
        low = std::min(low, b->getPositionY());
        high = std::max(high, b->getPositionY());
    }
    // The tolerance is there because a frame need not fall exactly on either turning point.
    EXPECT_NEAR(high - low, 7.f, 0.2f);
    // Levels 0 and 1 share a row, so equal heights mean that neither has been moved.
    EXPECT_FLOAT_EQ(button(1)->getPositionY(), button(0)->getPositionY()) << "older levels stand still";
}

TEST_F(LevelSelectTest, ButtonsStandInFiveRowsOfFourPitchedByTheButtonPicture) {
    // With all 260 open, the bobbing level is index 259 on the last page. The buttons of page 4,
    // measured below, are at rest and can be compared exactly.
    openWith(260);
    auto* probe = engine::Sprite::create("Select_Btn_Chapter_1.png");
    ASSERT_NE(probe, nullptr);
    // The picture's size is cut to a whole number before the gap of 14 is added, so the expected
    // positions are whole numbers as well.
    const int w = static_cast<int>(probe->getContentSize().width) + 14;
    const int h = static_cast<int>(probe->getContentSize().height) + 14;
    // Both ends of the first row, one slot in the second and the last of all. Slot 5 is column 1,
    // row 1, at (100 + w, 594 - h); slot 19 is column 3, row 4, at (100 + 3w, 594 - 4h).
    for (int j : {0, 3, 5, 19}) {
        SCOPED_TRACE(j);
        auto* s = slot(4, j);
        EXPECT_EQ(s->getPositionX(), static_cast<float>(100 + (j % 4) * w));
        EXPECT_EQ(s->getPositionY(), static_cast<float>(594 - (j / 4) * h));
    }
    auto* frame = dynamic_cast<engine::ui::ImageView*>(
        static_cast<engine::ui::Widget*>(view()->getPage(0))->getChildren().front());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getImageName(), "Levelbutton_bg.png");
    EXPECT_EQ(frame->getPosition(), (engine::Vec2{240.f, 400.f}));
}

// --- medals and the gold total ---------------------------------------------------------------

TEST_F(LevelSelectTest, MedalsComeFromTheStoredStarsAndOnlyOpenGoldCounts) {
    // 3, 2 and 1 stand for gold, silver and copper. 0 and the values out of range, 7 and -1, must
    // all leave the plain button.
    const int stars[] = {3, 2, 1, 0, 7, 3, -1};
    for (int i = 0; i < 7; ++i) seed(starKey(i), stars[i]);
    seed(starKey(10), 3);    // a locked level cannot have earned anything shown
    seed("Mode1_Stars", 9);  // the stored count is not what the screen shows
    openWith(7);
    const char* expected[] = {"Select_Btn_Gold_1.png",    "Select_Btn_Silver_1.png",
                              "Select_Btn_Copper_1.png",  "Select_Btn_Chapter_1.png",
                              "Select_Btn_Chapter_1.png", "Select_Btn_Gold_1.png",
                              "Select_Btn_Chapter_1.png"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(button(i), nullptr);
        EXPECT_EQ(button(i)->getShownImage(), expected[i]);
    }
    // The two are indices 0 and 5. The 7 at index 4 does not pass for gold, and the 3 seeded at
    // index 10 is left out because only seven levels are open.
    EXPECT_EQ(select()->GetPageGold(0), 2);
    EXPECT_EQ(gs()->GetCurrentGlodMedals(), 2);
    ASSERT_NE(labelWithFont("Select_Font_TotalStarNum.fnt"), nullptr);
    // Three labels share this font: the gold count, the slash and the total. The helper's default
    // nth of 0 picks the first, which is the count.
    EXPECT_EQ(labelWithFont("Select_Font_TotalStarNum.fnt")->getString(), "2");
    EXPECT_EQ(kv().getIntegerForKey("Mode1_Stars", 0), 9) << "the recount is never written";

    // A finger on a medal shows its pressed picture; on the plain button, the plain one.
    auto gold = onScreen(0), plain = onScreen(3);
    touchDown(0, gold.x, gold.y);
    frames(1);
    EXPECT_EQ(button(0)->getShownImage(), "Select_Btn_Gold_2.png");
    // Cancelled and not lifted: a lift on the button would choose the level and leave the screen
    // before the plain button had its turn.
    touchCancel(0, gold.x, gold.y);
    frames(1);
    touchDown(0, plain.x, plain.y);
    frames(1);
    EXPECT_EQ(button(3)->getShownImage(), "Select_Btn_Chapter_2.png");
    touchCancel(0, plain.x, plain.y);
    frames(1);
}

TEST_F(LevelSelectTest, FreshInstallShowsLevelOneOpenAndNoGoldOfTwoHundredSixty) {
    // Nothing is seeded here, so the screen has to cope with a store that holds no level count and
    // no stars.
    launchToMenu();
    openLevelSelect();
    ASSERT_NE(select(), nullptr);
    std::vector<std::pair<std::string, engine::Vec2>> total;
    for (auto* l : nodesOf<engine::ui::LabelBMFont>(select()))
        if (l->getFntFile() == "Select_Font_TotalStarNum.fnt")
            total.emplace_back(l->getString(), l->getPosition());
    // ElementsAre also checks the order, on which labelWithFont() relies when it takes the first
    // of these labels for the count.
    EXPECT_THAT(total, testing::ElementsAre(testing::Pair("0", engine::Vec2{190.f, 674.f}),
                                            testing::Pair("/", engine::Vec2{222.f, 674.f}),
                                            testing::Pair("260", engine::Vec2{254.f, 674.f})));
    EXPECT_NE(button(0), nullptr);
    EXPECT_EQ(button(1), nullptr);
    EXPECT_EQ(view()->getCurPageIndex(), 0);
    EXPECT_EQ(labelWithFont("Select_Fnt_Chapter.fnt")->getString(), "1");
}

// --- the page it opens on ----------------------------------------------------------------------

struct StartCase {
    int unlocked;
    int currentLevel;  // index of the level last played (0: none since launch, or level 1)
    // Expected page, counted from 0. A last played index other than 0 decides it, otherwise the
    // newest open level does: 45 / 20 gives 2, and with 21 open the newest index 20 gives 1.
    int page;
};
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.unlocked << " open, level index " << c.currentLevel;
}

class LevelSelectStartPage : public LevelSelectTest, public testing::WithParamInterface<StartCase> {};

TEST_P(LevelSelectStartPage, OpensOnThePageOfTheLastOrNewestLevel) {
    const auto [unlocked, current, page] = GetParam();
    openWith(unlocked, current);
    EXPECT_EQ(view()->getCurPageIndex(), page);
    // Pages are 480 wide and lie side by side, so page 12 shows at an offset of -5760.
    EXPECT_FLOAT_EQ(view()->getScrollOffset(), -480.f * static_cast<float>(page));
    EXPECT_EQ(select()->GetCurrentPage(), page);
    EXPECT_EQ(labelWithFont("Select_Fnt_Chapter.fnt")->getString(), std::to_string(page + 1));
    auto* lit = select()->getChildByTag(ScreenTag::kDotHighlight);
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(image(lit), "level_Dot2.png");
    // The highlight sits on the dot of its page: page 2 puts it at x = 148, page 12 at x = 388.
    EXPECT_EQ(lit->getPosition(), (engine::Vec2{100.f + 24.f * static_cast<float>(page), 134.f}));
    EXPECT_EQ(effectCount(kPageSound), page == 0 ? 1u : 2u) << "set-up shows page 1, then the start page";
}

// 261 open is clamped to 260, so the newest index 259 gives page 12. With 100 open and index 19
// last played the screen opens on page 0, though the newest level is on page 4.
INSTANTIATE_TEST_SUITE_P(Pages, LevelSelectStartPage,
                         testing::Values(StartCase{1, 0, 0}, StartCase{60, 45, 2}, StartCase{20, 0, 0},
                                         StartCase{21, 0, 1}, StartCase{40, 0, 1}, StartCase{261, 0, 12},
                                         StartCase{260, 259, 12}, StartCase{100, 19, 0}),
                         [](const auto& p) {
                             return "open" + std::to_string(p.param.unlocked) + "_from" +
                                    std::to_string(p.param.currentLevel);
                         });

TEST_F(LevelSelectTest, ThirteenDotsAndTheTitleStandAboveAndBelowThePages) {
    openWith(1);
    for (int k = 0; k < 13; ++k) {
        SCOPED_TRACE(k);
        // The plain dots are tagged 0 to 12 by page; the highlight has a tag of its own and is not
        // met in this loop.
        auto* dot = select()->getChildByTag(k);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(image(dot), "level_Dot1.png");
        EXPECT_EQ(dot->getPosition(), (engine::Vec2{100.f + 24.f * static_cast<float>(k), 134.f}));
        EXPECT_FLOAT_EQ(dot->getScale(), 0.5f);
        EXPECT_EQ(dot->getLocalZOrder(), 1);
    }
    auto* title = labelWithFont("Select_Fnt_Chapter.fnt")->getWidgetParent();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(image(title), "LevelSelect_Title.png");
    // The position is taken as the picture's middle, so adding half the height gives its top edge,
    // which must touch the top of the 800 unit screen.
    EXPECT_FLOAT_EQ(title->getPositionY() + title->getContentSize().height / 2, 800.f);
}

// --- turning pages -------------------------------------------------------------------------------

TEST_F(LevelSelectTest, SwipingTurnsOnePageAndMovesTheHighlight) {
    openWith(1);
    // Drops the page sound made while opening, so the counts below belong to the swipes alone.
    clearRecords();
    drag(420.f, 400.f, 120.f, 400.f, 0.25);
    // Gives the view time to settle on the new page before its index is read.
    advance(0.4);
    EXPECT_EQ(view()->getCurPageIndex(), 1);
    EXPECT_EQ(labelWithFont("Select_Fnt_Chapter.fnt")->getString(), "2");
    EXPECT_EQ(select()->getChildByTag(ScreenTag::kDotHighlight)->getPosition(), (engine::Vec2{124.f, 134.f}));
    EXPECT_EQ(effectCount(kPageSound), 1u);

    // Past the first page there is nothing: the view snaps back and says nothing new.
    drag(120.f, 400.f, 420.f, 400.f, 0.25);
    drag(120.f, 400.f, 420.f, 400.f, 0.25);
    advance(0.4);
    EXPECT_EQ(view()->getCurPageIndex(), 0);
    // The records were not cleared in between: one sound comes from the turn to page 1, one from
    // the turn back to page 0, and the second swipe back adds none.
    EXPECT_EQ(effectCount(kPageSound), 2u);
    EXPECT_EQ(gs()->GetCurrentLevel(), 0) << "no swipe chose a level";
    EXPECT_NE(select(), nullptr);
}

// --- choosing a level ------------------------------------------------------------------------

TEST_F(LevelSelectTest, ChoosingALevelStopsTheMusicStoresItsIndexAndFadesToTheBoard) {
    openWith(10);
    ASSERT_TRUE(audio().isBackgroundMusicPlaying());
    // The checks below read the records by position, so the list has to be empty before the tap.
    clearRecords();
    auto at = onScreen(5);
    tap(at.x, at.y);
    EXPECT_EQ(gs()->GetCurrentLevel(), 5);
    ASSERT_GE(audio().records().size(), 2u);
    // The order matters here: the music is stopped first, then the click is played.
    EXPECT_EQ(audio().records()[0].call, "stopBackgroundMusic");
    EXPECT_TRUE(audio().records()[0].release);
    EXPECT_EQ(audio().records()[1].path, kClick);
    auto* fade = dynamic_cast<engine::TransitionFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    // As long as the fade lasts, so afterwards the new scene is the running one and the level
    // select is gone.
    advance(0.5);
    EXPECT_FALSE(fading());
    EXPECT_EQ(select(), nullptr);
    EXPECT_EQ(logCount("level index 5 chosen"), 1u);
}

TEST_F(LevelSelectTest, WithMusicOffChoosingALevelStopsNothing) {
    launchToMenu();
    // This is the menu's music button. It has to be tapped between launch and level select, which
    // is why openWith() is not used; level 0 is open even with nothing stored.
    tap(110.f, 170.f);
    openLevelSelect();
    clearRecords();
    auto at = onScreen(0);
    tap(at.x, at.y);
    EXPECT_EQ(audioCount("stopBackgroundMusic"), 0u);
    EXPECT_EQ(effectCount(kClick), 1u);
    EXPECT_TRUE(fading());
}

enum class Gesture { Cancelled, MovedOffAndLifted, SwipeFromTheButton, LockedLevel };
std::string gestureName(Gesture g) {
    switch (g) {
        case Gesture::Cancelled:
            return "Cancelled";
        case Gesture::MovedOffAndLifted:
            return "MovedOffAndLifted";
        case Gesture::SwipeFromTheButton:
            return "SwipeFromTheButton";
        case Gesture::LockedLevel:
            return "LockedLevel";
    }
    // Reached only with a value outside the four enumerators; it gives every path a return value.
    return "?";
}
void PrintTo(Gesture g, std::ostream* os) {
    *os << gestureName(g);
}

class LevelSelectNoChoice : public LevelSelectTest, public testing::WithParamInterface<Gesture> {};

TEST_P(LevelSelectNoChoice, StartsNothing) {
    openWith(10);
    clearRecords();
    // Ten levels are open, so index 5 is a button and index 12 a locked picture. Both are on page
    // 0, which is the page showing.
    auto at = onScreen(GetParam() == Gesture::LockedLevel ? 12 : 5);
    switch (GetParam()) {
        case Gesture::Cancelled:
            touchDown(0, at.x, at.y);
            frames(2);
            touchCancel(0, at.x, at.y);
            frames(1);
            break;
        case Gesture::MovedOffAndLifted:
            // Straight down, off the button onto the frame: no swipe, and lifted elsewhere.
            touchDown(0, at.x, at.y);
            frames(1);
            // Eight steps of 8 units take the finger 64 straight down, and the lift happens at the
            // same point as the last move.
            for (int i = 1; i <= 8; ++i) {
                touchMove(0, at.x, at.y - 8.f * static_cast<float>(i));
                frames(1);
            }
            touchUp(0, at.x, at.y - 64.f);
            frames(1);
            break;
        case Gesture::SwipeFromTheButton:
            drag(at.x, at.y, at.x - 200.f, at.y, 0.2);
            break;
        case Gesture::LockedLevel:
            tap(at.x, at.y);
            break;
    }
    // Longer than the 0.5 second fade to the board, so a level chosen by mistake would have
    // replaced the screen by now and select() would be null.
    advance(0.6);
    EXPECT_EQ(gs()->GetCurrentLevel(), 0);
    EXPECT_NE(select(), nullptr);
    EXPECT_EQ(effectCount(kClick), 0u);
    EXPECT_EQ(audioCount("stopBackgroundMusic"), 0u);
    EXPECT_EQ(logCount("chosen"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Touches, LevelSelectNoChoice,
                         testing::Values(Gesture::Cancelled, Gesture::MovedOffAndLifted,
                                         Gesture::SwipeFromTheButton, Gesture::LockedLevel),
                         [](const auto& p) { return gestureName(p.param); });

// --- back to the menu ----------------------------------------------------------------------

class LevelSelectBack : public LevelSelectTest, public testing::WithParamInterface<bool> {};

// The parameter picks the way out: true presses the back key, false taps the button on the screen.
// Both must have the same effect.
TEST_P(LevelSelectBack, ClicksAndFadesToTheMenuWithTheMusicPlayingOn) {
    openWith(5);
    clearRecords();
    if (GetParam()) {
        back();
    } else {
        tap(50.f, 680.f);
    }
    EXPECT_EQ(effectCount(kClick), 1u);
    auto* fade = dynamic_cast<engine::TransitionFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.4f);
    advance(0.4);
    ASSERT_NE(menu(), nullptr);
    // The menu that has just been built must not start its music again, since the tune was never
    // stopped.
    EXPECT_EQ(audioCount("playBackgroundMusic"), 0u);
    EXPECT_EQ(audioCount("stopBackgroundMusic"), 0u);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(m_host->calls().size(), 0u) << "leaving the level select asks nothing of the host";
}

INSTANTIATE_TEST_SUITE_P(Ways, LevelSelectBack, testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "BackKey" : "BackButton"); });

}  // namespace
