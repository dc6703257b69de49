/*
 * Builds the pause popup's buttons, switches and labels, and makes sure that one way out is taken.
 * Close slides the popup away and resumes the board in RemoveItself, while replay and return swap
 * the whole scene. All three check and set m_bLeaving first, then put the ads back; onExit puts
 * them back again however the layer goes. The two switches work on flags in GlobalStatic, with an
 * overlay picture on the button whenever its flag is off.
 */
#include "game/screens/PausePlayLayer.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Picture.h"
#include "game/host/HostBridge.h"
#include "game/screens/PopupBoard.h"
#include "game/screens/ScreenTags.h"
#include "game/screens/SelectLevelLayer.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SceneFlow.h"
#include "game/shell/SoundManager.h"

namespace {

// Each of these places a button, its "off" overlay and its label, so the three stay together when
// the value changes.
constexpr engine::Vec2 kMusicAt{80.f, 390.f};
constexpr engine::Vec2 kSoundAt{190.f, 390.f};

// The word under each round button, so the popup reads without guessing at icons.
constexpr const char* kLabelFont = "Win_Fnt_BestScore.fnt";
// The word is centred this far under the button's centre: the music button at y 390 has its label
// at 340.
constexpr float kLabelBelow = 50.f;
constexpr float kLabelScale = 0.6f;

void AddLabel(engine::Node* layer, const char* words, engine::Vec2 button) {
    // Without the font the buttons still work; the log names the missing file.
    if (auto* label = engine::LabelBMFont::create(words, kLabelFont, engine::TextHAlignment::Center)) {
        label->setPosition(button.x, button.y - kLabelBelow);
        label->setScale(kLabelScale);
        layer->addChild(label, 3);
    }
}

// Overlays sit at z 2, above the menu at 1. The tag is how the switch handlers find the picture
// again, so at most one overlay per tag may be on the layer. A missing picture leaves the switch
// working without its mark.
void AddOverlay(engine::Node* layer, const char* picture, engine::Vec2 at, int tag) {
    if (engine::Sprite* s = engine::ui::createPicture(picture)) {
        s->setPosition(at);
        layer->addChild(s, 2, tag);
    }
}

}  // namespace

PausePlayLayer* PausePlayLayer::create() {
    auto* layer = engine::makeAutoreleased<PausePlayLayer>();
    return layer->init() ? layer : nullptr;
}

bool PausePlayLayer::init() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("BlastLineSource.plist");
    if (engine::Sprite* board = engine::ui::createPicture("KX_Stop_Board.png")) {
        board->setPosition(240.f, 400.f);
        addChild(board, 0);
    }
    // Makes one button that calls the given member function on this layer, so that each button
    // below needs only its pictures, place and handler.
    auto item = [this](const char* normal, const char* pressed, engine::Vec2 at,
                       void (PausePlayLayer::*handler)(engine::Ref*)) {
        auto* i = engine::MenuItemImage::create(normal, pressed,
                                                [this, handler](engine::Ref* r) { (this->*handler)(r); });
        i->setPosition(at);
        return i;
    };
    auto* ret = item("PauseMenu1.png", "PauseMenu2.png", {300.f, 390.f}, &PausePlayLayer::ReturnToolCallBack);
    auto* replay =
        item("PauseReplay1.png", "PauseReplay2.png", {410.f, 390.f}, &PausePlayLayer::ReplayToolCallBack);
    auto* close =
        item("KX_CloseBtn_1.png", "KX_CloseBtn_2.png", {450.f, 460.f}, &PausePlayLayer::NextSceneCallBack);
    // The handler names are crossed: SoundCallback switches the music and MusicCallback the sound
    // effects. Pairing them by name would make each button work the other's switch.
    auto* music = item("PauseMusic.png", "PauseMusic.png", kMusicAt, &PausePlayLayer::SoundCallback);
    auto* sound = item("PauseSound.png", "PauseSound.png", kSoundAt, &PausePlayLayer::MusicCallback);
    ret->setTag(ScreenTag::kPauseReturn);
    replay->setTag(ScreenTag::kPauseReplay);
    close->setTag(ScreenTag::kPauseClose);
    music->setTag(ScreenTag::kPauseMusic);
    sound->setTag(ScreenTag::kPauseSound);

    GlobalStatic* gs = GlobalStatic::instance();
    // The overlays start out matching the stored flags. The handlers rely on this: they add an
    // overlay when the flag goes off and remove it when the flag comes on.
    if (!gs->GetBacakMusicFlagOfGame())
        AddOverlay(this, "PauseMusicSilent.png", kMusicAt, ScreenTag::kPauseMusicOff);
    if (!gs->GetSoundFlagOfGame()) AddOverlay(this, "PauseSilent.png", kSoundAt, ScreenTag::kPauseSoundOff);

    auto* menu = engine::Menu::create({ret, replay, close, music, sound});
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1, ScreenTag::kPopupMenu);
    AddLabel(this, "Music", kMusicAt);
    AddLabel(this, "Sound", kSoundAt);
    AddLabel(this, "Levels", ret->getPosition());
    AddLabel(this, "Replay", replay->getPosition());
    setKeypadEnabled(true);

    zm::host::GoogleShowInterstitial2(1, 1, 1);
    scheduleOnce([this](float dt) { ShowInterstitalAds(dt); }, 0.8f, "ShowInterstitalAds");
    return true;
}

