/*
 * Builds the popup in code and keeps no copy of the settings on its buttons. The switch and volume
 * handlers copy the stored PlayerSettings, change one field, hand the copy to
 * GlobalStatic::ChangeSettings and call refresh(), which reads the state back and rewrites the
 * captions. Resetting takes two steps: AskReset lays a second layer over the panel and AnswerReset
 * takes it away again, with m_question telling whether it is up. The popup leaves in two ways:
 * Close removes it at once, while the back key hides it and removes it on a later update.
 */
#include "game/screens/SettingsLayer.h"

#include <algorithm>
#include <string>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/PanelParts.h"
#include "game/screens/TextButton.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"

namespace {

constexpr const char* kMenuMusic = "Music/MainBGM.mp3";
constexpr engine::Rect kPanel{30.f, 110.f, 420.f, 600.f};
constexpr float kBorder = 8.f;
constexpr engine::Color4B kPanelEdge{46, 120, 200, 255};
constexpr engine::Color4B kPanelFill{255, 248, 232, 255};
constexpr engine::Color4B kSwitchPlate{110, 80, 200, 255};
constexpr engine::Color4B kStepPlate{70, 150, 220, 255};
constexpr engine::Color4B kResetPlate{220, 90, 110, 255};
constexpr engine::Color4B kDonePlate{70, 170, 80, 255};

std::string onOff(const char* what, bool on) {
    return std::string(what) + (on ? ": On" : ": Off");
}

// A full-screen layer that takes every touch its own buttons do not.
void swallowEveryTouch(engine::Layer* layer) {
    // The empty callbacks are enough: began claims the touch by returning true, and swallows then
    // keeps it from handlers further down.
    auto handler = std::make_shared<engine::TargetedTouchHandler>();
    handler->owner = layer;
    handler->swallows = true;
    handler->began = [](engine::Touch*) { return true; };
    handler->moved = [](engine::Touch*) {};
    handler->ended = [](engine::Touch*) {};
    handler->cancelled = [](engine::Touch*) {};
    engine::Director::getInstance()->getTouchDispatcher()->addTargeted(handler);
}

}  // namespace

// At most one popup stands on a scene. When one is already there it is returned as it is, and the
// new callback is dropped in favour of the one it was opened with. build() runs before addChild,
// so the popup is complete when it enters the scene.
SettingsLayer* SettingsLayer::showOnRunningScene(std::function<void()> changed) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    if (SettingsLayer* open = onRunningScene()) return open;
    auto* s = engine::makeAutoreleased<SettingsLayer>(std::move(changed));
    s->build();
    scene->addChild(s, kZOrder, kTag);
    return s;
}

// The cast gives null for a child that carries the tag but is of another type, as well as when no
// child has it.
SettingsLayer* SettingsLayer::onRunningScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<SettingsLayer*>(scene->getChildByTag(kTag)) : nullptr;
}

