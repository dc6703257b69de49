// Menus of image items: which touches fire an item, what the item shows meanwhile, and
// which touches the menu keeps from the layers below.
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "test_ui_support.h"

namespace {

using engine::Menu;
using engine::MenuItemImage;

// Presses a single image item, alone or beside a second one, and watches from three sides: the
// callback count, the picture name that describe() reports, and the touch events that get past the
// menu to `below`. SetUp builds the item, its menu and the scene link in that order, then runs a
// frame before the first touch. The tests that send single touch steps run a frame before they
// check the result.
class MenuTest : public zmtest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        picture("play_1.png", 100, 60);
        picture("play_2.png", 100, 60);
        picture("play_off.png", 100, 60);
        item = MenuItemImage::create("play_1.png", "play_2.png", "play_off.png", [this](engine::Ref* sender) {
            ++calls;
            lastSender = sender;
        });
        item->setPosition(240.f, 400.f);  // covers x 190..290, y 370..430
        item->setTag(1);
        menu = Menu::create({item});
        scene->addChild(menu, 1);
        frames(1);
    }
    std::string shown() const {
        engine::NodeInfo info;
        item->describe(info);
        return info.image;
    }
    MenuItemImage* item = nullptr;
    Menu* menu = nullptr;
    int calls = 0;
    engine::Ref* lastSender = nullptr;
};

// One row of the gesture table. A path needs at least two points, since its first is the press and
// its last the lift; a plain tap repeats the same point.
struct Gesture {
    const char* name;
    std::vector<engine::Vec2> path;  // down at the first point, moves, up at the last
    int calls;
    bool reachesBelow;
};

class MenuGesture : public MenuTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(MenuGesture, FiresOnlyWhenLiftedOverTheItemItWasPressedOn) {
    const Gesture& g = GetParam();
    touchDown(0, g.path.front().x, g.path.front().y);
    frames(1);
    // Only the inner points are sent as moves. A two-point path such as {240,400}, {100,100} skips
    // the loop, so the lift itself is the first news that the finger has left the item.
    for (size_t i = 1; i + 1 < g.path.size(); ++i) {
        touchMove(0, g.path[i].x, g.path[i].y);
        frames(1);
    }
    touchUp(0, g.path.back().x, g.path.back().y);
    frames(1);
    EXPECT_EQ(calls, g.calls);
    if (g.calls) {
        EXPECT_EQ(lastSender, item);
    }
    // Who gets a touch is settled where it begins: a press at 100,100 reaches the layer below even
    // though it later slides onto the item, while one begun on the item stays hidden from it even
    // when dragged off.
    EXPECT_EQ(!below->events.empty(), g.reachesBelow) << testing::PrintToString(below->events);
    EXPECT_EQ(shown(), "play_1.png");
    EXPECT_FALSE(item->isSelected());
}

