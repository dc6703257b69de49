// The board's calls into the level flow that are not built yet: the tutorial steps and
// the pause popup. Targets, score and stars, the HUD, the special fruits' own effects and
// the popups live in GamePlayingLayer_Targets.cpp, _Score.cpp and _Specials.cpp.
#include "game/classic/GamePlayingLayer.h"

using engine::Node;

void GamePlayingLayer::TeachTipShow(int) {}
void GamePlayingLayer::PauseGameCallback(Node*) {}
