// Every child tag and action tag of the classic board and its result screen. A tag belongs
// to its parent: the same number on the layer and on a fruit never meets (300 is a target
// icon on the layer and a lock on a fruit).
//
// On the layer a board sprite's tag is its cell index, 0..55; the tags below start above
// that. Popups over the board carry ScreenTag::kPopup (game/screens/ScreenTags.h).
#pragma once

namespace ClassicTag {

// --- children of the board layer ------------------------------------------------------------
constexpr int kBackground = 99;        // "Gamebg.png"
constexpr int kTargetIcon = 300;       // + target index 0..3: where collected pieces fly
constexpr int kFairyAcross = 600;      // + 0..6: a fairy that gives a fruit a horizontal stripe
constexpr int kFairyDown = 650;        // + 0..6: ... a vertical stripe
constexpr int kIce = 800;              // + cell: the ice over a cell
constexpr int kGround = 900;           // + cell: the ground patch under a cell's ice
constexpr int kReorderPicture = 1000;  // the spinning picture of a reshuffle
constexpr int kReorderCaption = 1001;  // its caption
constexpr int kMovesWarning = 1002;    // the "three moves left" banner
constexpr int kPraise = 1003;          // the praise word showing ("Great!", "Cool!", ...)
constexpr int kLevelEndSkip = 1004;    // over the board from the verdict on: a tap fast-forwards
constexpr int kKeyCursor = 1005;       // the digital controls' cursor over a cell
// Rainbow particles, + cell: against a plain kind, a striped fruit's kind (the fruit it
// reaches gets a stripe) and a thunder fruit's kind (a thunder marker).
constexpr int kRainbowLight = 1100;
constexpr int kRainbowStripeLight = 1200;
constexpr int kRainbowThunderLight = 1300;

// --- children of a board sprite ---------------------------------------------------------------
constexpr int kStripeAcross = 0;  // clears the fruit's row when it is cut
constexpr int kStripeDown = 1;    // clears its column
constexpr int kThunder = 2;       // sends the knife
// A second layer: the big-wood overlay of a wooden block, the double layer of ice.
constexpr int kSecondLayer = 22;
constexpr int kRainbowMark = 33;  // the glow of a fruit a rainbow particle is heading for
constexpr int kHintGlow = 34;     // the glow of a fruit of the hint after a pause
constexpr int kBombNumber = 200;  // the countdown of a bomb
constexpr int kLock = 300;
// A fairy riding on a fruit, which takes off as a stripe fairy (kFairyAcross, kFairyDown)
// when the fruit is cut; nothing on today's board puts one there.
constexpr int kRiderAcross = 15;
constexpr int kRiderDown = 25;

// --- action tags of a board sprite -------------------------------------------------------------
constexpr int kFallAction = 10;   // falling into a cell
constexpr int kSwapAction = 25;   // one of the two sprites of a swap
constexpr int kHintAction = 41;   // the pulse of the two fruit of the hint after a pause
constexpr int kKnifeFlight = 60;  // the knife's grow, spin and linger
// An action a locked fruit may run, stopped when the lock breaks; nothing starts one today.
constexpr int kLockedAction = 23;

// --- the result screen (CompletePlayingLayer) ---------------------------------------------------
constexpr int kResultMenu = 10;  // home, replay, next
constexpr int kResultHome = 1;
constexpr int kResultReplay = 2;
constexpr int kResultNext = 3;
constexpr int kResultCorner = 11;  // the leaderboard button's menu

}  // namespace ClassicTag
