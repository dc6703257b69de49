// The digital controls on menus: the first control shows the ring on the item nearest the
// middle, a direction moves it to the nearest item that way (a straight step before a
// diagonal one), the press fires the item, and only the front-most menu that can take a
// control hears it.
#include <gtest/gtest.h>

#include "engine/ui/ControlGlyph.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "test_ui_support.h"

namespace {

using engine::Menu;
using engine::MenuItemImage;
using engine::NavKey;

class MenuFocusTest : public zmtest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        picture("b.png", 60, 40);
        // A plus of items round the middle, and one far off on a diagonal:
        //            up (240,520)
        // left (100,400)  mid (240,400)  right (380,400)
        //            down (240,280)       corner (420,200)
        for (auto [name, at] : {std::pair{"mid", engine::Vec2{240.f, 400.f}},
                                {"up", {240.f, 520.f}},
                                {"down", {240.f, 280.f}},
                                {"left", {100.f, 400.f}},
                                {"right", {380.f, 400.f}},
                                {"corner", {420.f, 200.f}}}) {
            std::string n = name;
            auto* i =
                MenuItemImage::create("b.png", "b.png", [this, n](engine::Ref*) { pressed.push_back(n); });
            i->setPosition(at);
            i->setTag(static_cast<int>(names.size()));
            names.push_back(n);
            items.push_back(i);
        }
        menu = Menu::createWithArray(items);
        scene->addChild(menu, 1);
        frames(1);
    }
    void nav(NavKey k) {
        director()->queueInput({engine::InputType::KeyNav, static_cast<int>(k), {}});
        frames(1);
    }
    std::string focused() const {
        return menu->focusedItem() ? names.at(static_cast<size_t>(menu->focusedItem()->getTag())) : "";
    }
    int rings() const {
        int n = 0;
        for (auto* i : items) n += i->getChildByTag(Menu::kFocusRingTag) != nullptr;
        return n;
    }
    std::vector<engine::MenuItem*> items;
    std::vector<std::string> names;
    Menu* menu = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(MenuFocusTest, DirectionsWalkTheItemsAndThePressFiresTheFocusedOne) {
    EXPECT_EQ(rings(), 0) << "a ring before any control was used";
    nav(NavKey::Down);  // only shows the focus
    EXPECT_EQ(focused(), "mid");
    EXPECT_EQ(rings(), 1);
    struct Step {
        NavKey key;
        const char* to;
    };
    const Step walk[] = {{NavKey::Up, "up"},       {NavKey::Up, "up"},       {NavKey::Down, "mid"},
                         {NavKey::Right, "right"}, {NavKey::Down, "corner"}, {NavKey::Left, "down"},
                         {NavKey::Left, "left"},   {NavKey::Right, "mid"}};
    for (const Step& s : walk) {
        nav(s.key);
        EXPECT_EQ(focused(), s.to) << "after key " << static_cast<int>(s.key);
        EXPECT_EQ(rings(), 1);
    }
    EXPECT_TRUE(pressed.empty());
    nav(NavKey::Press);
    EXPECT_EQ(pressed, std::vector<std::string>{"mid"});
    EXPECT_FALSE(items[0]->isSelected());
}

TEST_F(MenuFocusTest, DisabledHiddenOrUnfocusableItemsAreSkippedAndSidewaysStepsInstead) {
    nav(NavKey::Press);
    ASSERT_EQ(focused(), "mid");
    EXPECT_TRUE(pressed.empty()) << "the first press only shows the focus";
    items[4]->setEnabled(false);  // right
    nav(NavKey::Right);
    EXPECT_EQ(focused(), "corner");
    items[1]->setVisible(false);  // up
    nav(NavKey::Left);
    nav(NavKey::Up);
    EXPECT_EQ(focused(), "mid") << "onto a hidden item";
    items[3]->setFocusable(false);  // left
    int stepped = 0;
    items[0]->setSideways([&stepped](int step) { stepped += step; });
    nav(NavKey::Left);
    nav(NavKey::Left);
    nav(NavKey::Right);
    EXPECT_EQ(stepped, -1);
    EXPECT_EQ(focused(), "mid");
    // Removing the focused item takes the focus with it, and the next control finds another.
    menu->removeChild(items[0]);
    EXPECT_EQ(menu->focusedItem(), nullptr);
    nav(NavKey::Down);
    EXPECT_NE(menu->focusedItem(), nullptr);
}

TEST_F(MenuFocusTest, OnlyTheFrontMenuThatCanTakeAControlHearsIt) {
    picture("p.png", 60, 40);
    int front = 0;
    auto* popupItem = MenuItemImage::create("p.png", "p.png", [&front](engine::Ref*) { ++front; });
    popupItem->setPosition(240.f, 600.f);
    auto* popup = Menu::create({popupItem});
    scene->addChild(popup, 5);
    frames(1);
    nav(NavKey::Down);
    nav(NavKey::Press);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(menu->focusedItem(), nullptr) << "the menu behind the popup moved";
    popup->setEnabled(false);
    nav(NavKey::Down);
    EXPECT_EQ(focused(), "mid") << "a disabled menu in front kept the control";
    popup->setEnabled(true);
    popup->setKeyboardFocusable(false);
    nav(NavKey::Press);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(pressed, std::vector<std::string>{"mid"});
}

}  // namespace

namespace {

// The ring's badge names the press of the hands that play: none for a finger or the mouse,
// Enter's key cap for the keys, A's disc for a pad, following a change while the ring
// stands.
engine::ui::HandsGlyph* badgeOf(engine::Node* item) {
    engine::Node* ring = item ? item->getChildByTag(Menu::kFocusRingTag) : nullptr;
    if (!ring) return nullptr;
    for (engine::Node* c : ring->getChildren())
        if (auto* g = dynamic_cast<engine::ui::HandsGlyph*>(c)) return g;
    return nullptr;
}

TEST_F(MenuFocusTest, TheRingsBadgeShowsThePressOfTheHandsThatPlay) {
    nav(NavKey::Down);  // a finger's hands: the ring alone
    ASSERT_EQ(rings(), 1);
    EXPECT_EQ(badgeOf(menu->focusedItem()), nullptr);
    auto hands = [&](engine::Controls c) {
        director()->queueInput({engine::InputType::Controls, static_cast<int>(c), {}});
    };
    hands(engine::Controls::Keys);
    nav(NavKey::Down);
    engine::ui::HandsGlyph* badge = badgeOf(menu->focusedItem());
    ASSERT_NE(badge, nullptr) << "the keys' ring has no badge";
    EXPECT_EQ(badge->hands(), engine::Controls::Keys);
    const float capWidth = badge->getContentSize().width;
    EXPECT_GT(capWidth, badge->getContentSize().height) << "Enter's cap is a wide key";
    hands(engine::Controls::Pad);
    frames(1);
    EXPECT_EQ(badge->hands(), engine::Controls::Pad);
    EXPECT_NEAR(badge->getContentSize().width, badge->getContentSize().height, 0.01f) << "A's disc is round";
    hands(engine::Controls::Touch);
    frames(1);
    EXPECT_TRUE(badge->getChildren().empty()) << "the mouse's ring still names a button";
    EXPECT_EQ(engine::ui::controlName(engine::Controls::Keys, engine::ui::ControlAction::Pause), "P");
    EXPECT_EQ(engine::ui::controlName(engine::Controls::Pad, engine::ui::ControlAction::Back), "B");
    EXPECT_EQ(engine::ui::controlName(engine::Controls::Touch, engine::ui::ControlAction::Press), "");
}

}  // namespace
