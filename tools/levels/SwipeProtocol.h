// SwipeProtocol: how the lab's player touches the classic board, the same for the real game
// and the board model, so both see the same moves at the same moments.
//
// The player waits until the board rests: settled (no empty cell, no knife, no line blast
// pending) for kQuietFrames frames in a row, no end-of-move step, win test, rainbow, sweep
// or reshuffle waiting, no key or ground patch in the air, no fruit falling or swapping.
// 50 frames is longer than a fruit's flight to its icon (0.8 s), so every target counted by
// the last move has arrived. Then it puts the finger on the first fruit's centre and holds it
// until the board's hit test (every 0.02 s) has selected it, moves onto the neighbour's
// centre and holds until the swap has started, and lifts. A touch the board has not seen
// within kSeenFrames frames is lifted and the board waited for again.
#pragma once

namespace levels {

constexpr int kQuietFrames = 50;
constexpr int kSeenFrames = 8;

}  // namespace levels
