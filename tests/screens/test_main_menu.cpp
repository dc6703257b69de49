// The main menu as the player meets it: its pieces and tags, the entry animation, every
// button, the music and sound switches with their overlays, the host's sign-in result and
// the back key.
#include <gmock/gmock.h>

#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/host/HostBridge.h"
#include "game/host/SignInButton.h"
#include "game/screens/ScreenTags.h"
#include "game/shell/SceneFlow.h"
#include "test_main_menu_support.h"

namespace {

using zmtest::GameFixture;
constexpr const char* kClick = "Music/buttonSub.mp3";

class MainMenuTest : public GameFixture {
protected:
    // Null when the menu screen is not showing or has no child with this tag, so callers check it
    // before use.
    engine::Menu* theMenu() const {
        return menu() ? dynamic_cast<engine::Menu*>(menu()->getChildByTag(ScreenTag::kMainMenu)) : nullptr;
    }
    // The menu item whose normal picture is `picture`.
    engine::MenuItemImage* item(const std::string& picture) const {
        // A disabled item shows another picture, as the sign-in item does with
        // "Main_Btn_Sigined.png". Each item is therefore enabled for the reading and put back as
        // it was, and a disabled item is still found by its normal picture.
        for (auto* it : nodesOf<engine::MenuItemImage>(theMenu())) {
            bool wasEnabled = it->isEnabled();
            it->setEnabled(true);
            std::string shown = it->getShownImage();
            it->setEnabled(wasEnabled);
            if (shown == picture) return it;
        }
        return nullptr;
    }
};

TEST_F(MainMenuTest, LayerMenuAndSignInItemCarryTheTagsTheHostWalks) {
    launchToMenu();
    auto* scene = director()->getRunningScene();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->getLocalZOrder(), -1);
    // The menu layer is the scene's only child; overlays and pictures hang below the layer.
    EXPECT_EQ(scene->getChildrenCount(), 1u);

    ASSERT_NE(theMenu(), nullptr);
    EXPECT_EQ(theMenu()->getLocalZOrder(), 1);
    EXPECT_EQ(theMenu()->getPosition(), (engine::Vec2{0.f, 0.f}));
    EXPECT_EQ(theMenu()->getChildrenCount(), 9u);

    auto* signIn = dynamic_cast<engine::MenuItemImage*>(theMenu()->getChildByTag(ScreenTag::kSignInItem));
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(signIn->getShownImage(), "Main_Btn_Google_1.png");
    EXPECT_EQ(signIn->getPosition(), (engine::Vec2{290.f, 170.f}));
    EXPECT_TRUE(signIn->isEnabled());
    // The host's own lookup must arrive at the very same object, not merely at one that looks
    // alike.
    EXPECT_EQ(zm::host::findSignInButton(), signIn);
}

struct MenuPiece {
    const char* picture;
    engine::Vec2 position;
    int tag;  // -1: no tag of its own
};

// Finds each item by its picture, then compares place and tag, so a failure tells a missing item
// from a misplaced one.
TEST_F(MainMenuTest, EveryItemStandsWhereTheScreenPutsIt) {
    const MenuPiece pieces[] = {
        {"dianz.png", {380.f, 770.f}, -1},
        {"share.png", {440.f, 770.f}, -1},
        {"Main_Btn_Play_1.png", {240.f, 460.f}, ScreenTag::kPlayItem},
        {"Main_Btn_Slice_1.png", {240.f, 325.f}, ScreenTag::kSliceItem},
        {"Main_Btn_Music_Open_1.png", {110.f, 170.f}, -1},
        {"Main_Btn_Sound_Open_1.png", {200.f, 170.f}, -1},
        {"Main_Btn_Google_1.png", {290.f, 170.f}, ScreenTag::kSignInItem},
        {"Main_Btn_Crown_2.png", {380.f, 170.f}, -1},
        {"ad_icon.png", {40.f, 760.f}, -1},
    };
    launchToMenu();
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.picture);
        auto* it = item(p.picture);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->getPosition(), p.position);
        EXPECT_EQ(it->getTag(), p.tag);
    }
    // Background, backdrop and the logo at rest.
    std::vector<std::string> pictures;
    // The search goes through the whole tree, and the parent test keeps only pictures placed
    // directly on the layer. Their order is checked too.
    for (auto* s : nodesOf<engine::Sprite>(menu()))
        if (s->getParent() == menu()) pictures.push_back(s->getImageName());
    EXPECT_THAT(pictures, testing::ElementsAre("Gamebg.png", "Main_bg.png", "KX_Logo.png"));
}

