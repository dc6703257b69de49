// Why a slice level was lost, and the words that say it: a short word where the player is
// looking at the moment of the loss, and one line on the result screen.
#pragma once

namespace zm::slice {

enum class LossCause {
    None = 0,
    WrongFruit,      // the blade cut a fruit no target asks for
    OutOfMoves,      // the last move went with target fruit still standing
    Bomb,            // the bomb went off (cut, or its countdown ran out)
    UnwantedCutAll,  // a cut-all cleared a kind no target asks for
};

// The word shown on the board at the moment of the loss, or null.
constexpr const char* LossWord(LossCause c) {
    switch (c) {
        case LossCause::WrongFruit:
            return "Wrong fruit!";
        case LossCause::OutOfMoves:
            return "Out of moves!";
        case LossCause::Bomb:
            return "Boom!";
        case LossCause::UnwantedCutAll:
            return "Not a target!";
        case LossCause::None:
            break;
    }
    return nullptr;
}

// The result screen's line for the loss, or null.
constexpr const char* LossLine(LossCause c) {
    switch (c) {
        case LossCause::WrongFruit:
            return "Wrong fruit";
        case LossCause::OutOfMoves:
            return "Out of moves";
        case LossCause::Bomb:
            return "The bomb went off";
        case LossCause::UnwantedCutAll:
            return "No target wanted that fruit";
        case LossCause::None:
            break;
    }
    return nullptr;
}

}  // namespace zm::slice
