// ClassicBoard: the opening board of a classic level as the game builds it from
// "LineData" (cell layout, kinds per cell) and the move rules the level tools need to
// reason about it: the line test of a cell, whether a swap is accepted, the moves a
// settled board offers. Shared by the generator (to plant and verify moves) and the
// checker (to refuse boards that open with a line or without a move).
#pragma once

#include <array>
#include <climits>
#include <utility>
#include <vector>

namespace levels {

constexpr int kCols = 7;
constexpr int kRows = 8;
constexpr int kCells = 56;
constexpr int kNoCell = INT_MIN;  // a fruit code slot for a cell that is not on the board

// Where cells sit. Columns follow the refill's spawn x (60 × column + 60); rows are 60
// apart with the top row's centre at 580, so the top edge (610) stays under the progress
// bar at 646 and the whole board stays above the screen's bottom edge (130).
constexpr int cellX(int col) {
    return 60 * col + 60;
}
constexpr int cellCentreY(int row) {
    return 580 - 60 * row;
}
constexpr int kLineDataYOffset = 35;  // the file's y is the centre + 35
constexpr int cellOf(int row, int col) {
    return row * kCols + col;
}
constexpr int rowOf(int cell) {
    return cell / kCols;
}
constexpr int colOf(int cell) {
    return cell % kCols;
}

// The cell's kind as the board reads a LineData fruit code (99 key = 9; blocks keep the
// C remainder's sign; 1..98 the last digit).
int kindOfCode(int code);

using Kinds = std::array<int, kCells>;  // 0 for "no cell" or empty, as the board keeps it

// The board's line test through one cell: 0 none, 1 three, 2 four across, 3 four down,
// 4 five or more, 5 both directions (L, T, cross).
int lineCode(const Kinds& kinds, int cell);
bool hasAnyLine(const Kinds& kinds);

// What swapping the pieces of two adjacent cells does on a settled board: 0 rejected,
// 1..5 the best line code it makes, 6 a rainbow swap.
int swapResult(const Kinds& kinds, const std::array<bool, kCells>& exists, int a, int b);

// Every accepted swap (a < b), in cell order.
std::vector<std::pair<int, int>> possibleMoves(const Kinds& kinds, const std::array<bool, kCells>& exists);

bool adjacent(int a, int b);

// The cells of the runs of three or more through a cell (the cell itself once), empty when
// it makes no line.
std::vector<int> lineCells(const Kinds& kinds, int cell);

}  // namespace levels
