#include "engine/platform/ScriptSession.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/AudioEngine.h"
#include "engine/base/NumberText.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/io/DataDir.h"
#include "engine/io/FileUtils.h"
#include "engine/io/InstanceLock.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/ProtectedFiles.h"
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
    SessionTarget(HeadlessLoop& loop, ReplayPlayer& replay, ScriptExtensions* extensions,
                  ReplayRecorder* recorder)
        : m_loop(loop), m_replay(replay), m_extensions(extensions), m_recorder(recorder) {}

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
    // Recorded as they take effect (a second `background` changes nothing), so a replay
    // pauses and resumes the game where this run did.
    void enterBackground() override {
        if (m_loop.inBackground()) return;
        m_loop.enterBackground();
        if (m_recorder) m_recorder->recordLifecycle(Director::getInstance()->getTotalFrames(), true);
    }
    void enterForeground() override {
        if (!m_loop.inBackground()) return;
        m_loop.enterForeground();
        if (m_recorder) m_recorder->recordLifecycle(Director::getInstance()->getTotalFrames(), false);
    }
    bool screenshot(const std::string& path, std::string* error) override {
        std::string why;
        if (saveScreenshot(path, why)) return true;
        if (error) *error = why;
        return false;
    }

private:
    HeadlessLoop& m_loop;
    ReplayPlayer& m_replay;
    ScriptExtensions* m_extensions;
    ReplayRecorder* m_recorder;
};

// Reads a store-init document event by event: the top level must be an object whose values
// are 32-bit integers, and the first thing that is not stops the reading. Nothing nested is
// ever built (a value nested 100,000 deep is refused at its first bracket), and keys go
// into a plain list, so a file of a million keys costs its size and no more.
class StoreInitReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit StoreInitReader(StoreInitValues& out) : m_out(out) {}
    // Empty until something is refused; parseStoreInit reads the reason from here.
    std::string error;

    bool null() override { return value("null"); }
    bool boolean(bool v) override { return value(v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override {
        if (v < INT_MIN || v > INT_MAX) return value(std::to_string(v));
        return integer(static_cast<int>(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(INT_MAX)) return value(std::to_string(v));
        return integer(static_cast<int>(v));
    }
    bool number_float(number_float_t /*val*/, const string_t& text) override {
        return value(excerptForMessage(text));
    }
    bool string(string_t& v) override { return value(quoted(v)); }
    bool binary(binary_t& /*val*/) override { return value("binary data"); }
    bool start_object(std::size_t /*elements*/) override {
        if (m_depth++ == 0) return true;
        return value("an object");
    }
    bool key(string_t& k) override {
        if (k.empty()) return fail("an empty key");
        m_key = std::move(k);
        return true;
    }
    bool end_object() override {
        --m_depth;
        return true;
    }
    bool start_array(std::size_t /*elements*/) override { return value("an array"); }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& /*last_token*/,
                     const nlohmann::json::exception& /*ex*/) override {
        if (error.empty()) error = "not valid JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

private:
    // Built by appending: GCC 12 at -O3 warns (wrongly) about '"' + string + '"'.
    static std::string quoted(const std::string& text) {
        std::string out(1, '"');
        out += excerptForMessage(text);
        out += '"';
        return out;
    }
    // The false goes back through the handler to the parser, which stops there.
    bool fail(const std::string& why) {
        error = why;
        return false;
    }
    // A value that is not an integer: at the top level the document is no object; inside
    // the object it names its key.
    bool value(const std::string& shown) {
        if (m_depth == 0) return fail("expected a JSON object of integer keys, like {\"Mode1_Level\": 21}");
        return fail("key " + quoted(m_key) + " is " + shown + ", not a 32-bit integer");
    }
    bool integer(int v) {
        // A bare 5 as the whole document passes the range check but has no key, so it gets the
        // top-level message.
        if (m_depth == 0) return value(std::to_string(v));
        m_out.emplace_back(std::move(m_key), v);
        return true;
    }

    StoreInitValues& m_out;
    // The last key read, waiting for its value; integer() moves it into the list.
    std::string m_key;
    // 0 outside the top-level object, 1 inside it.
    int m_depth = 0;
};

}  // namespace

bool readStoreInit(const std::string& path, StoreInitValues& values, std::string* error) {
    values.clear();
    // Puts the flag and the path before the reason, and leaves the list empty on failure.
    auto fail = [&](const std::string& why) {
        if (error) *error = "--store-init " + path + ": " + why;
        values.clear();
        return false;
    };
    std::string why;
    auto text = FileUtils::readWholeFile(path, &why);
    if (!text) return fail("cannot open (" + why + ")");
    if (!parseStoreInit(*text, values, &why)) return fail(why);
    return true;
}

bool parseStoreInit(std::string_view text, StoreInitValues& values, std::string* error) {
    values.clear();
    StoreInitReader reader(values);
    // The true makes text after the closing brace an error; the false makes comments in the JSON
    // one too.
    bool ok = nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true, false);
    if (ok && reader.error.empty()) return true;
    if (error) *error = reader.error.empty() ? std::string("not valid JSON") : reader.error;
    values.clear();
    return false;
}

// The store must already be open. All values are set first and flushed once, in list order, so a
// repeated key ends with its last value.
bool writeStoreInit(const StoreInitValues& values, std::string* error) {
    KeyValueStore& store = KeyValueStore::getInstance();
    for (const auto& [key, value] : values) store.setIntegerForKey(key, value);
    std::string why;
    if (store.flush(&why)) return true;
    if (error) *error = "--store-init: the store could not be written (" + why + ")";
    return false;
}

bool applyStoreInit(const std::string& path, std::string* error) {
    StoreInitValues values;
    // A file that is refused never reaches the store.
    return readStoreInit(path, values, error) && writeStoreInit(values, error);
}

