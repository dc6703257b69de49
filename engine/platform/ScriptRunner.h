// ScriptRunner: the automation script of headless runs. It reads a script a line at a
// time and runs each line as soon as it is read (so `--script -` works typed by hand),
// stopping at the first bad line with "script:LINE: message".
//
// The engine's own commands are built in (wait, frames, touch, tap, drag, key back,
// background, foreground, dump scene|store|audio, screenshot, seed, quit). The game adds
// its own through registerCommand: `dump board`, `dump host`, `host`, `native`. Until it
// does, placeholders keep scripts working: `dump board` writes null, `dump host` writes
// [], and `host`/`native` lines are checked and kept in unhandledCalls().
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/io/ProtectedFiles.h"
#include "engine/platform/Dump.h"

namespace engine {

// What a script drives: the frame loop and the application's life cycle.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    // Whole frames of 1/60 s (frames in the background advance nothing).
    virtual void advanceFrames(uint64_t n) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // Renders the current frame to a PNG file; false with a reason.
    virtual bool screenshot(const std::string& path, std::string* error) = 0;
    // The run cannot go on (a replay that lost its recording): the script stops after the
    // line that found out, and the session says why.
    virtual bool stopRequested() const { return false; }
};

// How a command ended. A script error (bad command or argument) exits 2; a run error
// (the engine or the game failed, a file could not be written) exits 1.
struct ScriptResult {
    enum class Status { Ok, ScriptError, RunError, Quit };
    Status status = Status::Ok;
    std::string message;

    static ScriptResult ok() { return {}; }
    static ScriptResult scriptError(std::string m) { return {Status::ScriptError, std::move(m)}; }
    static ScriptResult runError(std::string m) { return {Status::RunError, std::move(m)}; }
    static ScriptResult quit() { return {Status::Quit, {}}; }
};

class ScriptRunner;

// One line being run: its number, the words after the command's name, and checked readers
// for them. A reader that fails leaves its message in error().
class ScriptCall {
public:
    ScriptCall(ScriptRunner& runner, int line, std::string command, std::vector<std::string> args)
        : m_runner(runner), m_line(line), m_command(std::move(command)), m_args(std::move(args)) {}

    ScriptRunner& runner() { return m_runner; }
    int line() const { return m_line; }
    const std::string& command() const { return m_command; }
    const std::vector<std::string>& args() const { return m_args; }
    size_t size() const { return m_args.size(); }
    const std::string& arg(size_t i) const { return m_args[i]; }

    // usage is shown on a wrong count, e.g. "tap X Y".
    bool expectCount(size_t min, size_t max, const char* usage);
    bool integer(size_t i, const char* what, long long min, long long max, long long& out);
    bool int32(size_t i, const char* what, int& out);
    // A decimal number from min to max (no hex, "inf" or "nan").
    bool number(size_t i, const char* what, double min, double max, double& out);
    // A touch coordinate in design units (within kMaxCoordinate of the origin).
    bool coordinate(size_t i, const char* what, double& out);
    ScriptResult error() const { return ScriptResult::scriptError(m_error); }

private:
    ScriptRunner& m_runner;
    int m_line;
    std::string m_command;
    std::vector<std::string> m_args;
    std::string m_error;
};

class ScriptRunner {
public:
    using Handler = std::function<ScriptResult(ScriptCall&)>;

    // Dumps and other output go to out.
    ScriptRunner(ScriptTarget& target, std::ostream& out);

    // A command of one word ("seed") or two ("dump board"). Registering a name again
    // replaces its handler (the game replaces the placeholders this way).
    void registerCommand(const std::string& name, Handler handler);
    // `dump KIND [FILE]` writing what produce returns.
    void registerDump(const std::string& kind, std::function<DumpJson()> produce);
    bool hasCommand(const std::string& name) const { return m_commands.count(name) != 0; }

    // Runs the script to its end or to `quit`. Returns the exit code: 0, 1 (run error) or
    // 2 (script error); the message of a failure goes to err as one line.
    int run(std::istream& script, std::ostream& err);
    // Runs one line (without its newline); line is its number in messages.
    ScriptResult runLine(const std::string& text, int line);

    // Text to FILE (replaced whole, or left as it was when the write fails) when file is
    // non-empty, else to the output.
    ScriptResult write(const std::string& text, const std::string& file);
    // Files no dump or screenshot may write over (the run's inputs and the store); a line
    // naming one is a script error.
    void setProtectedFiles(const ProtectedFiles* files) { m_protected = files; }
    // The script error for an output that would land on a protected file, or Ok.
    ScriptResult checkOutput(const std::string& file) const;

    ScriptTarget& target() { return m_target; }
    std::ostream& out() { return m_out; }
    // `host` and `native` lines seen while the game had no handler for them, as written.
    const std::vector<std::string>& unhandledCalls() const { return m_unhandled; }

private:
    void registerBuiltins();
    ScriptResult touch(InputType type, int id, double x, double y);

    ScriptTarget& m_target;
    std::ostream& m_out;
    std::map<std::string, Handler> m_commands;
    std::vector<std::string> m_unhandled;
    const ProtectedFiles* m_protected = nullptr;
};

// The frames `wait SECONDS` makes: rounded up to whole frames of 1/60 s.
uint64_t framesForSeconds(double seconds);

}  // namespace engine