TEST_F(MainMenuTest, EntryAnimationDropsTheLogoAndGrowsTheModeButtons) {
    // Plain launch() and not launchToMenu(), because the checks below need the entry animation at
    // its very beginning.
    launch();
    auto* play = item("Main_Btn_Play_1.png");
    auto* slice = item("Main_Btn_Slice_1.png");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(slice, nullptr);
    engine::Sprite* logo = nullptr;
    for (auto* s : nodesOf<engine::Sprite>(menu()))
        if (s->getImageName() == "KX_Logo.png") logo = s;
    ASSERT_NE(logo, nullptr);

    // In the menu from the start, grown from nothing: one frame in they are barely there.
    EXPECT_EQ(play->getParent(), slice->getParent());
    EXPECT_LT(play->getScale(), 0.05f);
    EXPECT_LT(slice->getScale(), 0.05f);
    EXPECT_GT(logo->getPositionY(), 980.f);

    // By now the animation must be over: both buttons at full size, and the logo down from above y
    // = 980 to rest at 650.
    advance(0.6);
    EXPECT_FLOAT_EQ(play->getScale(), 1.f);
    EXPECT_FLOAT_EQ(slice->getScale(), 1.f);
    EXPECT_FLOAT_EQ(logo->getPositionY(), 650.f);
    EXPECT_FLOAT_EQ(logo->getPositionX(), 240.f);
}

TEST_F(MainMenuTest, PromotionIconPulsesBetweenItsTwoSizes) {
    launch();
    auto* icon = item("ad_icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(icon->getScale(), 0.42f, 0.003f);
    // One way takes 1.4 seconds and a full pulse 2.8, so the checks meet the small and the large
    // size in turn. The last one, 4.2 seconds in, falls in the second pulse and shows that it
    // repeats.
    advance(1.4);
    EXPECT_NEAR(icon->getScale(), 0.5f, 0.003f);
    advance(1.4);
    EXPECT_NEAR(icon->getScale(), 0.42f, 0.003f);
    advance(1.4);
    EXPECT_NEAR(icon->getScale(), 0.5f, 0.003f) << "the pulse goes on for ever";
}

struct HostButton {
    // The touch point is the item's own position, the same as in the table of pieces above.
    engine::Vec2 at;
    // Also used as the name of the test case, so each must be unique and made of characters
    // allowed in a test name.
    const char* method;
};
void PrintTo(const HostButton& b, std::ostream* os) {
    *os << b.method;
}

class MainMenuHostButtons : public MainMenuTest, public testing::WithParamInterface<HostButton> {};

TEST_P(MainMenuHostButtons, ClicksAndAsksTheHost) {
    launchToMenu();
    clearRecords();
    tap(GetParam().at.x, GetParam().at.y);
    EXPECT_EQ(effectCount(kClick), 1u);
    // Exactly one call, and fatal if not, because the lines below read the first entry.
    ASSERT_EQ(m_host->calls().size(), 1u);
    EXPECT_EQ(m_host->calls()[0].method, GetParam().method);
    EXPECT_EQ(m_host->calls()[0].className, zm::host::kHostClass);
    EXPECT_NE(menu(), nullptr) << "these buttons never leave the menu";
}

INSTANTIATE_TEST_SUITE_P(Buttons, MainMenuHostButtons,
                         testing::Values(HostButton{{380.f, 770.f}, "GoogleLike"},
                                         HostButton{{440.f, 770.f}, "GoogleShare"},
                                         HostButton{{40.f, 760.f}, "GoogleClickIcon"},
                                         HostButton{{290.f, 170.f}, "GoogleLogin"},
                                         HostButton{{380.f, 170.f}, "GoogleLB"}),
                         [](const auto& p) { return std::string(p.param.method); });

TEST_F(MainMenuTest, PlayStoresClassicModeAndFadesToTheLevelSelect) {
    launchToMenu();
    // Starts from the other mode, so the 1 found after the tap can only have been set by the
    // button.
    gs()->SetModeOfGame(2);
    clearRecords();
    tap(240.f, 460.f);
    EXPECT_EQ(effectCount(kClick), 1u);
    EXPECT_EQ(hostCount("GoogleHideIcon"), 1u);
    EXPECT_EQ(gs()->GetModeOfCurrent(), 1);

    auto* fade = dynamic_cast<engine::TransitionFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.3f);
    // Play fades for 0.3 seconds and Slice for 0.5; only after that is the new screen the running
    // scene and select() finds it.
    advance(0.3);
    ASSERT_NE(select(), nullptr);
    EXPECT_EQ(select()->getLocalZOrder(), -1);
}

