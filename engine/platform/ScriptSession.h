// ScriptSession: one whole headless run of an application, as `zindlemark --headless`
// makes it and as tests make it in-process: the store opened in the data directory and
// seeded from --store-init, the recording audio backend counting director frames, the
// launch, then a script (or a number of frames), recorded input fed back at its frames,
// a final screenshot, and everything torn down again.
//
// Exit codes: 0 done, 1 the engine or the game failed, 2 bad input (a bad script line,
// store-init file or recording); the message goes to err as one line.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Application;
class ScriptRunner;
class ReplayRecorder;
struct Recording;

// What a session hands the game before the launch.
struct SessionContext {
    std::string dataDir;                 // resolved: where the store lives
    const Recording* replay = nullptr;   // the recording fed back, or null
    std::string replayPath;              // its file, for messages
    ReplayRecorder* recorder = nullptr;  // the recording being written, or null
    bool replayAnyFiles = false;         // replay even on other files than the recording's
};

// Why a run cannot go on: the game quit (exit code 0, the message is a note), or it no
// longer matches the recording it replays (exit code 2).
struct SessionStop {
    int exitCode = 0;
    std::string message;
};

// The game's part of a session: its scripted services and its script commands.
class ScriptExtensions {
public:
    virtual ~ScriptExtensions() = default;
    // Before the launch: install what the game scripts (its host backend). A non-empty
    // return is a one-line error, and the run ends with exit code 2 before the launch.
    virtual std::string beforeLaunch(const SessionContext& context) {
        (void)context;
        return {};
    }
    // Register the game's commands (`dump board`, `dump host`, `host`, `native`), which
    // replace the runner's placeholders.
    virtual void registerCommands(ScriptRunner& runner) { (void)runner; }
    // A native call of the recording, fed back before the step of its frame.
    virtual void replayNativeCall(int code, int value) {
        (void)code;
        (void)value;
    }
    // Set once the run cannot go on; checked after every frame.
    virtual std::optional<SessionStop> stopped() const { return std::nullopt; }
    // After the run, while the last scene still exists.
    virtual void afterRun() {}
};

struct ScriptSessionOptions {
    std::string dataDir;                    // "" = resolveDataDir()'s choice (the environment's)
    std::string storeInit;                  // JSON object of integer keys written before the launch
    std::string scriptPath;                 // "-" = the input stream given to run; "" = no script
    std::optional<std::string> scriptText;  // in-process: the script itself (wins over scriptPath)
    long frames = -1;                       // without a script: frames to run (-1: 1, or to the replay's end)
    std::string screenshot;                 // PNG of the last frame, written after the run
    std::string replay;                     // recorded input fed back at its frames
    std::string record;                     // every dispatched input event written here
    bool replayAnyFiles = false;            // --replay-any-files: the replay's files may differ
    // Puts lrand48 back to the state an unseeded process starts in, so that in-process
    // sessions draw as a fresh program would.
    bool freshRandom = true;
    // Draw every frame into the null renderer, as before frames were drawn only on demand
    // (screenshots walk the scene themselves). Off, the run is the same and much faster;
    // on, it is there for the check that says so.
    bool drawEveryFrame = false;
};

// Runs the session; stdinScript is what `--script -` reads.
int runScriptSession(Application& app, const ScriptSessionOptions& options, ScriptExtensions* extensions,
                     std::istream& stdinScript, std::ostream& out, std::ostream& err);

struct ScriptSessionResult {
    int exitCode = 0;
    std::string out;  // dumps written to stdout
    std::string err;  // error lines
};
// In-process convenience: options.scriptText is the script; output is captured.
ScriptSessionResult runScriptSessionCaptured(Application& app, const ScriptSessionOptions& options,
                                             ScriptExtensions* extensions = nullptr);

// The keys and values of a store-init file, in the file's order (a repeated key: the last
// one counts, as it is written last).
using StoreInitValues = std::vector<std::pair<std::string, int>>;
// Reads and checks a store-init file: a JSON object whose values are 32-bit integers. On
// failure false and *error names the file and what is wrong (bad input: exit 2).
bool readStoreInit(const std::string& path, StoreInitValues& values, std::string* error);
// The same for the text itself; *error is what is wrong, without the file's name.
bool parseStoreInit(std::string_view text, StoreInitValues& values, std::string* error);
// Writes the values into the engine's store and flushes; false with one line when the
// store cannot take them (an engine failure: exit 1).
bool writeStoreInit(const StoreInitValues& values, std::string* error);
// Both, for callers that need no difference.
bool applyStoreInit(const std::string& path, std::string* error);

// What the window and the headless run say, once, when the store in dataDir opened but
// cannot be written (why is the store's reason): the game plays from the saved progress.
std::string readOnlyStoreLine(const std::string& dataDir, const std::string& why);

}  // namespace engine
