/*
 * Turns the program's argument words into a DesktopOptions and writes the --help text, both from
 * one table of flags. parseOptions splits a word into a name and an optional value, finds its row
 * through findFlag and lets the row's apply store the value or return an error. Parsing stops at
 * the first error; the checks between flags wait until the last word is read, so the order of the
 * words does not matter to them. usageText walks the same table, so a new row is parsed and
 * documented at once.
 */
#include "apps/desktop/DesktopOptions.h"

#include <functional>

#include "engine/base/NumberText.h"
#include "engine/platform/RunLimits.h"

namespace zm::desktop {
namespace {

// Numbers on the command line are read as strictly as in scripts: plain decimals, the
// whole word (" 5", "0x10" and "inf" are refused, where strtol and strtod took them).
bool parseLong(const std::string& s, long min, long max, long& out) {
    long long v = 0;
    // A refused number leaves `out` alone, so the option keeps its earlier value. The bounds are
    // longs, so a number within them fits the cast below.
    if (engine::parseDecimalInteger(s, min, max, v) != engine::NumberStatus::Ok) return false;
    out = static_cast<long>(v);
    return true;
}

bool parseDouble(const std::string& s, double min, double max, double& out) {
    double v = 0;
    // The engine's parser is given only the upper bound, so the lower one is tested here: for 0.1
    // to 8, the word 0.05 fails on v < min.
    if (engine::parseDecimalReal(s, max, v) != engine::NumberStatus::Ok || v < min) return false;
    out = v;
    return true;
}

// One flag of the command line. A flag with a value (`value` names it in --help) takes it
// as `--flag VALUE` or `--flag=VALUE`; `apply` stores it and returns an error, or "".
struct Flag {
    const char* name;
    const char* value;  // null: a switch
    const char* help;   // '\n' starts another line of --help
    std::function<std::string(DesktopOptions&, const std::string&)> apply;
};

// Shared by the flags that just store their text; the member pointer picks the field. The empty
// string returned means success, and the path itself is not looked at here.
std::string setPath(std::string DesktopOptions::*field, DesktopOptions& o, const std::string& v) {
    o.*field = v;
    return {};
}

const std::vector<Flag>& flags() {
    using O = DesktopOptions;
    // `field` is captured by value because the inner lambda lives on in the static table after
    // this call has returned.
    auto path = [](std::string O::*field) {
        return [field](O& o, const std::string& v) { return setPath(field, o, v); };
    };
    // Built at the first call and kept for the whole run, so the pointers findFlag returns stay
    // valid. The order of rows is the order in --help, and --help must stay first because findFlag
    // answers -h with the front row.
    static const std::vector<Flag> table = {
        {"--help", nullptr, "show this text", [](O& o, const std::string&) { return (o.help = true, ""); }},
        {"--version", nullptr, "print the version",
         [](O& o, const std::string&) { return (o.version = true, ""); }},
        {"--headless", nullptr, "run without a window, 1/60 s per frame, as fast as possible",
         [](O& o, const std::string&) { return (o.headless = true, ""); }},
        {"--frames", "N", "run N frames and exit (without --script)",
         [](O& o, const std::string& v) -> std::string {
             if (!parseLong(v, 0, engine::kMaxRunFrames, o.frames))
                 return "--frames needs a whole number of frames from 0 to " +
                        std::to_string(engine::kMaxRunFrames) + ", got " + engine::quotedExcerpt(v);
             // Set only once the number is accepted; parseOptions reads it to refuse --frames
             // beside --script, even for --frames 0.
             o.framesGiven = true;
             return {};
         }},
        {"--data-dir", "DIR",
         "keep the store in DIR (else $ZINDLEMARK_DATA_DIR,\n$XDG_DATA_HOME/zindlemark, "
         "~/.local/share/zindlemark)",
         path(&O::dataDir)},
        {"--store-init", "FILE",
         "write the integer keys of a JSON object into the store\nbefore the game starts",
         path(&O::storeInit)},
        {"--script", "FILE|-", "headless: run the automation script (- reads stdin)", path(&O::script)},
        {"--screenshot", "FILE", "headless: write the last frame as a PNG", path(&O::screenshot)},
        {"--record", "FILE", "write every input event and host answer with its frame", path(&O::record)},
        {"--replay", "FILE", "feed a recording back at its frames (with the host it was made with)",
         path(&O::replay)},
        {"--replay-any-files", nullptr,
         "replay even when the level files or replacement assets\nare not the recording's",
         [](O& o, const std::string&) { return (o.replayAnyFiles = true, ""); }},
        {"--offline-host", "generous|stingy",
         "the desktop host's videos and gifts: always (default) or never;\n"
         "with --headless it replaces the scripted host",
         [](O& o, const std::string& v) -> std::string {
             if (v != "generous" && v != "stingy")
                 return "--offline-host needs generous or stingy, got " + engine::quotedExcerpt(v);
             o.offlineHost = v;
             return {};
         }},
        {"--windowed", nullptr, "open a window (the default)",
         [](O& o, const std::string&) { return (o.fullscreen = false, o.windowModeGiven = true, ""); }},
        {"--fullscreen", nullptr, "start in full screen (F11 toggles it)",
         [](O& o, const std::string&) { return (o.fullscreen = true, o.windowModeGiven = true, ""); }},
        {"--scale", "F", "window of F x 480 x 800 pixels (default: 90% of the screen height)",
         [](O& o, const std::string& v) -> std::string {
             // The lower bound also refuses --scale 0, so a scale of 0.0 in the options still
             // means that the flag was not given.
             if (!parseDouble(v, 0.1, 8.0, o.scale))
                 return "--scale needs a factor from 0.1 to 8 (1 = 480 x 800 pixels), got " +
                        engine::quotedExcerpt(v);
             return {};
         }},
        {"--renderer", "auto|gl|software",
         "draw the window with OpenGL or in software; auto (default):\n"
         "OpenGL unless the display offers no direct rendering (Xvfb, VNC)",
         [](O& o, const std::string& v) -> std::string {
             if (v != "auto" && v != "gl" && v != "software")
                 return "--renderer needs auto, gl or software, got " + engine::quotedExcerpt(v);
             o.renderer = v;
             return {};
         }},
    };
    return table;
}

const Flag* findFlag(const std::string& name) {
    if (name == "-h") return &flags().front();
    // Names must match exactly: a shortened `--frame` finds no row and gives null, which
    // parseOptions reports as an unknown option.
    for (const Flag& f : flags())
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    DesktopOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only words starting with `--` are split, and at their first '=': `--data-dir=a=b` gives
        // the name --data-dir and the value a=b. Any other word is looked up whole.
        size_t eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
        std::string name = eq == std::string::npos ? a : a.substr(0, eq);
        const Flag* flag = findFlag(name);
        if (!flag) {
            r.error = "unknown option " + engine::quotedExcerpt(name) + " (see --help)";
            return r;
        }
        std::string value;
        if (!flag->value) {
            // Tests for the '=' and not for text after it, so `--headless=` is refused as well.
            if (eq != std::string::npos) {
                r.error = name + " takes no value, got " + engine::quotedExcerpt(a.substr(eq + 1));
                return r;
            }
        } else if (eq != std::string::npos) {
            value = a.substr(eq + 1);
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            // A next word that is itself a flag means the value was forgotten
            // (`--script --headless`); `--script=--odd-name` still reaches such a file.
            value = args[++i];
        }
        // Catches a flag at the end of the line, one followed by another flag, and an empty value
        // such as `--script=`. A lone `-` has one dash and passes as a value, as --script needs
        // for standard input.
        if (flag->value && value.empty()) {
            r.error = name + " needs a value (" + name + " " + flag->value + " or " + name + "=" +
                      flag->value + ")";
            return r;
        }
        // A repeated flag is applied again, so the last one wins: `--scale 1 --scale 2` leaves 2.
        r.error = flag->apply(o, value);
        if (!r.error.empty()) return r;
    }
    // Help and version skip the checks between flags, so `--help --script FILE` still shows the
    // help. A bad word anywhere on the line has already been reported by the loop.
    if (o.help || o.version) return r;
    if (!o.headless) {
        if (!o.script.empty()) {
            r.error = "--script works with --headless only";
            return r;
        }
        if (!o.screenshot.empty()) {
            r.error = "--screenshot works with --headless only (press F12 in the window)";
            return r;
        }
    }
    if (o.framesGiven && !o.script.empty()) {
        r.error = "--frames and --script do not go together (use 'frames N' in the script)";
        return r;
    }
    // Without the first test, a run with neither flag would compare two empty strings and be
    // refused. The paths are compared as typed.
    if (!o.replay.empty() && o.replay == o.record) {
        r.error = "--replay and --record name the same file";
        return r;
    }
    return r;
}

std::string usageText() {
    std::string text = "Usage: zindlemark [options]\n";
    constexpr size_t kColumn = 34;
    for (const Flag& f : flags()) {
        std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        // Pads to the help column: `  --frames N` is 12 characters and gets 22 spaces. A left part
        // of 34 or more gets one space, as the unsigned subtraction would wrap around.
        left.append(left.size() < kColumn ? kColumn - left.size() : 1, ' ');
        std::string help = f.help;
        for (size_t start = 0;;) {
            size_t nl = help.find('\n', start);
            // When no '\n' is left, the length is npos and substr takes the rest of the text.
            text += left + help.substr(start, nl == std::string::npos ? nl : nl - start) + "\n";
            if (nl == std::string::npos) break;
            // Further lines of the same help get blanks in place of the flag, so they line up
            // under the first.
            left.assign(kColumn, ' ');
            start = nl + 1;
        }
    }
    text +=
        "A flag's value goes after it or after '=': --data-dir DIR or --data-dir=DIR.\n"
        "In the window: the mouse is the finger, Esc or Backspace is the back key (on the main\n"
        "menu it asks before quitting), P or Space is the menu key (it pauses a level), F11\n"
        "toggles full screen, F12 saves a screenshot into\n"
        "the screenshots folder of the data directory.\n"
        "Exit codes: 0 done, 1 the game or the engine failed, 2 bad flag, script or file.\n"
        "See docs/automation.md for the script commands, the dumps and the recordings.\n";
    return text;
}

}  // namespace zm::desktop