// Lays the popup out from back to front: dimming box at 0, panel edge at 1, panel fill at 2,
// buttons at 4. The switches and volume rows are created with empty captions, so refresh() may run
// only after all five exist.
void SettingsLayer::build() {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    engine::ui::addBox(this, {0.f, 0.f, size.width, size.height}, {0, 0, 0, 170}, 0);
    engine::ui::addBox(this, kPanel, kPanelEdge, 1);
    engine::ui::addBox(this,
                       {kPanel.origin.x + kBorder, kPanel.origin.y + kBorder, kPanel.size.width - 2 * kBorder,
                        kPanel.size.height - 2 * kBorder},
                       kPanelFill, 2);
    engine::ui::addWords(this, "Settings", kTextButtonFont, {240.f, 665.f}, 1.f);

    const engine::Size wide{300.f, 56.f}, step{56.f, 56.f};
    m_music =
        TextButton::create("", {240.f, 590.f}, wide, kSwitchPlate, [this](engine::Ref*) { ToggleMusic(); });
    auto* musicDown = TextButton::create(
        "-", {95.f, 520.f}, step, kStepPlate, [this](engine::Ref*) { StepMusicVolume(-1); }, 1.f);
    auto* musicUp = TextButton::create(
        "+", {385.f, 520.f}, step, kStepPlate, [this](engine::Ref*) { StepMusicVolume(1); }, 1.f);
    m_sound =
        TextButton::create("", {240.f, 440.f}, wide, kSwitchPlate, [this](engine::Ref*) { ToggleSound(); });
    auto* effectsDown = TextButton::create(
        "-", {95.f, 370.f}, step, kStepPlate, [this](engine::Ref*) { StepEffectsVolume(-1); }, 1.f);
    auto* effectsUp = TextButton::create(
        "+", {385.f, 370.f}, step, kStepPlate, [this](engine::Ref*) { StepEffectsVolume(1); }, 1.f);
    m_fullscreen = TextButton::create("", {240.f, 290.f}, wide, kSwitchPlate,
                                      [this](engine::Ref*) { ToggleFullscreen(); });
    auto* reset = TextButton::create("Reset progress", {240.f, 220.f}, wide, kResetPlate,
                                     [this](engine::Ref*) { AskReset(); });
    auto* done = TextButton::create("Done", {240.f, 150.f}, {200.f, 56.f}, kDonePlate,
                                    [this](engine::Ref*) { Close(); });
    m_menu = engine::Menu::create(
        {m_music, musicDown, musicUp, m_sound, effectsDown, effectsUp, m_fullscreen, reset, done});
    addChild(m_menu, 4);
    // The arrows rest on a volume's own row and step it with Left and Right; the mouse
    // has the two buttons beside it.
    for (TextButton* b : {musicDown, musicUp, effectsDown, effectsUp}) b->setFocusable(false);
    const engine::Size row{220.f, 56.f};
    constexpr engine::Color4B kRowPlate{255, 248, 232, 0};
    // A row has no press handler and a fully transparent plate; it reads as plain text and reacts
    // only to the sideways steps set on the next line.
    m_musicVolume = TextButton::create("", {240.f, 520.f}, row, kRowPlate, nullptr, 0.5f);
    m_musicVolume->setSideways([this](int step) { StepMusicVolume(step); });
    m_effectsVolume = TextButton::create("", {240.f, 370.f}, row, kRowPlate, nullptr, 0.5f);
    m_effectsVolume->setSideways([this](int step) { StepEffectsVolume(step); });
    m_menu->addChild(m_musicVolume);
    m_menu->addChild(m_effectsVolume);
    m_note = engine::ui::addWords(this, "", kTextButtonFont, {240.f, 255.f}, 0.5f);
    refresh();
    setKeypadEnabled(true);
}

// Call this after ChangeSettings, or the captions show the old values. The switches are read
// through the getters the toggles also negate; the volumes come straight from the settings, so a
// stored 70 reads "< Music volume 70 >".
void SettingsLayer::refresh() {
    const GlobalStatic* gs = GlobalStatic::instance();
    const PlayerSettings& s = gs->Settings();
    m_music->setWords(onOff("Music", gs->GetBacakMusicFlagOfGame()));
    m_sound->setWords(onOff("Sound", gs->GetSoundFlagOfGame()));
    m_fullscreen->setWords(onOff("Full screen", gs->FullscreenShown()));
    m_musicVolume->setWords("< Music volume " + std::to_string(s.musicVolume) + " >");
    m_effectsVolume->setWords("< Sound volume " + std::to_string(s.effectsVolume) + " >");
}

void SettingsLayer::onEnter() {
    engine::Layer::onEnter();
    // Layer::onExit drops this handler with the others.
    swallowEveryTouch(this);
}

void SettingsLayer::click() const {
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
}

void SettingsLayer::ToggleMusic() {
    click();
    GlobalStatic* gs = GlobalStatic::instance();
    // A copy of the whole record: the one changed field goes back together with all the others,
    // which keep their values.
    PlayerSettings s = gs->Settings();
    s.music = !gs->GetBacakMusicFlagOfGame();
    // Stored before the music call below, so the flag already has its new value when playback
    // starts or stops.
    gs->ChangeSettings(s);
    // As the menu's own music button does it.
    if (s.music)
        SoundManager::instance()->PlayBackMusic(kMenuMusic, true);
    else
        SoundManager::instance()->StopCurrentBgMusic(true);
    refresh();
    // The callback may be empty, and calling an empty std::function throws.
    if (m_changed) m_changed();
}

void SettingsLayer::ToggleSound() {
    GlobalStatic* gs = GlobalStatic::instance();
    PlayerSettings s = gs->Settings();
    s.sound = !gs->GetSoundFlagOfGame();
    // Heard when effects go off, not when they come on, as on the menu's button.
    click();
    gs->ChangeSettings(s);
    refresh();
    if (m_changed) m_changed();
}

void SettingsLayer::StepMusicVolume(int steps) {
    GlobalStatic* gs = GlobalStatic::instance();
    PlayerSettings s = gs->Settings();
    // The sign of steps gives the direction. A volume of 30 with steps 1 becomes 40; 5 with steps
    // -1 would be -5 and is held at 0, and the top is held at kMaxVolume in the same way.
    s.musicVolume = std::clamp(s.musicVolume + steps * kVolumeStep, 0, PlayerSettings::kMaxVolume);
    gs->ChangeSettings(s);
    click();
    refresh();
}

