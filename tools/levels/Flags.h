// The level tool's flags as a table: each flag's name, the kind of value it takes and its
// range, its help line, and where the value goes. A verb lists its flags, parseFlags reads
// the command line against the list before anything runs, and the verb then works from a
// plain options struct. Every verb refuses a bad command line the same way: one line that
// names the flag and the value, exit 2.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace levels {

struct Flag {
    std::string name;   // "--runs"
    std::string value;  // what the help shows for the value ("N", "FILE"); empty for a switch
    std::string help;   // the help line
    std::string want;   // what a bad value is told it should be ("1-4096"); may be empty
    // Stores the value; false when the value is bad. A switch is called with nullptr.
    std::function<bool(const char*)> take;
};

// The common kinds. A count outside [lo, hi] is refused; its help line ends with the range.
Flag switchFlag(const std::string& name, bool& out, const std::string& help);
Flag textFlag(const std::string& name, const std::string& value, std::string& out, const std::string& help);
Flag countFlag(const std::string& name, int lo, int hi, int& out, const std::string& help,
               const std::string& want = "");
// Worker processes, 1-4096 in every verb.
Flag jobsFlag(int& out);
// A list of classic levels ("3,10,17-20", in 1-260); `given` is set when the flag is.
inline const char* const kLevelListWant = "A-B, N or a list, in 1-260";
Flag levelListFlag(const std::string& name, std::vector<int>& out, const std::string& help,
                   const std::string& want = kLevelListWant, bool* given = nullptr);

struct FlagError {
    enum Kind { None, Help, Unknown, Missing, Bad } kind = None;
    std::string flag;   // the argument as given
    std::string value;  // the bad value
    std::string want;   // the flag's hint for a bad value
};

// Reads argv against the table. `--help` stops with kind Help (the verb prints flagHelp).
FlagError parseFlags(int argc, char** argv, const std::vector<Flag>& flags);

// The error's line without the verb: "bad --runs 'x' (want 1-100)", "unknown argument '-q'",
// "--runs wants a value".
std::string flagErrorText(const FlagError& e);

// A flag per line: "  --runs N  runs per level".
std::string flagHelp(const std::vector<Flag>& flags);

// Where a bad value's hint goes in the error line: "bad --runs 'x' (want 1-9)" or, in the
// slice player's older form, "bad --runs (want 1-9) 'x'".
enum class HintAt { AfterValue, BeforeValue };

// A verb's start: reads argv against the table. -1 when the verb is to run; otherwise what it
// exits with, after printing the help (0) or the one line "zindlemark-levels VERB: ..." (2).
int readFlags(const std::string& verb, int argc, char** argv, const std::vector<Flag>& flags,
              HintAt hint = HintAt::AfterValue);

}  // namespace levels
