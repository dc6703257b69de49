/*
 * Parses the arguments of the edit verb, opens the level document and runs one editing session
 * over it, in an SDL window or headless under a script. editCommand builds the Document, wraps it
 * in an EditorSession and gives that to an EditorApp; the application, the script's dump and the
 * window's key handler all work on this one session by reference. In the window, runWindow offers
 * each event to editorKey first, unless a playtest is on, and passes what is not used up to the
 * desktop loop. The exit code is 2 for a bad argument and 1 when something cannot be opened or
 * started.
 */
#include "tools/levels/EditorCommand.h"

#include <SDL.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/NumberText.h"
#include "engine/director/Director.h"
#include "engine/io/DataDir.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/ScriptSession.h"
#include "engine/scene/Scene.h"
#include "game/app/GameScriptCommands.h"
#include "game/host/HostTape.h"
#include "game/shell/GlobalStatic.h"
#include "tools/levels/EditorScene.h"
#include "tools/levels/HandMadeLevels.h"
#include "tools/levels/Jobs.h"
#include "tools/levels/LabRun.h"
#include "tools/levels/LevelFiles.h"

namespace levels {

namespace {

using editor::Document;
using editor::EditorSession;
using editor::Mode;

// Returns 2, the code for a bad argument. Callers that fail for another reason write `bad(...),
// 1`: the comma operator keeps the printed message and replaces the code.
int bad(const std::string& what) {
    std::fprintf(stderr, "zindlemark-levels edit: %s\n", engine::oneLine(what).c_str());
    return 2;
}

// The editor as the engine's application: the game's set-up, then the editor's scene.
class EditorApp : public engine::Application {
public:
    explicit EditorApp(EditorSession& s) : session_(s) {}
    bool applicationDidFinishLaunching() override {
        auto* director = engine::Director::getInstance();
        // ExactFit stretches the 480 x 800 design to the whole surface, so editorKey can scale x
        // and y apart from each other with the same two numbers.
        director->setDesignResolutionSize(480, 800, engine::ResolutionPolicy::ExactFit);
        GlobalStatic::instance()->LoadPlayerData();
        // The designer hears the playtest's sounds in the window; music would be in the way.
        GlobalStatic::instance()->SetBackMusicFlag(false);
        director->setAnimationInterval(1.0 / 60.0);
        director->runWithScene(session_.editorScene());
        return true;
    }
    void applicationDidEnterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Director::getInstance()->startAnimation(); }

private:
    // Not owned: editCommand declares the session before the app, so it outlives this reference.
    EditorSession& session_;
};

// The game's script commands, and `dump editor`.
class EditorExtensions : public zm::app::GameScriptExtensions {
public:
    explicit EditorExtensions(EditorSession& s) : session_(s) {}
    void registerCommands(engine::ScriptRunner& runner) override {
        zm::app::GameScriptExtensions::registerCommands(runner);
        // The lambda holds this object's address, so the extensions must live as long as the
        // runner can run a dump; editCommand keeps them on its stack across the whole script
        // session.
        runner.registerDump("editor", [this] { return session_.describe(); });
    }

private:
    EditorSession& session_;
};

// The window's own keys: a key per palette entry, U undo, R redo, S save, L the quick lab,
// [ and ] the level before and after, the right button erases. P and Esc are the game's
// menu and back keys and reach the scene as they do in the game.
bool editorKey(EditorSession& s, const SDL_Event& e, engine::DesktopLoop& loop) {
    // Returns true when the event is used up, and runWindow then keeps it from the loop. A key
    // press that is neither reserved nor bound is used up as well, without effect.
    Document& doc = s.doc();
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_RIGHT) {
        const engine::PixelRect r = loop.mouseSurface();
        // A surface without width or height would make the scaling below divide by zero.
        if (r.w <= 0 || r.h <= 0) return true;
        const float x = 480.f * static_cast<float>(e.button.x - r.x) / static_cast<float>(r.w);
        // SDL counts y downward and the scene counts it upward, hence the 1 minus. A click on the
        // surface's top edge gives 800, one in the middle 400.
        const float y = 800.f * (1.f - static_cast<float>(e.button.y - r.y) / static_cast<float>(r.h));
        auto* scene = engine::Director::getInstance()->getRunningScene();
        auto* layer = scene && !scene->getChildren().empty()
                          ? dynamic_cast<editor::EditorLayer*>(scene->getChildren()[0])
                          : nullptr;
        // The cast gives null when the scene's first child is not the editor's layer; the click is
        // then swallowed without an edit.
        if (layer) {
            const int c = layer->cellAt({x, y});
            // clear() returns false for a cell that is empty already, and the picture is then left
            // as it is.
            if (c >= 0 && doc.clear(c)) layer->refresh();
        }
        return true;
    }
    if (e.type != SDL_KEYDOWN) return false;
    const SDL_Keycode k = e.key.keysym.sym;
    // These keys go on to the loop. They are tested before the palette, so a brush bound to one of
    // them could not be picked.
    if (k == SDLK_p || k == SDLK_SPACE || k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_F11 ||
        k == SDLK_F12)
        return false;
    bool did = true;
    if (k == SDLK_u || (k == SDLK_z && (e.key.keysym.mod & KMOD_CTRL)))
        doc.undo();
    else if (k == SDLK_r || (k == SDLK_y && (e.key.keysym.mod & KMOD_CTRL)))
        doc.redo();
    else if (k == SDLK_s) {
        // The message can be dropped here because Document::save also puts it into the document's
        // status.
        std::string m;
        doc.save(m);
    } else if (k == SDLK_l)
        s.startLab();
    else if (k == SDLK_LEFTBRACKET || k == SDLK_PAGEUP)
        doc.showLevel(doc.level() - 1);
    else if (k == SDLK_RIGHTBRACKET || k == SDLK_PAGEDOWN)
        doc.showLevel(doc.level() + 1);
    else {
        // The commands above win over the palette: a brush keyed u, r, s or l would be out of
        // reach. The classic palette keeps clear of them with the digits 1 to 6 and other letters.
        did = false;
        for (const editor::Brush& b : editor::palette(doc.mode()))
            if (b.key == static_cast<char>(k)) {
                doc.setBrush(b);
                did = true;
            }
    }
    // The command keys get here with did still true even when the document refused them, since a
    // refused save sets a new status too.
    if (did) {
        auto* scene = engine::Director::getInstance()->getRunningScene();
        if (scene && !scene->getChildren().empty())
            if (auto* layer = dynamic_cast<editor::EditorLayer*>(scene->getChildren()[0])) layer->refresh();
    }
    return true;
}

