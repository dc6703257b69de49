// The game's application object: what Zindlemark does at launch, on going to the
// background and on coming back.
#pragma once

#include "engine/platform/Application.h"

namespace zm {

class AppDelegate : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace zm
