#include "engine/platform/ScriptSession.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/io/DataDir.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/platform/LaunchTrace.h"
#include "engine/platform/ReplayFile.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/render/Screenshot.h"

namespace engine {
namespace {

class SessionTarget : public ScriptTarget {
public:
    SessionTarget(HeadlessLoop& loop, ReplayPlayer& replay, ScriptExtensions* extensions)
        : m_loop(loop), m_replay(replay), m_extensions(extensions) {}

    void advanceFrames(uint64_t n) override {
        Director* d = Director::getInstance();
        for (uint64_t i = 0; i < n && !stop(); ++i) {
            m_replay.feed(*d);
            m_loop.frames(1);
            if (m_loop.framesRun() == 1) markLaunchPhase("first-frame");
        }
    }
    // A quit game makes no more frames, but the script's dumps still show where it ended.
    bool stopRequested() const override {
        auto s = stop();
        return s && s->exitCode != 0;
    }
    std::optional<SessionStop> stop() const { return m_extensions ? m_extensions->stopped() : std::nullopt; }
    void enterBackground() override { m_loop.enterBackground(); }
    void enterForeground() override { m_loop.enterForeground(); }
    bool screenshot(const std::string& path, std::string* error) override {
        std::string why;
        if (saveScreenshot(path, why)) return true;
        if (error) *error = "screenshot " + path + ": " + why;
        return false;
    }

private:
    HeadlessLoop& m_loop;
    ReplayPlayer& m_replay;
    ScriptExtensions* m_extensions;
};

// Puts the generator where glibc starts an unseeded process (the state srand48 never
// touched), so an in-process session draws the numbers a fresh program draws.
void restoreUnseededRandom() {
    unsigned short state[3] = {0x330E, 0xABCD, 0x1234};
    seed48(state);
}

}  // namespace

bool applyStoreInit(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "--store-init " + path + ": " + why;
        return false;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::string("cannot open (") + std::strerror(errno) + ")");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object()) return fail("expected a JSON object of integer keys, like {\"Mode1_Level\": 21}");
    // Check every value before writing any, so a bad file leaves the store as it was.
    for (const auto& [key, value] : j.items()) {
        bool fits =
            value.is_number_integer() &&
            (value.is_number_unsigned() ? value.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                        : value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX);
        if (!fits) return fail("key \"" + key + "\" is " + value.dump() + ", not a 32-bit integer");
        if (key.empty()) return fail("an empty key");
    }
    KeyValueStore& store = KeyValueStore::getInstance();
    for (const auto& [key, value] : j.items()) store.setIntegerForKey(key, value.get<int>());
    if (!store.flush()) return fail("the store could not be written");
    return true;
}

int runScriptSession(Application& app, const ScriptSessionOptions& options, ScriptExtensions* extensions,
                     std::istream& stdinScript, std::ostream& out, std::ostream& err) {
    auto failWith = [&](int code, const std::string& message) {
        err << "zindlemark: " << message << "\n";
        err.flush();
        return code;
    };

    // Everything that reads input first, so that bad input changes nothing.
    Recording recording;
    if (!options.replay.empty()) {
        std::string why;
        if (!loadRecording(options.replay, recording, &why)) return failWith(2, "--replay " + why);
    }
    std::ifstream scriptFile;
    std::istringstream scriptString;
    std::istream* script = nullptr;
    if (options.scriptText) {
        scriptString.str(*options.scriptText);
        script = &scriptString;
    } else if (options.scriptPath == "-") {
        script = &stdinScript;
    } else if (!options.scriptPath.empty()) {
        scriptFile.open(options.scriptPath);
        if (!scriptFile)
            return failWith(
                2, "--script " + options.scriptPath + ": cannot open (" + std::strerror(errno) + ")");
        script = &scriptFile;
    }

    Director::reset();
    // Nothing looks at a headless frame: screenshots make their own walk of the scene.
    Director::getInstance()->setFrameDrawing(options.drawEveryFrame);
    if (options.freshRandom) restoreUnseededRandom();

    KeyValueStore& store = KeyValueStore::getInstance();
    std::string dataDir = resolveDataDir(options.dataDir);
    if (!store.open(dataDir)) {
        store.close();
        return failWith(1, "cannot open the store in '" + dataDir + "' (see the line above)");
    }
    auto closeStore = [&] { store.close(); };
    if (!options.storeInit.empty()) {
        std::string why;
        if (!applyStoreInit(options.storeInit, &why)) {
            closeStore();
            return failWith(2, why);
        }
    }

    AudioEngine::installHeadless();
    AudioEngine::setFrameSource([] { return Director::getInstance()->getTotalFrames(); });
    auto teardown = [&] {
        if (extensions) extensions->afterRun();
        Director::reset();
        AudioEngine::setFrameSource(nullptr);
        closeStore();
    };

    ReplayRecorder recorder;
    if (!options.record.empty()) {
        std::string why;
        if (!recorder.start(options.record, &why)) {
            teardown();
            return failWith(1, "--record " + why);
        }
    }

    SessionContext context;
    context.dataDir = dataDir;
    context.replay = options.replay.empty() ? nullptr : &recording;
    context.replayPath = options.replay;
    context.recorder = recorder.isRecording() ? &recorder : nullptr;
    if (extensions) {
        std::string why = extensions->beforeLaunch(context);
        if (!why.empty()) {
            recorder.stop();
            teardown();
            return failWith(2, why);
        }
    }
    HeadlessLoop loop(app);
    if (!loop.launch()) {
        recorder.stop();
        teardown();
        return failWith(1, "the game refused to start");
    }
    markLaunchPhase("launched");

    ReplayPlayer replay(recording, [extensions](int code, int value) {
        if (extensions) extensions->replayNativeCall(code, value);
    });
    SessionTarget target(loop, replay, extensions);
    ScriptRunner runner(target, out);
    if (extensions) extensions->registerCommands(runner);

    int code = 0;
    if (script) {
        code = runner.run(*script, err);
    } else {
        uint64_t n = 1;
        if (options.frames >= 0)
            n = static_cast<uint64_t>(options.frames);
        else if (!replay.empty())
            n = replay.lastFrame() + 1;
        target.advanceFrames(n);
    }
    if (auto stop = target.stop(); stop && code == 0) {
        if (stop->exitCode == 0)
            err << "zindlemark: note: " << stop->message << "\n";
        else
            code = failWith(stop->exitCode, stop->message);
    }
    if (code == 0 && !replay.finished() && !target.stop())
        err << "zindlemark: note: the run ended at frame " << Director::getInstance()->getTotalFrames()
            << ", before the recording's last event (frame " << replay.lastFrame() << ")\n";
    if (code == 0 && !options.screenshot.empty()) {
        std::string why;
        if (!target.screenshot(options.screenshot, &why)) code = failWith(1, why);
    }
    recorder.stop();
    teardown();
    return code;
}

ScriptSessionResult runScriptSessionCaptured(Application& app, const ScriptSessionOptions& options,
                                             ScriptExtensions* extensions) {
    std::ostringstream out, err;
    std::istringstream noInput;
    ScriptSessionOptions o = options;
    if (!o.scriptText && o.scriptPath == "-") o.scriptPath.clear();
    ScriptSessionResult r;
    r.exitCode = runScriptSession(app, o, extensions, noInput, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace engine
