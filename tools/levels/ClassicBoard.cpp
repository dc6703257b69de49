#include "tools/levels/ClassicBoard.h"

#include <algorithm>

namespace levels {

int kindOfCode(int code) {
    if (code == 99) return 9;
    return code % 10;
}

int lineCode(const Kinds& kinds, int c) {
    int k = kinds[static_cast<size_t>(c)];
    if (k < 1 || k > 6) return 0;
    int row = rowOf(c);
    int h = 1;
    for (int x = c - 1; x >= 0 && rowOf(x) == row && kinds[static_cast<size_t>(x)] == k; --x) ++h;
    for (int x = c + 1; x < kCells && rowOf(x) == row && kinds[static_cast<size_t>(x)] == k; ++x) ++h;
    int v = 1;
    for (int y = c - kCols; y >= 0 && kinds[static_cast<size_t>(y)] == k; y -= kCols) ++v;
    for (int y = c + kCols; y < kCells && kinds[static_cast<size_t>(y)] == k; y += kCols) ++v;
    if (h >= 3 && v >= 3) return 5;
    int n = std::max(h, v);
    if (n < 3) return 0;
    if (n >= 5) return 4;
    if (n == 4) return h == 4 ? 2 : 3;
    return 1;
}

bool hasAnyLine(const Kinds& kinds) {
    for (int c = 0; c < kCells; ++c)
        if (lineCode(kinds, c) > 0) return true;
    return false;
}

bool adjacent(int a, int b) {
    if (a < 0 || b < 0 || a >= kCells || b >= kCells) return false;
    if (a + kCols == b || b + kCols == a) return true;
    return rowOf(a) == rowOf(b) && (a + 1 == b || b + 1 == a);
}

int swapResult(const Kinds& kinds, const std::array<bool, kCells>& exists, int a, int b) {
    if (!adjacent(a, b) || !exists[static_cast<size_t>(a)] || !exists[static_cast<size_t>(b)]) return 0;
    int ka = kinds[static_cast<size_t>(a)], kb = kinds[static_cast<size_t>(b)];
    if (ka < 1 || kb < 1) return 0;  // blocks never swap; empty cells hold nothing to move
    if (ka == 7 || kb == 7) return 6;
    Kinds k = kinds;
    std::swap(k[static_cast<size_t>(a)], k[static_cast<size_t>(b)]);
    return std::max(lineCode(k, a), lineCode(k, b));
}

std::vector<std::pair<int, int>> possibleMoves(const Kinds& kinds, const std::array<bool, kCells>& exists) {
    std::vector<std::pair<int, int>> out;
    for (int a = 0; a < kCells; ++a) {
        for (int b : {a + 1, a + kCols}) {
            if (b < kCells && adjacent(a, b) && swapResult(kinds, exists, a, b) > 0) out.emplace_back(a, b);
        }
    }
    return out;
}

std::vector<int> lineCells(const Kinds& kinds, int c) {
    std::vector<int> out;
    int k = kinds[static_cast<size_t>(c)];
    if (k < 1 || k > 6) return out;
    std::vector<int> h{c}, v{c};
    int row = rowOf(c);
    for (int x = c - 1; x >= 0 && rowOf(x) == row && kinds[static_cast<size_t>(x)] == k; --x) h.push_back(x);
    for (int x = c + 1; x < kCells && rowOf(x) == row && kinds[static_cast<size_t>(x)] == k; ++x)
        h.push_back(x);
    for (int y = c - kCols; y >= 0 && kinds[static_cast<size_t>(y)] == k; y -= kCols) v.push_back(y);
    for (int y = c + kCols; y < kCells && kinds[static_cast<size_t>(y)] == k; y += kCols) v.push_back(y);
    if (h.size() >= 3) out = h;
    if (v.size() >= 3) out.insert(out.end(), out.empty() ? v.begin() : v.begin() + 1, v.end());
    return out;
}

}  // namespace levels