void SettingsLayer::StepEffectsVolume(int steps) {
    GlobalStatic* gs = GlobalStatic::instance();
    PlayerSettings s = gs->Settings();
    s.effectsVolume = std::clamp(s.effectsVolume + steps * kVolumeStep, 0, PlayerSettings::kMaxVolume);
    gs->ChangeSettings(s);
    // Played after the change, so the player hears the new loudness.
    click();
    refresh();
}

void SettingsLayer::ToggleFullscreen() {
    click();
    GlobalStatic* gs = GlobalStatic::instance();
    PlayerSettings s = gs->Settings();
    // Negates what FullscreenShown reports, not the stored field, so a press flips the state the
    // caption names even where the two differ.
    s.fullscreen = !gs->FullscreenShown();
    gs->ChangeSettings(s);
    refresh();
}

void SettingsLayer::AskReset() {
    click();
    // A second request while the question is up adds nothing, so m_question refers to the only
    // one.
    if (m_question) return;
    // The popup's own buttons stay off while the question shows; AnswerReset turns them on again
    // for either answer.
    m_menu->setEnabled(false);
    auto* q = engine::Layer::create();
    engine::ui::addBox(q, {0.f, 0.f, 480.f, 800.f}, {0, 0, 0, 120}, 0);
    engine::ui::addBox(q, {50.f, 250.f, 380.f, 300.f}, kResetPlate, 1);
    // The fill is inset by 8 on every side, as on the main panel: 50 + 8 = 58 and 380 - 16 = 364.
    engine::ui::addBox(q, {58.f, 258.f, 364.f, 284.f}, kPanelFill, 2);
    engine::ui::addWords(q, "Reset progress?", kTextButtonFont, {240.f, 500.f}, 0.8f);
    engine::ui::addWords(q, "Every level, star and record\nof both modes is forgotten.", kTextButtonFont,
                         {240.f, 430.f}, 0.5f);
    auto* yes = TextButton::create("Reset", {150.f, 320.f}, {150.f, 64.f}, kResetPlate,
                                   [this](engine::Ref*) { AnswerReset(true); });
    auto* no = TextButton::create("Keep", {330.f, 320.f}, {150.f, 64.f}, kDonePlate,
                                  [this](engine::Ref*) { AnswerReset(false); });
    auto* menu = engine::Menu::create({yes, no});
    q->addChild(menu, 4);
    // Above the popup's own menu, which sits at 4.
    addChild(q, 10);
    // A plain pointer: the child list keeps the layer alive, so AnswerReset must clear this when
    // it removes the layer.
    m_question = q;
    // The safe answer has the focus when the arrows are in use.
    if (m_menu->focusedItem()) menu->focusItem(no);
}

// Both buttons and the back key end here. Without a question it does nothing, so a repeated answer
// cannot reset twice.
void SettingsLayer::AnswerReset(bool yes) {
    if (!m_question) return;
    click();
    // Called from the question's own button: it goes when the frame's pool drains.
    m_question->retain();
    m_question->autorelease();
    // Has to come after the retain: otherwise the removal could drop the last reference and
    // destroy the button whose callback is still running.
    m_question->removeFromParent();
    m_question = nullptr;
    // Done before the answer is looked at, so "Keep" gives the popup its buttons back too.
    m_menu->setEnabled(true);
    if (!yes) return;
    // A failed reset is reported in the note as well. Only this method rewrites the note, so the
    // outcome stays readable until the popup goes or another reset is confirmed.
    const bool done = GlobalStatic::instance()->ResetProgress();
    if (m_note) m_note->setString(done ? "Progress reset: a fresh start" : "Could not reset (see the log)");
}

// Runs inside the "Done" button's callback, and that button belongs to this popup. The retain and
// autorelease pair keeps both alive until the pool drains.
void SettingsLayer::Close() {
    click();
    retain();
    autorelease();
    removeFromParent();
}

// Works from the top down: an open question is answered with "Keep" and the popup stays; only the
// next press closes the popup itself.
void SettingsLayer::onKeyBackClicked() {
    if (m_question) {
        AnswerReset(false);
        return;
    }
    // Between hiding and removal the popup is still on the scene, and a further press in that time
    // must not click or schedule again.
    if (!isVisible()) return;
    // The screen under the popup hears the same key after it (the menu would ask to quit):
    // the popup stays on the scene, hidden, until this frame's update, so the menu knows the
    // key was the popup's.
    click();
    setVisible(false);
    scheduleOnce([this](float) { removeFromParent(); }, 0.f, "Close");
}

bool SettingsLayer::onKeyNav(engine::NavKey) {
    // Its menus are in front and take what they can; nothing passes to the screen below.
    return true;
}
