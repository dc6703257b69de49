#include "game/app/GameScriptCommands.h"

#include "engine/platform/ScriptRunner.h"
#include "game/classic/ClassicBoardDump.h"
#include "game/host/HostBridge.h"
#include "game/host/ScriptedHost.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"
#include "game/slice/GlobalData.h"

namespace zm::app {

void GameScriptExtensions::beforeLaunch() {
    // The game's three singletons start from zero, as in a fresh process, so an in-process
    // session (tests) plays exactly what the program plays. In the program they do not
    // exist yet and this changes nothing.
    GlobalStatic::resetForTests();
    GlobalData::resetForTests();
    SoundManager::resetForTests();
    host::installScriptedHost();
}

void GameScriptExtensions::registerCommands(engine::ScriptRunner& runner) {
    runner.registerCommand("host", [](engine::ScriptCall& c) {
        int value = 0;
        if (!c.expectCount(2, 2, "host METHOD VALUE|missing")) return c.error();
        bool missing = c.arg(1) == "missing";
        if (!missing && !c.int32(1, "VALUE", value)) return c.error();
        host::ScriptedHost* h = host::scriptedHost();
        if (!h) return engine::ScriptResult::runError("host: the scripted host is not installed");
        h->setMissing(c.arg(0), missing);
        if (!missing) h->setAnswer(c.arg(0), value);
        return engine::ScriptResult::ok();
    });
    runner.registerCommand("native", [](engine::ScriptCall& c) {
        int code = 0, value = 0;
        if (!c.expectCount(2, 2, "native CODE VALUE") || !c.int32(0, "CODE", code) ||
            !c.int32(1, "VALUE", value))
            return c.error();
        // What Java_com_PlayHelper_onGameCall does, on the main thread between two frames,
        // where the host's calls arrive on a device too.
        host::onGameCall(code, value);
        return engine::ScriptResult::ok();
    });
    // The classic board's members while it runs, else null.
    runner.registerDump("board", [] { return DumpClassicBoard(RunningClassicBoard()); });
    runner.registerDump("host", [] {
        host::ScriptedHost* h = host::scriptedHost();
        return h ? h->callsJson() : engine::DumpJson::array();
    });
}

}  // namespace zm::app