// Keys pressed at given frames ("60:p,200:f12"): pictures of the window for the manual
// and checks of the window under Xvfb, without a person at the keyboard.
struct TimedKey {
    // Counted in the loop's steps, not in milliseconds.
    long frame = 0;
    SDL_Keycode key = 0;
};

// Splits at commas, then at the first colon of each item: "60:p,200:f12" gives P at step 60 and
// F12 at step 200. An item without a colon, a frame outside 0 to 1000000, a key name SDL does not
// know or an empty list makes it fail. Items read before a bad one stay in out, so the caller must
// not use the list after a failure.
bool parseTimedKeys(const std::string& text, std::vector<TimedKey>& out) {
    std::stringstream s(text);
    std::string item;
    while (std::getline(s, item, ',')) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) return false;
        int frame = 0;
        if (!parseCount(item.substr(0, colon).c_str(), 0, 1000000, frame)) return false;
        const SDL_Keycode k = SDL_GetKeyFromName(item.substr(colon + 1).c_str());
        if (k == SDLK_UNKNOWN) return false;
        out.push_back({frame, k});
    }
    return !out.empty();
}

// Runs the window until a quit request or, when maxFrames is not negative, until that many steps
// are made. Returns 0 after a normal end and 1 when the display, the store or the loop does not
// open.
int runWindow(EditorSession& session, EditorApp& app, const std::string& dataDir, long maxFrames,
              const std::vector<TimedKey>& keys, const std::string& shotDir) {
    engine::DesktopConfig config;
    config.title = "Zindlemark level editor";
    config.screenshotDir = shotDir;
    engine::DesktopLoop loop(app, config);
    std::string error;
    // The display is tried before the store is opened, so a machine without one gets the hint
    // about --headless and there is nothing to undo.
    if (!loop.openDisplay(error)) {
        std::fprintf(stderr, "zindlemark-levels edit: %s (use --headless)\n", engine::oneLine(error).c_str());
        return 1;
    }
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    if (!store.open(dataDir, &error)) {
        loop.close();
        return bad("cannot open the store in '" + dataDir + "': " + error), 1;
    }
    engine::AudioEngine::installHeadless();
    zm::host::installHostFor(zm::host::HostMode{true, true}, dataDir);
    if (!loop.open(error)) {
        store.close();
        return bad(error), 1;
    }
    if (!loop.launch()) return 1;
    auto* d = engine::Director::getInstance();
    const double interval = 1.0 / 60.0;
    Uint64 last = SDL_GetPerformanceCounter();
    size_t nextKey = 0;
    while (!loop.quitRequested()) {
        const long steps = static_cast<long>(loop.stepsMade());
        // Tested with >= because one advance may be given up to 8 intervals of time, so the count
        // can jump past the limit.
        if (maxFrames >= 0 && steps >= maxFrames) break;
        // The list is walked in the order given, so an entry waits for those before it even if its
        // own frame is smaller. The <= catches frames that a long advance has stepped over.
        while (nextKey < keys.size() && keys[nextKey].frame <= steps) {
            SDL_Event k{};
            k.type = SDL_KEYDOWN;
            k.key.keysym.sym = keys[nextKey].key;
            k.key.keysym.scancode = SDL_GetScancodeFromKey(keys[nextKey].key);
            // SDL copies the event into its queue, so the same struct can be turned into the
            // key-up. Both come out of the poll loop below and take the same path as a real key
            // press.
            SDL_PushEvent(&k);
            k.type = SDL_KEYUP;
            SDL_PushEvent(&k);
            ++nextKey;
        }
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) quit = true;
            // Asked anew for each event, because the one before may have started or ended a
            // playtest. While one runs, letters and the right button must not edit the board.
            if (!session.inPlaytest() && editorKey(session, e, loop)) continue;
            loop.handleEvent(e);
        }
        if (quit) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        const double real =
            static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
        last = now;
        // At most 8 frames of time, about 0.13 s, are made up at once; after a longer stall the
        // rest is dropped instead of being played in a burst.
        loop.advance(std::min(real, 8 * interval));
        loop.present();
        SDL_Delay(5);
    }
    d->end();
    loop.close();
    store.close();
    return 0;
}

}  // namespace

