// The classic board's shape and clock, named once: the grid, where cells stand on the
// screen, and every interval and duration the board's timeline waits on (the timers, the
// swap, a fall, the cuts of a blast, a rainbow's lights, the knife, the flights to the
// target icons, the end of move, the reshuffle and Blast Time). The board and the level
// lab's model both read them from here, so a timing changed here changes both.
//
// The engine sums these as floats frame by frame; an expression built from them (0.1 s per
// cut plus 0.4 s, two legs of a swap) must be written the same way wherever it is summed,
// or a frame can tip the other way.
#pragma once

namespace classic {

// ---- the grid --------------------------------------------------------------------------------
constexpr int kColumns = 7;
constexpr int kRows = 8;
constexpr int kCells = kColumns * kRows;  // cell index = row x 7 + column, row 0 at the top

// ---- where cells stand (design pixels, origin bottom left) --------------------------------------
constexpr int kCellSize = 60;         // between the centres of neighbouring cells
constexpr int kFirstColumnX = 60;     // centre x of column 0
constexpr int kRefillStartY = 650;    // a new fruit starts here, above the top row, and falls in
constexpr float kBlastReach = 400.f;  // how far a blast's impulse runs along an open line

// ---- the play timers --------------------------------------------------------------------------------
constexpr float kHitTestInterval = 0.02f;        // the fruit under the finger (or the knife)
constexpr float kGravityInterval = 0.07f;        // one fruit falls or is made per scan
constexpr float kScoreBarInterval = 0.5f;        // the score bar's step
constexpr float kStuckCheckInterval = 3.0f;      // the look-out for a board without a move
constexpr float kHintInterval = 0.1f;            // the hint after a pause
constexpr float kReviveGravityInterval = 0.06f;  // the scan after a revive runs a little faster

// ---- a move -----------------------------------------------------------------------------------------
constexpr float kSwapLeg = 0.2f;           // each way of a swap; the decision ends the first leg
constexpr float kFallTime = 0.18f;         // a fall into a cell, to just below its centre
constexpr float kFallSettle = 0.04f;       // ... and up onto it
constexpr float kFallDip = 6.f;            // pixels below the centre the fall reaches
constexpr float kRefillFadeIn = 0.1f;      // a new fruit grows and fades in over its first fall
constexpr float kLandingSquash = 0.15f;    // each half of the squash of a landed fruit
constexpr float kEndOfMoveDelay = 0.4f;    // from the finger's lift to the end-of-move step
constexpr float kPraiseDelay = 0.3f;       // from a combo's praise to the end-of-move step
constexpr float kTargetCheckDelay = 1.0f;  // from the end-of-move step to the win or loss test
constexpr float kRecheckDelay = 0.4f;      // the test again after a collected piece arrived

// ---- specials -----------------------------------------------------------------------------------------
constexpr float kBlastCutStep = 0.09f;    // a blast cuts the fruit of its line one every 0.09 s
constexpr float kBlastEndPerCut = 0.1f;   // the blast's end-of-move step waits 0.1 s per cut ...
constexpr float kBlastEndDelay = 0.4f;    // ... plus 0.4 s
constexpr float kImpulseTime = 0.7f;      // an impulse over the whole reach
constexpr float kImpulseMinTime = 0.1f;   // ... and at least this long when a block is near
constexpr float kLightStep = 0.08f;       // a rainbow's lights leave one every 0.08 s
constexpr float kLightFlight = 0.3f;      // a light's flight to its fruit
constexpr float kLightsEnd = 0.5f;        // after the last light leaves, the lit fruit are cut
constexpr float kLitGrow = 0.2f;          // a fruit a light reached grows a little
constexpr float kKnifeStartScale = 0.5f;  // the knife grows from half size ...
constexpr float kKnifeGrow = 0.7f;        // ... to full size in 0.7 s
constexpr float kKnifeLinger = 0.2f;      // and stays 0.2 s more
constexpr int kKnifeReachPerScale = 100;  // its reach: scale x 100 + 10 pixels
constexpr int kKnifeReachBase = 10;
constexpr int kFingerReach = 32;  // a finger's reach, pixels

// ---- flights to the target icons --------------------------------------------------------------------
constexpr float kShortFlight = 0.7f;     // a collected fruit from the three top rows, one time in two
constexpr float kFlight = 0.8f;          // every other collected fruit or ice
constexpr float kKeyFlightDelay = 0.5f;  // a key or ground patch waits, then flies
constexpr float kKeyFlight = 1.7f;

// ---- the reshuffle ----------------------------------------------------------------------------------
constexpr float kGatherTime = 0.3f;       // the fruit gather in the middle ...
constexpr float kReshuffleShow = 2.0f;    // ... turn there ...
constexpr float kReshuffleReturn = 0.3f;  // ... and go home
constexpr float kReshuffleLinesDelay = 0.5f;
constexpr float kGatherX = 240.f;  // where the fruit gather: the middle of the board
constexpr float kGatherY = 400.f;

// ---- the level's end and Blast Time ----------------------------------------------------------------
constexpr float kLevelClearShow = 3.f;          // the clear banner, before Blast Time
constexpr float kLevelShowNoBonus = 3.f;        // a win on the last move: the end check's interval
constexpr float kBonusShortDelay = 0.5f;        // fewer than four moves left: no show first
constexpr float kBonusStartDelay = 3.f;         // the Blast Time banner and fireworks, then the fairies
constexpr float kBonusGravityInterval = 0.03f;  // the bonus refills faster than play does
constexpr float kBonusCheckInterval = 1.4f;     // three moves become fairies, or the board still cuts
constexpr float kLevelShowInterval = 2.5f;      // after the bonus, the end check's interval
constexpr float kFairyFromX = 94.f;             // a bonus fairy sets off from the moves counter
constexpr float kFairyFromY = 700.f;

}  // namespace classic
