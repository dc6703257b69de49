// SettingsLayer: the desktop's settings popup over the main menu. Music and sound on or
// off, their volumes in steps of ten, full screen, and "Reset progress" behind a question
// that names what goes. Every change applies at once and is kept in the player's settings
// file (GlobalStatic::ChangeSettings). It takes every touch while it shows; the arrows and
// Enter (or a gamepad) move over its buttons; the back key closes the question, then the
// popup.
#pragma once

#include <functional>

#include "engine/scene/Layer.h"

class TextButton;

namespace engine {
class LabelBMFont;
class Menu;
}  // namespace engine

class SettingsLayer : public engine::Layer {
public:
    static constexpr int kTag = 0x5a4d5354;  // on the main menu's scene
    static constexpr int kZOrder = 1000;
    static constexpr int kVolumeStep = 10;

    // Shows the popup on the running scene; changed runs after every change of a switch
    // (the menu redraws its own switch pictures). Null when no scene runs.
    static SettingsLayer* showOnRunningScene(std::function<void()> changed);
    static SettingsLayer* onRunningScene();
    const char* typeName() const override { return "SettingsLayer"; }

    void onEnter() override;
    void onKeyBackClicked() override;
    bool onKeyNav(engine::NavKey key) override;

    // The buttons' handlers (tests press them as the player does).
    void ToggleMusic();
    void ToggleSound();
    void StepMusicVolume(int steps);
    void StepEffectsVolume(int steps);
    void ToggleFullscreen();
    void AskReset();
    void AnswerReset(bool yes);
    void Close();

    bool isAskingReset() const { return m_question != nullptr; }
    engine::Menu* menu() const { return m_menu; }

    explicit SettingsLayer(std::function<void()> changed) : m_changed(std::move(changed)) {}

private:
    void build();
    void refresh();
    void click() const;

    std::function<void()> m_changed;
    engine::Menu* m_menu = nullptr;
    engine::Layer* m_question = nullptr;  // the reset question, while it shows
    TextButton* m_music = nullptr;
    TextButton* m_sound = nullptr;
    TextButton* m_fullscreen = nullptr;
    TextButton* m_musicVolume = nullptr;  // rows the arrows step with Left and Right
    TextButton* m_effectsVolume = nullptr;
    engine::LabelBMFont* m_note = nullptr;  // "Progress reset" after a reset
};
