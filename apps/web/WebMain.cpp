// The game in a browser: the page (apps/web/page) loads the module with the game's assets
// packed at /assets and the level files at /data, reads the saved progress out of
// IndexedDB, and calls main. The game then runs on the browser's animation frames
// (engine::WebLoop) with Web Audio, the player's progress in IndexedDB and the offline
// host: rewarded videos granted as the desktop grants them, leaderboards kept in the
// browser, share downloads a picture of the screen, sign-in unavailable.
//
// The automation reaches the running page through exported calls (the page's
// `zindlemark` object wraps them): script lines as `zindlemark --headless` reads them, run
// against the live game, and holding the animation frames' steps so that the script's
// frames are the only ones made.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/web/WebAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/web/WebLoop.h"
#include "engine/render/Screenshot.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameScriptCommands.h"
#include "game/host/DesktopHost.h"
#include "game/shell/PlayerSettings.h"

namespace {

// Where the page's file system keeps the player's own files (the store's medium maps it
// to IndexedDB; leaderboards and shared pictures live here while the page is open).
constexpr const char* kDataDir = "/zindlemark";

// The bodies are JavaScript, which clang-format would bend.
// clang-format off
EM_JS(char*, zm_page_option, (const char* name), {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});
EM_JS(void, zm_page_download, (const char* path, const char* name), {
    var bytes = FS.readFile(UTF8ToString(path));
    var blob = new Blob([bytes], {type: "image/png"});
    var file = UTF8ToString(name);
    if (navigator.canShare && navigator.share && typeof File === "function") {
        var f = new File([blob], file, {type: "image/png"});
        if (navigator.canShare({files: [f]})) {
            navigator.share({files: [f], title: "Zindlemark"}).catch(function() {});
            return;
        }
    }
    var a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = file;
    document.body.appendChild(a);
    a.click();
    setTimeout(function() { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
});
EM_JS(void, zm_page_started, (const char* renderer), {
    if (Module["onGameStarted"]) Module["onGameStarted"](UTF8ToString(renderer));
});
// clang-format on

std::string option(const char* name) {
    char* p = zm_page_option(name);
    std::string s = p ? p : "";
    std::free(p);
    return s;
}

char* copyOut(const std::string& s) {
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

zm::AppDelegate* g_app = nullptr;
engine::WebLoop* g_loop = nullptr;
zm::app::GameScriptExtensions* g_game = nullptr;

// What a page script drives: the live game's loop.
class PageTarget : public engine::ScriptTarget {
public:
    void advanceFrames(uint64_t n) override { g_loop->advanceFrames(n); }
    void enterBackground() override { g_loop->enterBackground(); }
    void enterForeground() override { g_loop->enterForeground(); }
    bool screenshot(const std::string& path, std::string* error) override {
        std::string why;
        if (engine::saveScreenshot(path, why)) return true;
        if (error) *error = why;
        return false;
    }
};

}  // namespace

extern "C" {

// Runs script lines against the running game; returns {"code", "out", "err"} as JSON
// (the caller frees it). Exit codes as the headless program's: 0, 1 run error, 2 bad line.
EMSCRIPTEN_KEEPALIVE char* zm_web_run_script(const char* text) {
    PageTarget target;
    std::ostringstream out, err;
    engine::ScriptRunner runner(target, out);
    if (g_game) g_game->registerCommands(runner);
    std::istringstream in(text ? text : "");
    int code = runner.run(in, err);
    nlohmann::json r = {{"code", code}, {"out", out.str()}, {"err", err.str()}};
    return copyOut(r.dump());
}

// While held, the animation frames make no steps (the automation's frames are the only ones).
EMSCRIPTEN_KEEPALIVE void zm_web_hold(int held) {
    if (g_loop) g_loop->setHeld(held != 0);
}

// The loop's figures: steps made, frames drawn, the last frame's work in milliseconds.
EMSCRIPTEN_KEEPALIVE char* zm_web_status() {
    nlohmann::json r = {{"steps", g_loop ? g_loop->stepsMade() : 0},
                        {"framesDrawn", g_loop ? g_loop->framesDrawn() : 0},
                        {"frameWorkMs", g_loop ? g_loop->lastFrameWorkMs() : 0.0},
                        {"renderer", g_loop && g_loop->drawsWithWebGl() ? "webgl" : "software"},
                        {"pending", engine::KeyValueStore::getInstance().pendingCount()}};
    return copyOut(r.dump());
}

// The browser's back button (the page turns it into this call).
EMSCRIPTEN_KEEPALIVE void zm_web_back_key() {
    if (g_loop) g_loop->backKey();
}

}  // extern "C"

int main() {
    engine::FileUtils::getInstance().setSearchRoots("", "/assets", "/data");
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    std::string why;
    if (!store.open(kDataDir, &why))
        engine::logError("store: %s; progress is kept in memory only", why.c_str());

    // The offline host unless the page asks for another (the automation's scripted host:
    // ?host=scripted, as headless runs have it; ?host=stingy).
    std::string host = option("host");
    if (host != "scripted" && host != "stingy") host = "generous";
    static zm::app::GameScriptExtensions game(host == "scripted" ? "" : host);
    g_game = &game;
    engine::SessionContext context;
    context.dataDir = kDataDir;
    if (std::string e = game.beforeLaunch(context); !e.empty()) engine::logError("host: %s", e.c_str());
    if (zm::host::DesktopHost* desk = zm::host::desktopHost()) {
        // Share: the picture goes to the player as a download (or the system's share sheet).
        desk->setScreenshotWriter([](const std::string& path, std::string& error) {
            if (!engine::saveScreenshot(path, error)) return false;
            std::string name = path.substr(path.find_last_of('/') + 1);
            zm_page_download(path.c_str(), name.c_str());
            return true;
        });
        // No account service is reached from the page.
        desk->setSignInAvailable(false);
        // There is no process to quit: "exit" leaves the page as it is.
        desk->setQuitHandler([] { engine::logInfo("offline host: a web page does not quit"); });
    }

    std::string audioWhy;
    if (auto audio = engine::WebAudioBackend::create(&audioWhy)) {
        engine::AudioEngine::install(std::move(audio));
    } else {
        engine::logWarning("audio: %s; running without sound", audioWhy.c_str());
        engine::AudioEngine::installHeadless();
    }
    engine::AudioEngine::setFrameSource([] { return engine::Director::getInstance()->getTotalFrames(); });
    engine::AudioEngine::setFastForwardSource(
        [] { return engine::Director::getInstance()->getStepsPerFrame() > 1; });

    static zm::AppDelegate app;
    // The player's switches and volumes are kept beside the progress, as on the desktop.
    app.setSettingsFile(std::string(kDataDir) + "/" + PlayerSettings::kFileName);
    static engine::WebLoop loop(app);
    g_app = &app;
    g_loop = &loop;
    loop.open(option("renderer") == "software");
    if (!loop.launch()) return 1;
    if (option("hold") == "1") loop.setHeld(true);
    loop.start();
    zm_page_started(loop.drawsWithWebGl() ? "webgl" : "software");
    return 0;
}
