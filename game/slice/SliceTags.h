// The slice board's child tags and z-orders, by name. Tags 1..49 are the cells: a fruit's
// sprite carries the tag of the cell it stands in.
#pragma once

namespace zm::slice {

// Child tags of the board layer.
constexpr int kBackgroundTag = 99;
constexpr int kFreezeOverlayTag = 66;
constexpr int kTargetArrowTag = 123;
constexpr int kTutorialFingerTag = 100;
constexpr int kSpecialTipTag = 122;
constexpr int kComboTag = 124;
constexpr int kBladeCursorTag = 125;

// z-orders of the board layer's children. The blade trail is the layer's own drawing:
// above every negative z, below z 0.
constexpr int kBackgroundZ = -5;
constexpr int kSplashZ = -5;
constexpr int kFreezeOverlayZ = -3;
constexpr int kFruitZ = -2;
constexpr int kTargetBarZ = -2;
constexpr int kTargetArrowZ = -2;
constexpr int kLogoZ = -1;
constexpr int kJuiceZ = -1;
constexpr int kBombRayZ = -1;
constexpr int kExplodingBombZ = 0;
constexpr int kTutorialFingerZ = 1;
constexpr int kBannerZ = 1;
constexpr int kDisplayZ = 2;
constexpr int kSpecialTipZ = 2;
constexpr int kRewardZ = 2;
constexpr int kFlashZ = 5;
constexpr int kLossMarkZ = 6;
constexpr int kBladeCursorZ = 7;

}  // namespace zm::slice
