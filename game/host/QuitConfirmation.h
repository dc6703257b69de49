// QuitConfirmation: what the offline desktop host shows when the game asks it to exit (the
// back key on the main menu): the screen dimmed, "Quit Zindlemark?" and a Yes and a No
// button, drawn by the game itself. Yes quits; the back key again quits too (the menu asks
// the host a second time); any other touch, No included, closes the question and the game
// goes on. It swallows every touch while it shows, so nothing under it is pressed by the
// tap that answers it.
#pragma once

#include <functional>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace zm::host {

class QuitConfirmation : public engine::Layer {
public:
    static constexpr const char* kQuestion = "Quit Zindlemark?";
    static constexpr int kTag = 0x5a4d5146;  // stays clear of the game's small tags
    static constexpr int kZOrder = 100001;   // above a video overlay
    // Where the buttons are, in design units.
    static constexpr engine::Rect kYes{85.f, 310.f, 140.f, 70.f};
    static constexpr engine::Rect kNo{255.f, 310.f, 140.f, 70.f};

    // Shows the question on the running scene; yes runs when the player confirms. Null
    // when no scene runs (there is nothing to ask on).
    static QuitConfirmation* showOnRunningScene(std::function<void()> yes);
    // The question showing on the running scene, or null.
    static QuitConfirmation* onRunningScene();

    const char* typeName() const override { return "QuitConfirmation"; }
    void onEnter() override;
    // Closes the question (the answer was no).
    void dismiss();
    // Closes it and quits.
    void confirm();
    // The digital controls answer it too, and reach nothing under it: Left and Right ring
    // Yes or No (No first), the press gives the ringed answer.
    bool onKeyNav(engine::NavKey key) override;

    explicit QuitConfirmation(std::function<void()> yes) : m_yes(std::move(yes)) {}

private:
    void build();

    std::function<void()> m_yes;
    bool m_pressedYes = false;
    engine::Node* m_yesBox = nullptr;
    engine::Node* m_noBox = nullptr;
    bool m_ringOnYes = false;
    bool m_ringShown = false;
};

}  // namespace zm::host
