// The game's part of a headless session: the scripted host installed before the launch,
// and the script commands that reach into the game (`host`, `native`, `dump host`).
// `dump board` stays the runner's placeholder (null) until the boards register theirs.
#pragma once

#include "engine/platform/ScriptSession.h"

namespace zm::desktop {

class GameScriptExtensions : public engine::ScriptExtensions {
public:
    // Fresh game singletons and a fresh scripted host: every method exists, every int
    // method answers 0.
    void beforeLaunch() override;
    void registerCommands(engine::ScriptRunner& runner) override;
};

}  // namespace zm::desktop
