// BoardCell: the classic board's record of one of its 56 cells (8 rows of 7; cell index =
// row x 7 + column, row 0 at the top). The board keeps them in m_cell; the rules
// (ClassicRules.h) read nothing else.
#pragma once

#include <cstdint>

#include "engine/base/Types.h"
#include "game/classic/BoardConstants.h"

namespace engine {
class Node;
}

struct BoardCell {
    std::int32_t state = -1;         // -1 no cell (a hole), 0 empty, 1 occupied
    engine::Node* sprite = nullptr;  // the layer's child tagged with the cell, or none
    std::int32_t kind = 0;           // 1..6 fruit, 7 rainbow, 9 key, < 0 wood, 0 empty
    std::int32_t cube = 0;           // the cell's obstacle code from the level
    std::int32_t x = 0;              // cell centre, design pixels
    std::int32_t y = 0;

    engine::Vec2 centre() const { return {static_cast<float>(x), static_cast<float>(y)}; }
};
