// Child tags of the menus and popups, in one place because the same small numbers come
// back on several screens (the pause popup's music and sound overlays are 6 and 8, the main
// menu's the other way round). A tag belongs to its parent: the same number on two parents
// never meets.
#pragma once

namespace ScreenTag {

// Every popup over a board (level start, targets, pause, revive offer) is the board's
// child with this tag.
constexpr int kPopup = 102;

// --- the main menu (EnterLogoLayer) ---------------------------------------------------------
// The host bridge finds the sign-in item by walking 22 -> 7 -> 22 (game/host/SignInButton).
constexpr int kMainMenuLayer = 22;  // the layer in its scene
constexpr int kMainMenu = 7;        // the menu of items in the layer
constexpr int kPlayItem = 1;
constexpr int kSliceItem = 2;
constexpr int kSignInItem = 22;
constexpr int kMainMusicOff = 8;  // the "off" overlays over the two switches
constexpr int kMainSoundOff = 6;
constexpr int kSettingsItem = 30;  // the desktop's settings button (only where settings are kept)

// --- the level select (SelectLevelLayer) ----------------------------------------------------
constexpr int kSelectLevelLayer = 88;  // the layer in its scene
constexpr int kDotHighlight = 13;      // the lit page dot (the dots themselves carry their page)

// --- the popups' buttons ----------------------------------------------------------------------
constexpr int kPopupMenu = 10;  // a popup's menu of buttons (pause, revive offer)

// The pause popup (PausePlayLayer).
constexpr int kPauseReturn = 1;
constexpr int kPauseReplay = 2;
constexpr int kPauseClose = 3;
constexpr int kPauseMusic = 4;
constexpr int kPauseSound = 5;
constexpr int kPauseMusicOff = 6;  // the "off" overlays over the two switches
constexpr int kPauseSoundOff = 8;

// The revive offer (WatchAdLayer).
constexpr int kReviveReason = 1;  // the sentence saying why the level ended
constexpr int kReviveClose = 1;
constexpr int kReviveWatch = 2;

}  // namespace ScreenTag