// The item's border counts as a hit: its corner 290,430 fires, and x 291 is already outside.
// Leaving the item does not end the press, so coming back before the lift still fires.
INSTANTIATE_TEST_SUITE_P(
    Gestures, MenuGesture,
    ::testing::Values(Gesture{"tap", {{240, 400}, {240, 400}}, 1, false},
                      Gesture{"tapOnTheEdge", {{290, 430}, {290, 430}}, 1, false},
                      Gesture{"wobbleOnTheItem", {{240, 400}, {260, 410}, {250, 390}}, 1, false},
                      Gesture{"offAndBackOn", {{240, 400}, {400, 600}, {240, 400}}, 1, false},
                      Gesture{"dragOff", {{240, 400}, {250, 410}, {400, 600}}, 0, false},
                      Gesture{"liftElsewhereWithoutMoving", {{240, 400}, {100, 100}}, 0, false},
                      Gesture{"beganElsewhere", {{100, 100}, {240, 400}, {240, 400}}, 0, true},
                      Gesture{"justMissed", {{291, 400}, {291, 400}}, 0, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(MenuTest, ShowsTheSelectedPictureWhileTheFingerIsOnIt) {
    touchDown(0, 240, 400);
    frames(1);
    EXPECT_EQ(shown(), "play_2.png");
    touchMove(0, 400, 600);
    frames(1);
    EXPECT_EQ(shown(), "play_1.png");
    touchMove(0, 245, 405);
    frames(1);
    EXPECT_EQ(shown(), "play_2.png");
    // The cancel comes while the finger is over the item, where a lift would have fired it.
    touchCancel(0, 245, 405);
    frames(1);
    EXPECT_EQ(shown(), "play_1.png");
    EXPECT_EQ(calls, 0);
}

TEST_F(MenuTest, DisabledItemShowsItsDisabledPictureAndLetsTouchesThrough) {
    item->setEnabled(false);
    engine::NodeInfo info;
    item->describe(info);
    EXPECT_EQ(info.image, "play_off.png");
    EXPECT_EQ(info.enabled, 0);
    tap(240, 400);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(below->events, (std::vector<std::string>{"began", "ended"}));

    item->setEnabled(true);
    below->events.clear();
    tap(240, 400);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(below->events.empty());
}

// Being pressed while enabled is not enough: the item must still be enabled at the lift.
TEST_F(MenuTest, DisabledWhileHeldDoesNotFire) {
    // The host's sign-in answer may disable the button under a finger.
    touchDown(0, 240, 400);
    frames(1);
    item->setEnabled(false);
    touchUp(0, 240, 400);
    frames(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(shown(), "play_off.png");
}

TEST_F(MenuTest, WithoutADisabledPictureADisabledItemShowsTheNormalOne) {
    MenuItemImage* two = MenuItemImage::create("play_1.png", "play_2.png", nullptr);
    two->setEnabled(false);
    engine::NodeInfo info;
    two->describe(info);
    EXPECT_EQ(info.image, "play_1.png");
}

TEST_F(MenuTest, ItemScaledToNothingOrHiddenIsNotHit) {
    item->setScale(0.f);
    tap(240, 400);
    item->setScale(1.f);
    item->setVisible(false);
    tap(240, 400);
    EXPECT_EQ(calls, 0);
    // Two taps, each giving "began" and "ended" below, so neither was kept by the menu. The scale
    // is restored in between so that the second tap tests hiding alone.
    EXPECT_EQ(below->events.size(), 4u);
}

TEST_F(MenuTest, HitAreaFollowsScaleAndMenuPosition) {
    item->setScale(0.5f);           // x 215..265, y 385..415
    menu->setPosition(100.f, 0.f);  // and the whole menu moves right by 100
    tap(240, 400);
    EXPECT_EQ(calls, 0);
    // With the menu's shift the item covers x 315..365, y 385..415, so this point hits and the old
    // centre above misses.
    tap(340, 410);
    EXPECT_EQ(calls, 1);
}

// The new item covers x 210..310 and the first 190..290. Taps at 280 and 250 land on both and go
// to the new one; 200 lies on the first alone.
TEST_F(MenuTest, FrontMostItemWinsWhereItemsOverlap) {
    int second = 0;
    auto* top = MenuItemImage::create("play_1.png", "play_2.png", [&second](engine::Ref*) { ++second; });
    top->setPosition(260.f, 400.f);
    menu->addChild(top, 1);
    tap(280, 400);  // only the top item
    tap(250, 400);  // both: the top one is drawn last
    tap(200, 400);  // only the first
    EXPECT_EQ(second, 2);
    EXPECT_EQ(calls, 1);
}

// The removal happens inside the item's own callback and may release menu and item, so after the
// first tap the test reads only `calls` and `below`.
TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    item->setCallback([this](engine::Ref*) {
        ++calls;
        menu->removeFromParent();
    });
    tap(240, 400);
    EXPECT_EQ(calls, 1);
    below->events.clear();
    tap(240, 400);  // the menu is gone: the layer below gets the touch
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(below->events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(MenuTest, MenuOffTheSceneTakesNothingAndBackOnTakesAgain) {
    // Holds a reference while the menu has no parent, so that it can be added again below.
    engine::RefPtr<Menu> keep(menu);
    menu->removeFromParentAndCleanup(false);
    tap(240, 400);
    EXPECT_EQ(calls, 0);
    scene->addChild(menu, 1);
    tap(240, 400);
    EXPECT_EQ(calls, 1);
}

TEST_F(MenuTest, MissingPictureGivesABlankItemAndOneLine) {
    size_t before = logLines().size();
    MenuItemImage* blank = MenuItemImage::create("nope.png", "play_2.png", nullptr);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(logLines().size(), before + 1);
    EXPECT_NE(logLines().back().find("nope.png"), std::string::npos);
    EXPECT_EQ(blank->getContentSize(), (engine::Size{0.f, 0.f}));
}

}  // namespace
