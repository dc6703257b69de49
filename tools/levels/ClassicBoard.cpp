/*
 * Answers questions about a board position for the level tools. Lines and moves are decided by the
 * game's own ScanLine and SwapResult, so the tools and the game cannot disagree on them.
 */
#include "tools/levels/ClassicBoard.h"

#include <algorithm>

#include "game/classic/ClassicRules.h"

namespace levels {

int kindOfCode(int code) {
    if (code == 99) return 9;
    return code % 10;
}

namespace {

bool isFruit(const BoardCell& c) {
    return c.state == 1 && c.kind >= 1 && c.kind <= 6;
}

}  // namespace

// Returns the lowest-numbered cell in a line, or -1 when there is none.
int firstLineCell(CellsView cells) {
    int across[kCols], down[kRows];
    for (int c = 0; c < kCells; ++c)
        if (isFruit(cells[static_cast<size_t>(c)]) && classic::ScanLine(cells, c, across, down) > 0) return c;
    return -1;
}

std::vector<std::pair<int, int>> possibleMoves(CellsView cells) {
    std::vector<std::pair<int, int>> out;
    // Trying only the right and lower neighbours lists each pair once, with a below b.
    for (int a = 0; a < kCells; ++a)
        for (int b : {a + 1, a + kCols})
            if (classic::SwapResult(cells, a, b) > 0) out.emplace_back(a, b);
    return out;
}

std::vector<int> lineCells(CellsView cells, int c) {
    std::vector<int> out;
    int across[kCols], down[kRows];
    if (!isFruit(cells[static_cast<size_t>(c)]) || classic::ScanLine(cells, c, across, down) == 0) return out;
    for (int i = 0; i < kCols && across[i] != -1; ++i) out.push_back(across[i]);
    for (int i = 0; i < kRows && down[i] != -1; ++i)
        if (down[i] != c || out.empty()) out.push_back(down[i]);
    return out;
}

Cells swapped(CellsView cells, int a, int b) {
    Cells out;
    std::copy(cells.begin(), cells.end(), out.begin());
    // Only the kinds change places; state stays with its cell.
    std::swap(out[static_cast<size_t>(a)].kind, out[static_cast<size_t>(b)].kind);
    return out;
}

}  // namespace levels
