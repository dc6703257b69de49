// Tutorials: the sentence each tutorial step teaches and its full-screen picture (the
// board dimmed except the cells the finger traces, with the lesson on a card).
#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Levels.h"

namespace assetgen {

std::string tutorialText(const TutorialLevel& level, int step);
Canvas tutorialPicture(const TutorialLevel& level, int step);

}  // namespace assetgen