// The native ad is centred on the visible area, so an origin of 0 and a width of 480 give x 240.
// The banner is taken down only when a native ad replaces it; otherwise it stays.
void PausePlayLayer::ShowInterstitalAds(float) {
    zm::host::GoogleShowInterstitial2(1, 2, 1);
    if (zm::host::GoogleHasNative() == 1) {
        const auto origin = engine::Director::getInstance()->getVisibleOrigin();
        const auto size = engine::Director::getInstance()->getVisibleSize();
        zm::host::GoogleShowNative(460, 330, static_cast<int>(origin.x + size.width / 2), 290);
        zm::host::GoogleRemoveBanner();
    }
}

// Runs twice on a normal exit, from the button handler and from onExit, and also when no native ad
// was ever shown.
void PausePlayLayer::PutAdsBack() {
    zm::host::GoogleHideNative();
    zm::host::GoogleShowBanner(0);
}

// Catches ads that appear after the handler has put them back: closed at 0.6 s, the popup is still
// sliding when the 0.8 s timer fires, and leaves at 0.9 s.
void PausePlayLayer::onExit() {
    PutAdsBack();
    engine::Layer::onExit();
}

void PausePlayLayer::onKeyBackClicked() {
    NextSceneCallBack(nullptr);
}

void PausePlayLayer::onKeyMenuClicked() {
    NextSceneCallBack(nullptr);
}

void PausePlayLayer::NextSceneCallBack(engine::Ref*) {
    if (m_bLeaving) return;
    m_bLeaving = true;
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    PutAdsBack();
    // Closed while still sliding in (a key pressed twice quickly): the slide-in stops
    // where it is, or the two moves would pull the popup both ways.
    stopAllActions();
    // MoveTo aims at a fixed place, so the popup ends at the same height even when its slide-in
    // was cut short.
    runAction(
        engine::Sequence::create({engine::MoveTo::create(0.3f, {0.f, 700.f}),
                                  engine::CallFuncN::create([this](engine::Node* n) { RemoveItself(n); })}));
}

// The board is looked up through the parent, so it must be resumed before the popup is removed.
void PausePlayLayer::RemoveItself(engine::Node*) {
    if (PopupBoard* board = BoardUnder(this)) board->ContinuePlayGame();
    removeFromParentAndCleanup(true);
}

// The popup is not removed by hand here; it goes with the old scene. Without a board underneath, a
// classic board scene is made instead.
void PausePlayLayer::ReplayToolCallBack(engine::Ref*) {
    if (m_bLeaving) return;
    m_bLeaving = true;
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    PutAdsBack();
    // The same level of the same level file as the board under the popup.
    PopupBoard* board = BoardUnder(this);
    engine::Scene* next = board ? board->ReplayScene() : SceneFlow::CreateClassicBoardScene();
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.3f, next));
}

void PausePlayLayer::ReturnToolCallBack(engine::Ref*) {
    if (m_bLeaving) return;
    m_bLeaving = true;
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    PutAdsBack();
    // Stopping the game music lets the level select start its own.
    if (GlobalStatic::instance()->GetBacakMusicFlagOfGame() && SoundManager::instance()->IsPlayBackMusic())
        SoundManager::instance()->StopCurrentBgMusic(true);
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.3f, SelectLevelLayer::scene()));
}

// Switches the music, not the effects. Turning it off stops the current track as well as clearing
// the flag; turning it on starts the game music again.
void PausePlayLayer::SoundCallback(engine::Ref*) {
    GlobalStatic* gs = GlobalStatic::instance();
    if (gs->GetBacakMusicFlagOfGame()) {
        AddOverlay(this, "PauseMusicSilent.png", kMusicAt, ScreenTag::kPauseMusicOff);
        gs->SetBackMusicFlag(false);
        SoundManager::instance()->StopCurrentBgMusic(true);
    } else {
        removeChildByTag(ScreenTag::kPauseMusicOff);
        gs->SetBackMusicFlag(true);
        SoundManager::instance()->PlayBackMusic("Music/GameBGM.mp3", true);
    }
}

// Switches the sound effects. Only the flag and the overlay change here, and the music is left as
// it is.
void PausePlayLayer::MusicCallback(engine::Ref*) {
    GlobalStatic* gs = GlobalStatic::instance();
    if (gs->GetSoundFlagOfGame()) {
        AddOverlay(this, "PauseSilent.png", kSoundAt, ScreenTag::kPauseSoundOff);
        gs->SetSoundFlagOfGame(false);
    } else {
        removeChildByTag(ScreenTag::kPauseSoundOff);
        gs->SetSoundFlagOfGame(true);
    }
}
