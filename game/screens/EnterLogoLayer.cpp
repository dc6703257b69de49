/*
 * Builds the main menu and carries out what its buttons ask. init loads the sprite sheet, lays out
 * pictures and items, and brings music, overlays and the sign-in item into line with the stored
 * flags; onEnter then plays the entry animation once. The callbacks either pass a request to the
 * host, change a flag in GlobalStatic together with its overlay, or fade to the next scene. The
 * music and sound items keep one picture throughout: "off" is a separate picture laid over them,
 * found again by its tag.
 */
#include "game/screens/EnterLogoLayer.h"

#include <vector>

#include "engine/action/MoveActions.h"
#include "engine/action/Repeat.h"
#include "engine/action/ScaleActions.h"
#include "engine/action/Sequence.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Picture.h"
#include "game/host/HostBridge.h"
#include "game/screens/ScreenTags.h"
#include "game/screens/SelectLevelLayer.h"
#include "game/screens/SettingsLayer.h"
#include "game/screens/TextButton.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SceneFlow.h"
#include "game/shell/SoundManager.h"

namespace {

constexpr const char* kSheet = "BlastLineSource.plist";
constexpr const char* kClick = "Music/buttonSub.mp3";
constexpr const char* kMenuMusic = "Music/MainBGM.mp3";

const engine::Vec2 kCentre{240.f, 400.f};
// Used for both the item and its "off" overlay, so that the two coincide; the same goes for
// kSoundPos.
const engine::Vec2 kMusicPos{110.f, 170.f};
const engine::Vec2 kSoundPos{200.f, 170.f};

constexpr float kEntrySeconds = 0.6f;
constexpr float kLogoDrop = -350.f;  // from above the screen to y = 650
constexpr float kIconScale = 0.42f;
constexpr float kIconPulseScale = 0.5f;
constexpr float kIconPulseSeconds = 1.4f;

constexpr float kPlayToSelectFade = 0.3f;
constexpr float kSliceFade = 0.5f;

void click() {
    SoundManager::instance()->PlaySoundEffect(kClick);
}

}  // namespace

engine::Scene* EnterLogoLayer::scene() {
    auto* scene = engine::Scene::create();
    // The host's sign-in result reaches the button by walking tags: this layer, then the menu,
    // then the item. The tags given here and in init have to agree with the constants in
    // SignInButton.cpp. If the layer cannot be created, the scene is returned without it.
    if (auto* layer = EnterLogoLayer::create()) scene->addChild(layer, kLayerZ, ScreenTag::kMainMenuLayer);
    return scene;
}

EnterLogoLayer* EnterLogoLayer::create() {
    auto* layer = engine::makeAutoreleased<EnterLogoLayer>();
    return layer->init() ? layer : nullptr;
}