// argv starts after the verb, so the scan begins at 0. dataDir is where the shipped level files
// lie; the playtest's store goes to storeDir instead.
int editCommand(int argc, char** argv, const std::string& dataDir) {
    editor::OpenOptions open;
    std::string modeText = "classic", script, screenshot, storeDir, handMade = defaultHandMadePath();
    bool headless = false;
    long frames = -1;
    std::vector<TimedKey> keys;
    std::string shotDir;
    // Half the processors, but at least one: a single processor would give 1 / 2 = 0.
    int jobs = std::max(1, processorCount() / 2);
    editor::QuickLabOptions lab;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        // Null for the last argument. Most options test v in their condition, so a `--file` with
        // nothing after it ends in the unknown argument branch.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        // Steps over the value only after it has been read and found in range.
        auto count = [&](int lo, int hi, int& out) {
            if (!v || !parseCount(v, lo, hi, out)) return false;
            ++i;
            return true;
        };
        if (a == "--mode" && v) {
            modeText = v;
            ++i;
            if (modeText != "classic" && modeText != "slice")
                return bad("--mode '" + modeText + "': want classic or slice");
        } else if (a == "--level") {
            if (!count(1, 100000, open.level)) return bad("bad --level (want a level number from 1)");
        } else if (a == "--variant") {
            // This is a range for the argument alone; Document::open checks the number against the
            // variants the level really has.
            if (!count(1, 4, open.variant)) return bad("bad --variant (want 1 to 4)");
        } else if (a == "--file" && v) {
            open.file = v;
            ++i;
        } else if (a == "--hand-made" && v) {
            handMade = v;
            ++i;
        } else if (a == "--data-dir" && v) {
            storeDir = v;
            ++i;
        } else if (a == "--jobs" && v) {
            if (!parseJobs(v, jobs)) return bad(std::string("bad --jobs '") + v + "' (want 1-4096)");
            ++i;
        } else if (a == "--lab-runs" && v) {
            int g = 0, m = 0;
            // Zero is accepted for the second number but not for the first.
            if (std::sscanf(v, "%d,%d", &g, &m) != 2 || g < 1 || g > 100000 || m < 0 || m > 10000)
                return bad(std::string("bad --lab-runs '") + v + "' (want GREEDY,MCTS, e.g. 1000,200)");
            lab.greedyRuns = g;
            lab.mctsRuns = m;
            ++i;
        } else if (a == "--frames" && v) {
            int n = 0;
            if (!parseCount(v, 1, 100000000, n)) return bad(std::string("bad --frames '") + v + "'");
            frames = n;
            ++i;
        } else if (a == "--keys" && v) {
            if (!parseTimedKeys(v, keys))
                return bad(std::string("bad --keys '") + v + "' (want FRAME:KEY,...)");
            ++i;
        } else if (a == "--screenshot-dir" && v) {
            shotDir = v;
            ++i;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--script" && v) {
            script = v;
            ++i;
        } else if (a == "--screenshot" && v) {
            screenshot = v;
            ++i;
        } else {
            return bad("unknown argument '" + a + "'");
        }
    }
    // Tested after the loop so that --headless may stand anywhere among the arguments.
    if (!headless && (!script.empty() || !screenshot.empty()))
        return bad("--script and --screenshot need --headless");
    open.mode = modeText == "classic" ? Mode::Classic : Mode::Slice;
    // Kept beside the file being edited: the document compares the two to know whether a save goes
    // over the shipped levels.
    open.shippedFile = dataDir + "/" + (open.mode == Mode::Classic ? kClassicFileName : kSliceFileName);
    if (open.file.empty()) open.file = open.shippedFile;
    open.handMadeFile = handMade;
    // The slice quick lab's workers are this program started afresh.
    std::error_code ec;
    // With an error code the call does not throw. If the link cannot be read the path is empty,
    // the name test below fails too, and labProgram ends up empty.
    std::string labProgram = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    // Only this program knows `slice-runs` (a test binary calling the verb in-process does not).
    if (std::filesystem::path(labProgram).filename().string().rfind("zindlemark-levels", 0) != 0)
        labProgram.clear();
    lab.jobs = jobs;

    Document doc;
    std::string error;
    // The document opens before the temporary folder is made, so a wrong file or level number
    // leaves nothing behind.
    if (!doc.open(open, error)) {
        std::fprintf(stderr, "zindlemark-levels edit: %s\n", engine::oneLine(error).c_str());
        return 1;
    }
    // The playtest's progress lives in a data folder of its own, never the player's.
    std::string tempDir;
    if (storeDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zindlemark-editor-XXXXXX").string();
        // mkdtemp writes the real name over the X's, so pattern itself holds the folder's path
        // afterwards.
        if (!::mkdtemp(pattern.data())) return bad("cannot make a temporary data folder"), 1;
        tempDir = storeDir = pattern;
    }
    int code = 0;
    {
        // The enclosing block destroys the session, the app and the extensions before the folder
        // they work in is removed.
        EditorSession session(doc, storeDir + "/editor");
        session.setLab(lab, headless);
        session.setSliceLab(labProgram, dataDir);
        EditorApp app(session);
        if (headless) {
            engine::ScriptSessionOptions s;
            s.dataDir = storeDir;
            s.scriptPath = script;
            s.screenshot = screenshot;
            s.freshRandom = false;
            EditorExtensions ext(session);
            code = engine::runScriptSession(app, s, &ext, std::cin, std::cout, std::cerr);
        } else {
            code = runWindow(session, app, storeDir, frames, keys,
                             shotDir.empty() ? storeDir + "/screenshots" : shotDir);
        }
    }
    // Set only for a folder made above; one named with --data-dir is kept. A failed removal does
    // not change the exit code.
    if (!tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
    }
    return code;
}

}  // namespace levels
