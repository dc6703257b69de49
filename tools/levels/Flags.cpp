/*
 * Turns a command line into stored options by way of a table of flags, each carrying a callback
 * that parses and stores its own value. The builders capture the caller's variables by reference,
 * so these must outlive the table. readFlags is the way in for a verb: it runs parseFlags, then
 * prints either the help or one error line and hands back the exit code.
 */
#include "tools/levels/Flags.h"

#include <algorithm>
#include <cstdio>

#include "tools/levels/Jobs.h"
#include "tools/levels/LabRun.h"

namespace levels {

Flag switchFlag(const std::string& name, bool& out, const std::string& help) {
    // The assignment is also the return value, so a switch is stored and accepted in one
    // expression.
    return {name, "", help, "", [&out](const char*) { return out = true; }};
}

Flag textFlag(const std::string& name, const std::string& value, std::string& out, const std::string& help) {
    return {name, value, help, "", [&out](const char* v) {
                out = v;
                return true;
            }};
}

// The range is added to the help text: "runs per level" with 1 and 100 reads "runs per level,
// 1-100".
Flag countFlag(const std::string& name, int lo, int hi, int& out, const std::string& help,
               const std::string& want) {
    return {name, "N", help + ", " + std::to_string(lo) + "-" + std::to_string(hi), want,
            [lo, hi, &out](const char* v) { return parseCount(v, lo, hi, out); }};
}

Flag jobsFlag(int& out) {
    return {"--jobs", "N", "worker processes, 1-4096", "1-4096",
            [&out](const char* v) { return parseJobs(v, out); }};
}

Flag levelListFlag(const std::string& name, std::vector<int>& out, const std::string& help,
                   const std::string& want, bool* given) {
    return {name, "LIST", help, want, [&out, given](const char* v) {
                if (!parseLevelList(v, out)) return false;
                // Set only once the list has parsed, so a refused list does not count as given.
                if (given) *given = true;
                return true;
            }};
}

// Reading starts at argv[0], so the caller passes the arguments with the program name and verb
// already skipped. Values are stored as they are met: an error or --help leaves those before it in
// place.
FlagError parseFlags(int argc, char** argv, const std::vector<Flag>& flags) {
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") return {FlagError::Help, a, "", ""};
        const auto f = std::find_if(flags.begin(), flags.end(), [&](const Flag& x) { return x.name == a; });
        if (f == flags.end()) return {FlagError::Unknown, a, "", ""};
        // An empty value text is what marks a switch; it consumes no further argument.
        if (f->value.empty()) {
            f->take(nullptr);
            continue;
        }
        if (i + 1 >= argc) return {FlagError::Missing, a, "", f->want};
        // The next argument is taken as the value whatever it looks like, so "--help" right after
        // a text flag is stored as that flag's text.
        const char* v = argv[++i];
        if (!f->take(v)) return {FlagError::Bad, a, v, f->want};
    }
    return {};
}

std::string flagErrorText(const FlagError& e) {
    switch (e.kind) {
        case FlagError::Unknown:
            return "unknown argument '" + e.flag + "'";
        case FlagError::Missing:
            return e.flag + " wants a value" + (e.want.empty() ? "" : " (" + e.want + ")");
        case FlagError::Bad:
            return "bad " + e.flag + " '" + e.value + "'" + (e.want.empty() ? "" : " (want " + e.want + ")");
        default:
            return "";
    }
}

std::string flagHelp(const std::vector<Flag>& flags) {
    size_t width = 0;
    // The width is that of the longest name, a space and its value text, so the help column lines
    // up: "--jobs N" needs 8.
    for (const Flag& f : flags) width = std::max(width, f.name.size() + 1 + f.value.size());
    std::string out;
    for (const Flag& f : flags) {
        std::string left = f.name + (f.value.empty() ? "" : " " + f.value);
        left.resize(width, ' ');
        out += "  " + left + "  " + f.help + "\n";
    }
    return out;
}

int readFlags(const std::string& verb, int argc, char** argv, const std::vector<Flag>& flags, HintAt hint) {
    const FlagError e = parseFlags(argc, argv, flags);
    // -1 stands for "carry on", since 0 is already the exit code for help.
    if (e.kind == FlagError::None) return -1;
    if (e.kind == FlagError::Help) {
        std::printf("zindlemark-levels %s flags:\n%s", verb.c_str(), flagHelp(flags).c_str());
        return 0;
    }
    std::string line = flagErrorText(e);
    // Only a bad value has both a hint and a value to reorder; the other errors read the same
    // under either setting.
    if (e.kind == FlagError::Bad && hint == HintAt::BeforeValue)
        line = "bad " + e.flag + (e.want.empty() ? "" : " (want " + e.want + ")") + " '" + e.value + "'";
    std::fprintf(stderr, "zindlemark-levels %s: %s\n", verb.c_str(), line.c_str());
    return 2;
}

}  // namespace levels
