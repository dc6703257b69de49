// The game's application object: what Zindlemark does at launch, on going to the
// background and on coming back.
#pragma once

#include <string>

#include "engine/platform/Application.h"

namespace zm {

class AppDelegate : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The desktop player's settings file: read at launch, before the first screen, and kept
    // up to date from then on (see PlayerSettings.h). Unset, as in the library a phone
    // loads, the switches start on at every launch.
    void setSettingsFile(std::string path) { m_settingsFile = std::move(path); }

private:
    std::string m_settingsFile;
};

}  // namespace zm