bool EnterLogoLayer::init() {
    // Comes first because the background below is looked up by frame name, and the sheet supplies
    // such frames.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);

    // A picture that cannot be loaded is simply left out (the engine logs its name).
    if (auto* bg = engine::Sprite::createWithSpriteFrameName("Gamebg.png")) {
        bg->setPosition(kCentre);
        addChild(bg, 0);
    }
    if (auto* backdrop = engine::ui::createPicture("Main_bg.png")) {
        backdrop->setPosition(kCentre);
        addChild(backdrop, 0);
    }
    m_pLogo = engine::ui::createPicture("KX_Logo.png");
    if (m_pLogo) {
        m_pLogo->setPosition(240.f, 1000.f);
        addChild(m_pLogo, 1);
    }

    // Makes one image item at the given place and binds it to a member function of this layer. The
    // layer is captured as a bare pointer, which relies on the item, a descendant of the layer,
    // not being activated after the layer is gone.
    auto item = [this](const char* normal, const char* selected, const char* disabled, float x, float y,
                       void (EnterLogoLayer::*handler)(engine::Ref*)) {
        auto* it = engine::MenuItemImage::create(
            normal, selected, disabled, [this, handler](engine::Ref* sender) { (this->*handler)(sender); });
        it->setPosition(x, y);
        return it;
    };
    auto* rate = item("dianz.png", "dianz01.png", "", 380.f, 770.f, &EnterLogoLayer::PingjiaCallback);
    auto* share = item("share.png", "share01.png", "", 440.f, 770.f, &EnterLogoLayer::FenXiangCallBack);
    auto* play = item("Main_Btn_Play_1.png", "Main_Btn_Play_2.png", "", 240.f, 460.f,
                      &EnterLogoLayer::MenuItemCallBack);
    // Play and slice start at nothing and grow to full size in onEnter; without that animation
    // they would stay invisible.
    play->setScale(0.f);
    // More than a lookup key: MenuItemCallBack reads the tag to choose the next scene and stores
    // it as the game's mode. Slice works the same way.
    play->setTag(ScreenTag::kPlayItem);
    auto* slice = item("Main_Btn_Slice_1.png", "Main_Btn_Slice_2.png", "", 240.f, 325.f,
                       &EnterLogoLayer::MenuItemCallBack);
    slice->setScale(0.f);
    slice->setTag(ScreenTag::kSliceItem);
    auto* music = item("Main_Btn_Music_Open_1.png", "Main_Btn_Music_Open_1.png", "", kMusicPos.x, kMusicPos.y,
                       &EnterLogoLayer::MusicButtonCallFor);
    auto* sound = item("Main_Btn_Sound_Open_1.png", "Main_Btn_Sound_Open_1.png", "", kSoundPos.x, kSoundPos.y,
                       &EnterLogoLayer::SoundButtonCallFor);
    auto* signIn = item("Main_Btn_Google_1.png", "Main_Btn_Google_1.png", "Main_Btn_Sigined.png", 290.f,
                        170.f, &EnterLogoLayer::CheckGoogleLoginFor);
    signIn->setTag(ScreenTag::kSignInItem);
    auto* crown = item("Main_Btn_Crown_2.png", "Main_Btn_Crown_2.png", "", 380.f, 170.f,
                       &EnterLogoLayer::ChenJiuCallFor);
    auto* icon = item("ad_icon.png", "ad_icon.png", "", 40.f, 760.f, &EnterLogoLayer::ClickIconScreen);
    icon->setScale(kIconScale);
    // Each round goes from 0.42 up to 0.5 and back in 2.8 seconds. It ends at the scale it began
    // with, so the repeat does not jump.
    icon->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(kIconPulseSeconds, kIconPulseScale),
                                  engine::ScaleTo::create(kIconPulseSeconds, kIconScale)})));
    m_pPlayItem = play;
    m_pSliceItem = slice;

    std::vector<engine::MenuItem*> items{rate, share, play, slice, music, sound, signIn, crown, icon};
    // The desktop keeps the player's settings, and offers them here; a phone has its own.
    if (GlobalStatic::instance()->SettingsKept()) {
        auto* settings = TextButton::create(
            "Settings", {240.f, 245.f}, {190.f, 50.f}, {46, 120, 200, 255},
            [this](engine::Ref* s) { SettingsCallFor(s); }, 0.65f);
        settings->setTag(ScreenTag::kSettingsItem);
        items.push_back(settings);
    }
    auto* menu = engine::Menu::createWithArray(items);
    // With the menu at the origin, the item positions above are also positions in this layer,
    // which lets the overlays, added to the layer itself, use the same coordinates.
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1, ScreenTag::kMainMenu);

    setKeypadEnabled(true);

    auto* gs = GlobalStatic::instance();
    auto* sm = SoundManager::instance();
    if (gs->GetBacakMusicFlagOfGame()) {
        // Coming back from the level select the menu music is still playing: let it go on.
        if (!sm->IsPlayBackMusic()) sm->PlayBackMusic(kMenuMusic, true);
    } else {
        addMusicOverlay();
    }
    if (!gs->GetSoundFlagOfGame()) addSoundOverlay();
    // Covers a sign-in already known when the menu is built. A result that arrives while the menu
    // is showing is handled by disableSignInButton instead.
    if (gs->GetSiginFlag() == 0) signIn->setEnabled(false);
    return true;
}

void EnterLogoLayer::onEnter() {
    engine::Layer::onEnter();
    // Only the first time: a menu that leaves the stage and comes back keeps its places.
    if (m_bEntered) return;
    m_bEntered = true;
    // MoveBy is relative, so running it again would carry the logo from y 650 down to 300. This is
    // why m_bEntered has to be set on the first entry and kept.
    if (m_pLogo) m_pLogo->runAction(engine::MoveBy::create(kEntrySeconds, {0.f, kLogoDrop}));
    if (m_pPlayItem) m_pPlayItem->runAction(engine::ScaleTo::create(kEntrySeconds, 1.f));
    if (m_pSliceItem) m_pSliceItem->runAction(engine::ScaleTo::create(kEntrySeconds, 1.f));
}

void EnterLogoLayer::onKeyBackClicked() {
    // The settings popup takes the key first and closes.
    if (SettingsLayer::onRunningScene()) return;
    // The library never quits by itself: the host asks the player or closes the app.
    zm::host::GoogleExitGame();
}

// Removes an overlay that is already there before adding one, so repeated calls, as
// RefreshSwitches may make, never stack two under the same tag. It sits at z 2, above the menu at
// z 1.
void EnterLogoLayer::addMusicOverlay() {
    removeChildByTag(ScreenTag::kMainMusicOff);
    if (auto* off = engine::ui::createPicture("Main_Btn_Music_Close_1.png")) {
        off->setPosition(kMusicPos);
        addChild(off, 2, ScreenTag::kMainMusicOff);
    }
}

