// EnterLogoLayer: the main menu, the first screen and the hub of the game. It picks the
// mode (classic "Play" or "Slice"), switches music and sound effects, and offers the
// host's sign-in, leaderboard, rating, sharing and cross-promotion. The back key asks the
// host to quit; the host decides.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class MenuItem;
class Scene;
class Sprite;
}  // namespace engine

class EnterLogoLayer : public engine::Layer {
public:
    // The layer's z in its scene (its tags are in game/screens/ScreenTags.h).
    static constexpr int kLayerZ = -1;

    // A new scene holding a new main menu (just the scene when the menu cannot be built).
    static engine::Scene* scene();
    // Autoreleased; null when set-up fails.
    static EnterLogoLayer* create();
    const char* typeName() const override { return "EnterLogoLayer"; }

    // Entry animation: the logo slides down into place, the mode buttons grow in.
    void onEnter() override;
    void onKeyBackClicked() override;

    // --- button handlers -----------------------------------------------------------------
    void PingjiaCallback(engine::Ref* sender);      // rate the game
    void FenXiangCallBack(engine::Ref* sender);     // share
    void ClickIconScreen(engine::Ref* sender);      // cross-promotion icon
    void CheckGoogleLoginFor(engine::Ref* sender);  // sign in
    void ChenJiuCallFor(engine::Ref* sender);       // leaderboard
    void MenuItemCallBack(engine::Ref* sender);     // Play (tag 1) or Slice (tag 2)
    void MusicButtonCallFor(engine::Ref* sender);
    void SoundButtonCallFor(engine::Ref* sender);
    // The desktop's settings popup (the button is there only where settings are kept).
    void SettingsCallFor(engine::Ref* sender);
    // The switch pictures drawn again from the switches (after the settings popup).
    void RefreshSwitches();

    EnterLogoLayer() = default;

private:
    bool init();
    void addMusicOverlay();
    void addSoundOverlay();

    engine::Sprite* m_pLogo = nullptr;  // children, kept for the entry animation
    engine::MenuItem* m_pPlayItem = nullptr;
    engine::MenuItem* m_pSliceItem = nullptr;
    bool m_bEntered = false;  // the entry animation ran
};
