/*
 * Runs an automation script by turning each line into a call of a handler found by name in one
 * table. A line loses its comment, is split into words and matched against two-word names, then
 * one-word names; the remaining words travel to the handler in a ScriptCall. Handlers check their
 * arguments before acting, then queue input on the Director, drive the ScriptTarget or write text.
 * Queued input reaches the game only when frames advance, so the order of queueing and advancing
 * matters. The first result that is not Ok ends the run and decides its exit code.
 */
#include "engine/platform/ScriptRunner.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/base/NumberText.h"
#include "engine/io/OutputFile.h"
#include "engine/platform/RunLimits.h"

namespace engine {
namespace {

constexpr long long kMaxFrames = kMaxRunFrames;
// The longest `wait` or `drag`: the frame cap in seconds.
constexpr double kMaxSeconds = static_cast<double>(kMaxFrames) / 60.0;

// Splits on runs of whitespace, so no word is ever empty and a blank line gives an empty list.
// There is no quoting: a file name with a space in it arrives as two arguments and fails the count
// check.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// "16666666.67" rather than "16666666.666667": a range in a message needs no more.
std::string rangeText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

}  // namespace

// Rounds up so that a wait is never cut short by a visible part of a frame: 0.51 s is 30.6 frames
// and makes 31.
uint64_t framesForSeconds(double seconds) {
    // The small slack keeps 0.5 s at 30 frames although 0.5 * 60 is not exact in binary.
    double f = std::ceil(seconds * 60.0 - 1e-9);
    // Zero seconds gives ceil(-1e-9), a negative zero, and a negative time stays below zero. Both
    // become 0 here, since converting a negative double to an unsigned type is undefined.
    return f <= 0.0 ? 0 : static_cast<uint64_t>(f);
}

// --- ScriptCall ------------------------------------------------------------------------------

bool ScriptCall::expectCount(size_t min, size_t max, const char* usage) {
    // Handlers call this before any reader, because the readers index the arguments with at(),
    // which throws when the word is not there. `tap 5` leaves "'tap' takes 2 arguments, got 1
    // (usage: tap X Y)" for error() to hand back.
    if (m_args.size() >= min && m_args.size() <= max) return true;
    m_error = "'" + m_command + "' takes " +
              (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
              (max == 1 ? " argument" : " arguments") + ", got " + std::to_string(m_args.size()) +
              " (usage: " + usage + ")";
    return false;
}

// Tells a number outside the range from text that is no whole number, so the message can name
// either the limits or the expected form. The message waits in m_error until the handler returns
// error().
bool ScriptCall::integer(size_t i, const char* what, long long min, long long max, long long& out) {
    const std::string& s = m_args.at(i);
    switch (parseDecimalInteger(s, min, max, out)) {
        case NumberStatus::Ok:
            return true;
        case NumberStatus::OutOfRange:
            m_error = "bad number '" + excerptForMessage(s) + "' for " + what + " (" + std::to_string(min) +
                      " to " + std::to_string(max) + ")";
            return false;
        case NumberStatus::NotANumber:
            break;
    }
    m_error = "bad number '" + excerptForMessage(s) + "' for " + what + " (a whole number)";
    return false;
}

// The bounds given to integer() make the narrowing cast lossless; on failure out keeps the value
// the caller gave it.
bool ScriptCall::int32(size_t i, const char* what, int& out) {
    long long v = 0;
    if (!integer(i, what, INT32_MIN, INT32_MAX, v)) return false;
    out = static_cast<int>(v);
    return true;
}

bool ScriptCall::number(size_t i, const char* what, double min, double max, double& out) {
    const std::string& s = m_args.at(i);
    double v = 0;
    NumberStatus st = parseDecimalReal(s, std::max(std::fabs(min), std::fabs(max)), v);
    // The limit given to the parser is a magnitude, the larger of |min| and |max|, so it cannot
    // enforce a lopsided range. For `wait -1` the range is 0 to 16666666.67: -1 is within the
    // magnitude but below min, and this line turns it into OutOfRange so that the message shows
    // the range.
    if (st == NumberStatus::Ok && (v < min || v > max)) st = NumberStatus::OutOfRange;
    if (st == NumberStatus::Ok) {
        out = v;
        return true;
    }
    m_error = "bad number '" + excerptForMessage(s) + "' for " + what +
              (st == NumberStatus::OutOfRange ? " (" + rangeText(min) + " to " + rangeText(max) + ")"
                                              : std::string());
    return false;
}

bool ScriptCall::coordinate(size_t i, const char* what, double& out) {
    return number(i, what, -kMaxCoordinate, kMaxCoordinate, out);
}

// --- ScriptRunner ----------------------------------------------------------------------------

ScriptRunner::ScriptRunner(ScriptTarget& target, std::ostream& out) : m_target(target), m_out(out) {
    // The built-ins go in first, so whatever the game registers later under the same name takes
    // their place.
    registerBuiltins();
}

void ScriptRunner::registerCommand(const std::string& name, Handler handler) {
    m_commands[name] = std::move(handler);
}

void ScriptRunner::registerDump(const std::string& kind, std::function<DumpJson()> produce) {
    std::string usage = "dump " + kind + " [FILE]";
    // The usage text is captured by value because the handler outlives this function. produce runs
    // when the line does, not at registration, so the dump shows the state at that point of the
    // script.
    registerCommand("dump " + kind, [produce = std::move(produce), usage](ScriptCall& c) {
        if (!c.expectCount(0, 1, usage.c_str())) return c.error();
        return c.runner().write(dumpText(produce()), c.size() ? c.arg(0) : std::string());
    });
}

ScriptResult ScriptRunner::checkOutput(const std::string& file) const {
    // With no protected list set, every file is allowed.
    std::string clash = m_protected ? m_protected->conflict(file) : std::string();
    if (clash.empty()) return ScriptResult::ok();
    return ScriptResult::scriptError(clash + "; write elsewhere");
}

// The two failures differ in exit code: a protected file is a mistake in the script (2), a write
// that fails is a run error (1). The protection check comes before the file is touched. Output to
// the stream is flushed at once so that whoever is driving the script sees it before sending the
// next line.
ScriptResult ScriptRunner::write(const std::string& text, const std::string& file) {
    if (file.empty()) {
        m_out << text;
        m_out.flush();
        return ScriptResult::ok();
    }
    if (ScriptResult r = checkOutput(file); r.status != ScriptResult::Status::Ok) return r;
    std::string why;
    if (!writeWholeFile(file, text, why)) return ScriptResult::runError(why);
    return ScriptResult::ok();
}

// Queues the event and advances nothing; the caller decides when frames pass. Keys and controls
// come through here too, with their index as the id and 0, 0 as the position. The result is Ok in
// every case, so handlers may return it directly. Coordinates narrow to float, which near the
// 1,000,000 limit still resolves 1/16 of a unit.
ScriptResult ScriptRunner::touch(InputType type, int id, double x, double y) {
    Director::getInstance()->queueInput({type, id, {static_cast<float>(x), static_cast<float>(y)}});
    return ScriptResult::ok();
}

// Several handlers capture this, so they must not outlive the runner or be carried to another one.
// In the argument checks the count comes first in each || chain, which keeps the readers from
// indexing a missing word.
void ScriptRunner::registerBuiltins() {
    registerCommand("wait", [](ScriptCall& c) {
        double s = 0;
        if (!c.expectCount(1, 1, "wait SECONDS") || !c.number(0, "SECONDS", 0.0, kMaxSeconds, s))
            return c.error();
        c.runner().target().advanceFrames(framesForSeconds(s));
        return ScriptResult::ok();
    });
    registerCommand("frames", [](ScriptCall& c) {
        long long n = 0;
        if (!c.expectCount(1, 1, "frames N") || !c.integer(0, "N", 0, kMaxFrames, n)) return c.error();
        c.runner().target().advanceFrames(static_cast<uint64_t>(n));
        return ScriptResult::ok();
    });
    // Makes no frame of its own, so several touch lines in a row can put different fingers into
    // the same frame. A later `frames` or `wait` lets the game see them.
    registerCommand("touch", [this](ScriptCall& c) {
        if (!c.expectCount(4, 4, "touch down|move|up|cancel ID X Y")) return c.error();
        static const struct {
            const char* name;
            InputType type;
        } kPhases[] = {{"down", InputType::TouchDown},
                       {"move", InputType::TouchMove},
                       {"up", InputType::TouchUp},
                       {"cancel", InputType::TouchCancel}};
        const InputType* type = nullptr;
        for (const auto& p : kPhases)
            if (c.arg(0) == p.name) type = &p.type;
        if (!type)
            return ScriptResult::scriptError("unknown touch phase '" + c.arg(0) +
                                             "' (down, move, up, cancel)");
        int id = 0;
        double x = 0, y = 0;
        if (!c.int32(1, "ID", id) || !c.coordinate(2, "X", x) || !c.coordinate(3, "Y", y)) return c.error();
        return touch(*type, id, x, y);
    });
    registerCommand("tap", [this](ScriptCall& c) {
        double x = 0, y = 0;
        if (!c.expectCount(2, 2, "tap X Y") || !c.coordinate(0, "X", x) || !c.coordinate(1, "Y", y))
            return c.error();
        // The same frames as the test fixture's tap: a button sees a held finger first.
        touch(InputType::TouchDown, 0, x, y);
        // The tap takes three frames in all, using touch id 0: two with the finger held and one
        // after the lift, so that a dump on the next line already sees the result.
        m_target.advanceFrames(2);
        touch(InputType::TouchUp, 0, x, y);
        m_target.advanceFrames(1);
        return ScriptResult::ok();
    });
    // All five arguments are read before the first event is queued, so a bad one cannot leave a
    // finger down.
    registerCommand("drag", [this](ScriptCall& c) {
        double v[5] = {};
        static const char* const kNames[5] = {"X1", "Y1", "X2", "Y2", "SECONDS"};
        if (!c.expectCount(5, 5, "drag X1 Y1 X2 Y2 SECONDS")) return c.error();
        for (size_t i = 0; i < 4; ++i)
            if (!c.coordinate(i, kNames[i], v[i])) return c.error();
        if (!c.number(4, kNames[4], 0.0, kMaxSeconds, v[4])) return c.error();
        uint64_t n = framesForSeconds(v[4]);
        touch(InputType::TouchDown, 0, v[0], v[1]);
        m_target.advanceFrames(1);
        // One move per frame along a straight line, starting at 1 because the press already stands
        // at the first point. `drag 100 200 400 200 0.05` gives n = 3 and moves to x = 200, 300
        // and 400, five frames in all with the press and the lift. With 0 seconds n is 0: the loop
        // and its division are skipped, and the lift alone lands on the second point.
        for (uint64_t i = 1; i <= n; ++i) {
            double t = static_cast<double>(i) / static_cast<double>(n);
            touch(InputType::TouchMove, 0, v[0] + (v[2] - v[0]) * t, v[1] + (v[3] - v[1]) * t);
            m_target.advanceFrames(1);
        }
        touch(InputType::TouchUp, 0, v[2], v[3]);
        m_target.advanceFrames(1);
        return ScriptResult::ok();
    });
    registerCommand("key", [this](ScriptCall& c) {
        // `key NAME` presses and lets go (both at the next frame); `key hold NAME` keeps a
        // digital control down until `key release NAME`. `key pause` is what a gamepad
        // pulled out sends.
        if (!c.expectCount(1, 2, "key [hold|release] back|menu|pause|up|down|left|right|enter|blade"))
            return c.error();
        const bool two = c.size() == 2;
        if (two && c.arg(0) != "hold" && c.arg(0) != "release")
            return ScriptResult::scriptError("unknown key form '" + c.arg(0) + "' (hold or release)");
        const std::string& name = c.arg(two ? 1 : 0);
        // back, menu and pause have no held form. `key hold back` passes these two tests, finds no
        // match among the names below and ends as an unknown key, with a message listing only the
        // controls that can be held.
        if (!two && (name == "back" || name == "menu"))
            return touch(name == "back" ? InputType::KeyBack : InputType::KeyMenu, 0, 0, 0);
        if (!two && name == "pause") return touch(InputType::Pause, 0, 0, 0);
        // The position in this list is the id sent, so the order must follow the NavKey numbering:
        // `key left` sends 2. When kNavKeyCount grows, a name must be added here, or the last
        // entry is null and the comparison below is undefined.
        static const char* const kNav[kNavKeyCount] = {"up", "down", "left", "right", "enter", "blade"};
        for (int k = 0; k < kNavKeyCount; ++k) {
            if (name != kNav[k]) continue;
            if (two) return touch(c.arg(0) == "hold" ? InputType::KeyNav : InputType::KeyNavRelease, k, 0, 0);
            touch(InputType::KeyNav, k, 0, 0);
            return touch(InputType::KeyNavRelease, k, 0, 0);
        }
        return ScriptResult::scriptError("unknown key '" + name + "' (" +
                                         (two ? "up, down, left, right, enter or blade"
                                              : "back, menu, pause, up, down, left, right, enter or blade") +
                                         ")");
    });
    registerCommand("controls", [this](ScriptCall& c) {
        // Which hands play from the next frame on, for the prompts the screens show.
        if (!c.expectCount(1, 1, "controls touch|keys|pad")) return c.error();
        // As with the key names, the index is what gets sent, so the order and the count must
        // match the engine's controls values.
        static const char* const kHands[kControlsCount] = {"touch", "keys", "pad"};
        for (int k = 0; k < kControlsCount; ++k)
            if (c.arg(0) == kHands[k]) return touch(InputType::Controls, k, 0, 0);
        return ScriptResult::scriptError("unknown controls '" + c.arg(0) + "' (touch, keys or pad)");
    });
    registerCommand("background", [](ScriptCall& c) {
        if (!c.expectCount(0, 0, "background")) return c.error();
        c.runner().target().enterBackground();
        return ScriptResult::ok();
    });
    registerCommand("foreground", [](ScriptCall& c) {
        if (!c.expectCount(0, 0, "foreground")) return c.error();
        c.runner().target().enterForeground();
        return ScriptResult::ok();
    });
    registerDump("scene", [] { return dumpScene(); });
    registerDump("store", [] { return dumpStore(); });
    registerDump("audio", [] { return dumpAudio(); });
    // The game's dumps; these answer until the game registers its own.
    registerDump("board", [] { return DumpJson(nullptr); });
    registerDump("host", [] { return DumpJson::array(); });
    registerCommand("screenshot", [](ScriptCall& c) {
        if (!c.expectCount(1, 1, "screenshot FILE")) return c.error();
        // The target writes the picture itself and does not pass through write(), so the protected
        // files have to be checked here.
        if (ScriptResult r = c.runner().checkOutput(c.arg(0)); r.status != ScriptResult::Status::Ok) return r;
        std::string why;
        if (!c.runner().target().screenshot(c.arg(0), &why)) return ScriptResult::runError(why);
        return ScriptResult::ok();
    });
    registerCommand("seed", [](ScriptCall& c) {
        long long n = 0;
        // The limits are those of long, so the cast below loses nothing on a platform with a
        // narrower long.
        if (!c.expectCount(1, 1, "seed N") || !c.integer(0, "N", LONG_MIN, LONG_MAX, n)) return c.error();
        srand48(static_cast<long>(n));
        return ScriptResult::ok();
    });
    registerCommand("quit", [](ScriptCall& c) {
        if (!c.expectCount(0, 0, "quit")) return c.error();
        return ScriptResult::quit();
    });
    registerCommand("host", [this](ScriptCall& c) {
        int value = 0;
        if (!c.expectCount(2, 2, "host METHOD VALUE|missing")) return c.error();
        if (c.arg(1) != "missing" && !c.int32(1, "VALUE", value)) return c.error();
        // Kept as the words of the line, not as parsed numbers, and only after the checks passed.
        // The method name itself is not checked.
        m_unhandled.push_back("host " + c.arg(0) + " " + c.arg(1));
        return ScriptResult::ok();
    });
    registerCommand("native", [this](ScriptCall& c) {
        int code = 0, value = 0;
        if (!c.expectCount(2, 2, "native CODE VALUE") || !c.int32(0, "CODE", code) ||
            !c.int32(1, "VALUE", value))
            return c.error();
        m_unhandled.push_back("native " + c.arg(0) + " " + c.arg(1));
        return ScriptResult::ok();
    });
}

ScriptResult ScriptRunner::runLine(const std::string& text, int line) {
    // Without a '#', find gives npos and substr keeps the whole line. A '#' cuts even inside a
    // word, so no argument can contain one.
    std::string body = text.substr(0, text.find('#'));
    std::vector<std::string> words = splitWords(body);
    if (words.empty()) return ScriptResult::ok();
    // Two-word commands ("dump board") first, then one word.
    if (words.size() >= 2) {
        // `dump board out.json` looks up "dump board" and passes on just out.json. Trying the
        // longer name first means a two-word command wins over a one-word command with the same
        // first word.
        std::string two = words[0] + " " + words[1];
        if (auto it = m_commands.find(two); it != m_commands.end()) {
            ScriptCall call(*this, line, two, {words.begin() + 2, words.end()});
            return it->second(call);
        }
    }
    if (auto it = m_commands.find(words[0]); it != m_commands.end()) {
        ScriptCall call(*this, line, words[0], {words.begin() + 1, words.end()});
        return it->second(call);
    }
    // Reached when no registered name matched. The kinds are gathered from the table, so the
    // message includes those the game added, in the map's alphabetical order.
    if (words[0] == "dump") {
        std::string kinds;
        for (const auto& [name, handler] : m_commands)
            if (name.rfind("dump ", 0) == 0) kinds += (kinds.empty() ? "" : ", ") + name.substr(5);
        if (words.size() < 2) return ScriptResult::scriptError("'dump' needs what to dump (" + kinds + ")");
        return ScriptResult::scriptError("unknown dump '" + excerptForMessage(words[1]) + "' (" + kinds +
                                         ")");
    }
    return ScriptResult::scriptError("unknown command '" + excerptForMessage(words[0]) + "'");
}

// Each line is run before the next is read, and blank or comment lines count too, so the numbers
// in messages agree with a text editor's.
int ScriptRunner::run(std::istream& script, std::ostream& err) {
    std::string text;
    int line = 0;
    while (std::getline(script, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        ScriptResult r = runLine(text, line);
        // Asked only after an Ok line, so a failing line keeps its own message and code. The 0
        // returned here is not the final word: the session sees the stop afterwards and replaces
        // it with the stop's exit code.
        if (r.status == ScriptResult::Status::Ok && m_target.stopRequested()) return 0;
        switch (r.status) {
            case ScriptResult::Status::Ok:
                break;
            case ScriptResult::Status::Quit:
                return 0;
            case ScriptResult::Status::ScriptError:
                err << "script:" << line << ": " << oneLine(r.message) << "\n";
                err.flush();
                return 2;
            case ScriptResult::Status::RunError:
                err << "script:" << line << ": " << oneLine(r.message) << "\n";
                err.flush();
                return 1;
        }
    }
    // getline also ends the loop at a normal end of input; bad() singles out a real read failure.
    // The line that failed was never counted, hence the + 1: after four good lines the message
    // says script:5.
    if (script.bad()) {
        err << "script:" << line + 1 << ": read error\n";
        return 1;
    }
    return 0;
}

}  // namespace engine