void EnterLogoLayer::addSoundOverlay() {
    removeChildByTag(ScreenTag::kMainSoundOff);
    if (auto* off = engine::ui::createPicture("Main_Btn_Sound_Close_1.png")) {
        off->setPosition(kSoundPos);
        addChild(off, 2, ScreenTag::kMainSoundOff);
    }
}

void EnterLogoLayer::PingjiaCallback(engine::Ref*) {
    click();
    zm::host::GoogleLike();
}

void EnterLogoLayer::FenXiangCallBack(engine::Ref*) {
    click();
    zm::host::GoogleShare();
}

void EnterLogoLayer::ClickIconScreen(engine::Ref*) {
    click();
    zm::host::GoogleClickIcon();
}

// Only sends the request and does not wait for an answer. A sign-in result comes back through
// applyGameCall with code 0, and the value 0 disables this item.
void EnterLogoLayer::CheckGoogleLoginFor(engine::Ref*) {
    click();
    zm::host::GoogleLogin();
}

void EnterLogoLayer::ChenJiuCallFor(engine::Ref*) {
    click();
    zm::host::GoogleLB();
}

void EnterLogoLayer::MenuItemCallBack(engine::Ref* sender) {
    click();
    zm::host::GoogleHideIcon();
    auto* pressed = dynamic_cast<engine::Node*>(sender);
    // A sender that is not a node counts as the play button.
    int tag = pressed ? pressed->getTag() : ScreenTag::kPlayItem;
    // Set before the next scene is created, so that code building that scene can already read the
    // mode.
    GlobalStatic::instance()->SetModeOfGame(tag);
    if (tag == ScreenTag::kPlayItem) {
        SceneFlow::FadeTo(kPlayToSelectFade, SelectLevelLayer::scene());
    } else {
        SceneFlow::FadeTo(kSliceFade, SceneFlow::CreateSliceBoardScene());
    }
}

void EnterLogoLayer::MusicButtonCallFor(engine::Ref*) {
    click();
    auto* gs = GlobalStatic::instance();
    // The flag still holds the state before the tap: when it is set, the tap turns music off and
    // covers the item; otherwise it uncovers the item and starts the menu track, looping.
    if (gs->GetBacakMusicFlagOfGame()) {
        addMusicOverlay();
        gs->SetBackMusicFlag(false);
        SoundManager::instance()->StopCurrentBgMusic(true);
    } else {
        removeChildByTag(ScreenTag::kMainMusicOff);
        gs->SetBackMusicFlag(true);
        SoundManager::instance()->PlayBackMusic(kMenuMusic, true);
    }
}

void EnterLogoLayer::SettingsCallFor(engine::Ref*) {
    click();
    // The popup gets a callback that redraws the switches here, since the settings it offers may
    // change the same flags. The callback holds a bare pointer to this layer, so the layer has to
    // outlive its use.
    SettingsLayer* popup = SettingsLayer::showOnRunningScene([this] { RefreshSwitches(); });
    // Opened from the keyboard or a pad, the popup's first button has the focus at once.
    auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(ScreenTag::kMainMenu));
    // Focus moves to the popup only if this menu had a focused item, so a popup opened by touch
    // shows none. The emptiness check has to precede front().
    if (popup && menu && menu->focusedItem() && !popup->menu()->getChildren().empty())
        popup->menu()->focusItem(dynamic_cast<engine::MenuItem*>(popup->menu()->getChildren().front()));
}

// Makes the overlays match the stored flags, whatever they showed before. It touches only the
// pictures: music is neither started nor stopped here.
void EnterLogoLayer::RefreshSwitches() {
    auto* gs = GlobalStatic::instance();
    if (gs->GetBacakMusicFlagOfGame())
        removeChildByTag(ScreenTag::kMainMusicOff);
    else
        addMusicOverlay();
    if (gs->GetSoundFlagOfGame())
        removeChildByTag(ScreenTag::kMainSoundOff);
    else
        addSoundOverlay();
}

void EnterLogoLayer::SoundButtonCallFor(engine::Ref*) {
    // The click comes first, so it is heard when effects go off and not when they come on.
    click();
    auto* gs = GlobalStatic::instance();
    if (gs->GetSoundFlagOfGame()) {
        addSoundOverlay();
        gs->SetSoundFlagOfGame(false);
    } else {
        // The item underneath already shows the "on" picture, so taking the cover away is enough.
        removeChildByTag(ScreenTag::kMainSoundOff);
        gs->SetSoundFlagOfGame(true);
    }
}
