// The game's part of a headless session: the scripted host installed before the launch,
// and the script commands that reach into the game (`host`, `native`, `dump board`,
// `dump host`). A board registers its dump here; `dump board` writes the running one's.
#pragma once

#include "engine/platform/ScriptSession.h"

namespace zm::app {

class GameScriptExtensions : public engine::ScriptExtensions {
public:
    // Fresh game singletons and a fresh scripted host: every method exists, every int
    // method answers 0.
    void beforeLaunch() override;
    void registerCommands(engine::ScriptRunner& runner) override;
};

}  // namespace zm::app