TEST_F(MainMenuTest, SliceStoresItsModeAndFadesToTheSliceBoard) {
    launchToMenu();
    clearRecords();
    tap(240.f, 325.f);
    EXPECT_EQ(effectCount(kClick), 1u);
    EXPECT_EQ(hostCount("GoogleHideIcon"), 1u);
    EXPECT_EQ(gs()->GetModeOfCurrent(), 2);

    auto* fade = dynamic_cast<engine::TransitionFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    advance(0.5);
    auto* scene = director()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    // Fatal on a mismatch, since the next line reads the first child.
    ASSERT_EQ(scene->getChildren().size(), 1u);
    EXPECT_EQ(std::string(scene->getChildren()[0]->typeName()), "PlayingGameScene");
}

TEST_F(MainMenuTest, MusicButtonStopsAndRestartsTheMenuMusicUnderItsOverlay) {
    launchToMenu();
    clearRecords();
    tap(110.f, 170.f);
    EXPECT_FALSE(gs()->GetBacakMusicFlagOfGame());
    auto* overlay = dynamic_cast<engine::Sprite*>(menu()->getChildByTag(ScreenTag::kMainMusicOff));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getImageName(), "Main_Btn_Music_Close_1.png");
    EXPECT_EQ(overlay->getPosition(), (engine::Vec2{110.f, 170.f}));
    // The menu stands at order 1, so the overlay at 2 is drawn over the button and hides its
    // normal picture.
    EXPECT_EQ(overlay->getLocalZOrder(), 2);
    ASSERT_EQ(audioCount("stopBackgroundMusic"), 1u);
    for (const auto& r : audio().records())
        if (r.call == "stopBackgroundMusic") {
            EXPECT_TRUE(r.release);
        }
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    clearRecords();
    // The same spot again: the overlay covers the button but must not take its touches.
    tap(110.f, 170.f);
    EXPECT_TRUE(gs()->GetBacakMusicFlagOfGame());
    EXPECT_EQ(menu()->getChildByTag(ScreenTag::kMainMusicOff), nullptr);
    EXPECT_THAT(audioPaths("playBackgroundMusic"), testing::ElementsAre("Music/MainBGM.mp3"));
    // Reads the last record, so it relies on the music start being the final audio call of this
    // tap.
    EXPECT_TRUE(audio().records().back().loop);
    EXPECT_EQ(effectCount(kClick), 1u);
}

// The click follows the switch as it stood before the tap. Going off, sound is still on and the
// click is heard; coming on, sound is still off and there is none.
TEST_F(MainMenuTest, SoundButtonClickIsHeardGoingOffAndNotComingOn) {
    launchToMenu();
    clearRecords();
    tap(200.f, 170.f);
    EXPECT_FALSE(gs()->GetSoundFlagOfGame());
    EXPECT_EQ(effectCount(kClick), 1u);
    auto* overlay = dynamic_cast<engine::Sprite*>(menu()->getChildByTag(ScreenTag::kMainSoundOff));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getImageName(), "Main_Btn_Sound_Close_1.png");
    EXPECT_EQ(overlay->getPosition(), (engine::Vec2{200.f, 170.f}));
    EXPECT_EQ(overlay->getLocalZOrder(), 2);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "the effect switch leaves the music alone";

    clearRecords();
    tap(200.f, 170.f);
    EXPECT_TRUE(gs()->GetSoundFlagOfGame());
    EXPECT_EQ(effectCount(kClick), 0u);
    EXPECT_EQ(menu()->getChildByTag(ScreenTag::kMainSoundOff), nullptr);
}

