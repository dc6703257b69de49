// PopupBoard: what the popups over a board (the level-start gift, the targets, the pause and
// the revive offer) ask of that board when they close. Each popup is a child of its board
// and finds it with BoardUnder(this); it knows nothing else of the board, so the screens
// never name a mode. The classic board implements it.
#pragma once

namespace engine {
class Node;
class Scene;
}  // namespace engine

class PopupBoard {
public:
    // The gift popup has gone: the target popup comes next.
    virtual void ShowTargetLayer(float dt) = 0;
    // The target popup's pieces have landed and it starts to leave.
    virtual void TargetShowOut() = 0;
    // The target popup has gone: play starts.
    virtual void StartPlayGame() = 0;
    // The pause popup has gone: play goes on.
    virtual void ContinuePlayGame() = 0;
    // A fresh scene with this board's level, for the pause popup's replay.
    virtual engine::Scene* ReplayScene() = 0;
    // The revive offer was taken (the video paid out): play goes on with extra moves.
    virtual void ContinueGameStart() = 0;
    // The revive offer was declined: the level is lost.
    virtual void MovesZeroToOver(float dt) = 0;

protected:
    ~PopupBoard() = default;
};

// The board a popup stands on (its parent), or null when its parent is not a board.
PopupBoard* BoardUnder(engine::Node* popup);