std::string readOnlyStoreLine(const std::string& dataDir, const std::string& why) {
    return why + " in the data directory '" + dataDir +
           "': playing from the saved progress, but nothing of this run will be saved";
}

int runScriptSession(Application& app, const ScriptSessionOptions& options, ScriptExtensions* extensions,
                     std::istream& stdinScript, std::ostream& out, std::ostream& err) {
    auto failWith = [&](int code, const std::string& message) {
        err << "zindlemark: " << oneLine(message) << "\n";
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
        std::string why;
        if (!FileUtils::openInputFile(options.scriptPath, scriptFile, why))
            return failWith(2, "--script " + options.scriptPath + ": " + why);
        script = &scriptFile;
    }
    StoreInitValues storeInit;
    if (!options.storeInit.empty()) {
        std::string why;
        if (!readStoreInit(options.storeInit, storeInit, &why)) return failWith(2, why);
    }

    // No output may land on an input of the run or on the store.
    const std::string dataDir = resolveDataDir(options.dataDir);
    ProtectedFiles inputs;
    if (!options.scriptText) inputs.add(options.scriptPath, "the --script file");
    inputs.add(options.replay, "the --replay file");
    inputs.add(options.storeInit, "the --store-init file");
    inputs.addStore(dataDir + "/" + KeyValueStore::kFileName);
    // A file renamed over the lock would let a second game take a lock of its own.
    inputs.add(dataDir + "/" + InstanceLock::kFileName, "the data directory's lock");
    for (const auto& [flag, path] : {std::pair<const char*, const std::string&>{"--record", options.record},
                                     {"--screenshot", options.screenshot}}) {
        std::string clash = inputs.conflict(path);
        if (!clash.empty())
            return failWith(2, std::string(flag) + " " + path + ": " + clash + "; write elsewhere");
    }

    Director::reset();
    // Nothing looks at a headless frame: screenshots make their own walk of the scene.
    Director::getInstance()->setFrameDrawing(options.drawEveryFrame);
    if (options.freshRandom) restoreUnseededRandom();

    // One game per data directory: a second one would write its launch-time view of the
    // progress over the first one's.
    InstanceLock instanceLock;
    if (instanceLock.acquire(dataDir) == InstanceLock::Outcome::HeldByOther)
        return failWith(2, InstanceLock::busyLine(dataDir));
    KeyValueStore& store = KeyValueStore::getInstance();
    std::string storeWhy;
    if (!store.open(dataDir, &storeWhy)) {
        if (!store.isReadOnly()) {
            store.close();
            return failWith(1, "cannot open the store in '" + dataDir + "': " + storeWhy);
        }
        // The progress is read and the game plays; said once, here.
        err << "zindlemark: " << oneLine(readOnlyStoreLine(dataDir, storeWhy)) << "\n";
        err.flush();
    }
    auto closeStore = [&] { store.close(); };
    if (!storeInit.empty()) {
        std::string why;
        if (!writeStoreInit(storeInit, &why)) {
            store.abandon();
            return failWith(1, why);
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
            return failWith(1, "--record: " + why);
        }
    }
    // A recording that cannot be finished is a failed run, whatever else happened; one line.
    auto stopRecorder = [&](int code) {
        std::string why;
        if (!recorder.stop(&why) && code == 0) return failWith(1, "--record: " + why);
        return code;
    };

    SessionContext context;
    context.dataDir = dataDir;
    context.replay = options.replay.empty() ? nullptr : &recording;
    context.replayPath = options.replay;
    context.recorder = recorder.isRecording() ? &recorder : nullptr;
    context.replayAnyFiles = options.replayAnyFiles;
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
        stopRecorder(1);
        teardown();
        return failWith(1, "the game refused to start");
    }
    markLaunchPhase("launched");

    ReplayPlayer replay(recording, [extensions](int code, int value) {
        if (extensions) extensions->replayNativeCall(code, value);
    });
    // A replay gives the recording's background and foreground back to the loop; going
    // through the target records them again when this run records too.
    SessionTarget target(loop, replay, extensions, recorder.isRecording() ? &recorder : nullptr);
    replay.setLifecycleHandler([&target](bool background) {
        if (background)
            target.enterBackground();
        else
            target.enterForeground();
    });
    ScriptRunner runner(target, out);
    runner.setProtectedFiles(&inputs);
    if (extensions) extensions->registerCommands(runner);

    int code = 0;
    if (script) {
        code = runner.run(*script, err);
    } else {
        if (options.frames < 0 && !replay.empty()) {
            // To the frame after the recording's last line: a trip to the background in it
            // makes a step that advances no frame, so the steps are not counted.
            const uint64_t until = replay.lastFrame() + 1;
            const uint64_t most = until + recording.nativeCalls.size() + 1;
            for (uint64_t step = 0;
                 step < most && Director::getInstance()->getTotalFrames() < until && !target.stop(); ++step)
                target.advanceFrames(1);
        } else {
            target.advanceFrames(options.frames >= 0 ? static_cast<uint64_t>(options.frames) : 1);
        }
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
        if (!target.screenshot(options.screenshot, &why)) code = failWith(1, "--screenshot: " + why);
    }
    code = stopRecorder(code);
    teardown();
    return code;
}

ScriptSessionResult runScriptSessionCaptured(Application& app, const ScriptSessionOptions& options,
                                             ScriptExtensions* extensions) {
    std::ostringstream out, err;
    std::istringstream noInput;
    ScriptSessionOptions o = options;
    // Without this the empty stream would be run as a script and options.frames would be ignored.
    if (!o.scriptText && o.scriptPath == "-") o.scriptPath.clear();
    ScriptSessionResult r;
    r.exitCode = runScriptSession(app, o, extensions, noInput, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace engine
