// ClassicBoard: the opening board of a classic level as the game builds it from
// "LineData" (where cells sit, the cell records with their kinds), and the questions the
// level tools ask of a board. The answers come from the game's own rules
// (game/classic/ClassicRules.h): the line scan, the swap's acceptance and the board's look
// for a move, so the generator, the checker and the play check judge a board as the game
// plays it.
#pragma once

#include <array>
#include <climits>
#include <span>
#include <utility>
#include <vector>

#include "game/classic/BoardCell.h"

namespace levels {

constexpr int kCols = classic::kColumns;
constexpr int kRows = classic::kRows;
constexpr int kCells = classic::kCells;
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

// The board's cell records: a hole is state -1 kind 0, a cell of the level state 1 with
// the kind of its code (what InitFruitPostion makes; x, y and sprites are not needed).
using Cells = std::array<BoardCell, kCells>;
using CellsView = std::span<const BoardCell, kCells>;

// The first fruit cell (kinds 1..6) that stands in a line, or -1.
int firstLineCell(CellsView cells);

// Every swap the board accepts (a < b), in cell order.
std::vector<std::pair<int, int>> possibleMoves(CellsView cells);

// The cells of the runs of three or more through a fruit cell (the cell itself once),
// empty when it makes no line.
std::vector<int> lineCells(CellsView cells, int cell);

// The board with the pieces of cells a and b exchanged.
Cells swapped(CellsView cells, int a, int b);

}  // namespace levels