TEST_F(MainMenuTest, AMenuBuiltWithBothSwitchesOffShowsBothOverlaysAndPlaysNothing) {
    launchToMenu();
    tap(110.f, 170.f);
    tap(200.f, 170.f);
    clearRecords();
    // Back from the level select: a new menu is built from the switches.
    openLevelSelect();
    back();
    // Covers the 0.4 second fade back, so the running scene is the new menu and no longer the
    // transition.
    advance(0.5);
    ASSERT_NE(menu(), nullptr);
    EXPECT_NE(menu()->getChildByTag(ScreenTag::kMainMusicOff), nullptr);
    EXPECT_NE(menu()->getChildByTag(ScreenTag::kMainSoundOff), nullptr);
    // The records were cleared before the level select was opened, so this covers the way there
    // and back as well as the building of the new menu.
    EXPECT_EQ(audioCount("playBackgroundMusic"), 0u);
    EXPECT_EQ(audioCount("playEffect"), 0u);
}

struct SignInCase {
    // 0 is the report that means signed in; 1 and -3 both leave the button usable.
    int value;
    bool enabledAfter;
};
void PrintTo(const SignInCase& c, std::ostream* os) {
    *os << "sign-in report " << c.value;
}

class MainMenuSignIn : public MainMenuTest, public testing::WithParamInterface<SignInCase> {};

TEST_P(MainMenuSignIn, OnlyASignedInReportDisablesTheButtonAtOnce) {
    launchToMenu();
    // Looked up before the report and checked after it, so the change must reach the item already
    // on the screen and not only a menu built later.
    auto* signIn = item("Main_Btn_Google_1.png");
    ASSERT_NE(signIn, nullptr);
    zm::host::onGameCall(0, GetParam().value);
    // The value is kept as it came, -3 included; only the button reduces it to signed in or not.
    EXPECT_EQ(gs()->GetSiginFlag(), GetParam().value);
    EXPECT_EQ(signIn->isEnabled(), GetParam().enabledAfter);
    EXPECT_EQ(signIn->getShownImage(),
              GetParam().enabledAfter ? "Main_Btn_Google_1.png" : "Main_Btn_Sigined.png");

    m_host->clearCalls();
    tap(290.f, 170.f);
    // A disabled item must ignore the tap, so the host is not asked to log in again.
    EXPECT_EQ(hostCount("GoogleLogin"), GetParam().enabledAfter ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Reports, MainMenuSignIn,
                         testing::Values(SignInCase{0, false}, SignInCase{1, true}, SignInCase{-3, true}),
                         [](const auto& p) {
                             int v = p.param.value;
                             return (v < 0 ? "minus" : "value") + std::to_string(v < 0 ? -v : v);
                         });

TEST_F(MainMenuTest, AMenuBuiltAfterSignInStartsWithTheButtonDisabled) {
    launchToMenu();
    zm::host::onGameCall(0, 0);
    openLevelSelect();
    back();
    advance(0.5);
    ASSERT_NE(menu(), nullptr);
    auto* signIn = dynamic_cast<engine::MenuItemImage*>(zm::host::findSignInButton());
    // The old item went with the old menu, so it is looked up afresh. This one has to take its
    // state from the stored flag, as no new report comes in.
    ASSERT_NE(signIn, nullptr);
    EXPECT_FALSE(signIn->isEnabled());
    EXPECT_EQ(signIn->getShownImage(), "Main_Btn_Sigined.png");
}

TEST_F(MainMenuTest, BackKeyOnlyAsksTheHostToExit) {
    launchToMenu();
    auto* before = menu();
    clearRecords();
    back();
    // Enough time for a fade to finish if the key had wrongly started one.
    advance(0.5);
    ASSERT_EQ(m_host->calls().size(), 1u);
    EXPECT_EQ(m_host->calls()[0].method, "GoogleExitGame");
    // In JNI notation this is a method that takes no arguments and returns nothing.
    EXPECT_EQ(m_host->calls()[0].signature, "()V");
    EXPECT_EQ(audioCount("playEffect"), 0u);
    // Compares the object itself, so a menu that had been rebuilt would fail as well.
    EXPECT_EQ(menu(), before);
}

}  // namespace
