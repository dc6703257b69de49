// The examples of README.md and docs/automation.md, run as written: every `$ command` of a
// shell session block runs in bash, in a scratch directory with zindlemark on the PATH, after
// the files the page gives (a block under "`name`:" is that file), and must print exactly the
// lines the page shows under it. A window session ("# play; quit the window") runs under
// SDL's dummy video driver and is closed after a few seconds, as a player who quits at once.
// The recording format's sample must read as a recording, and the synopses may name only
// flags that --help knows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "ProgramRun.h"
#include "engine/platform/ReplayFile.h"

namespace {

using zmtest::ProgramRun;
using zmtest::TempDir;

struct Block {
    std::string info;      // the fence's info string ("json", "cpp", "")
    std::string fileName;  // the "`name`:" line before it, or ""
    std::vector<std::string> lines;
    int firstLine = 0;  // in the page, for messages
};

std::vector<Block> codeBlocks(const std::string& page) {
    std::vector<Block> blocks;
    std::istringstream in(page);
    std::string line, lastText;
    int n = 0;
    Block* open = nullptr;
    while (std::getline(in, line)) {
        ++n;
        if (line.rfind("```", 0) == 0) {
            if (open) {
                open = nullptr;
                lastText.clear();  // the name line belongs to the block just closed
            } else {
                blocks.push_back({line.substr(3), "", {}, n + 1});
                open = &blocks.back();
                if (lastText.size() > 3 && lastText.front() == '`' &&
                    lastText.substr(lastText.size() - 2) == "`:")
                    open->fileName = lastText.substr(1, lastText.size() - 3);
            }
            continue;
        }
        if (open) {
            open->lines.push_back(line);
        } else if (!line.empty()) {
            lastText = line;
        }
    }
    return blocks;
}

bool isSession(const Block& b) {
    return !b.lines.empty() && b.lines[0].rfind("$ ", 0) == 0;
}

struct Command {
    std::string text;
    std::string expected;  // the lines under it, each with its newline
    int line = 0;
    bool window = false;
};

std::vector<Command> commands(const Block& b) {
    std::vector<Command> out;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        const std::string& l = b.lines[i];
        if (l.rfind("$ ", 0) == 0) {
            Command c;
            c.text = l.substr(2);
            c.line = b.firstLine + static_cast<int>(i);
            c.window = c.text.find("# play; quit the window") != std::string::npos;
            out.push_back(c);
        } else if (!out.empty()) {
            out.back().expected += l + "\n";
        }
    }
    return out;
}

// The zindlemark the examples call: the one this build made.
std::string binDir(const TempDir& dir) {
    std::string bin = dir.file("bin");
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink(ZM_ZINDLEMARK_BIN, bin + "/zindlemark");
    return bin;
}

// Runs one session block: one bash process, so `$?` and the files carry from command to
// command; a marker line before each command's output tells them apart.
void runSession(const TempDir& dir, const std::string& bin, const std::string& page, const Block& b) {
    const std::vector<Command> cmds = commands(b);
    const std::string marker = "\x1e--zindlemark-example--";
    std::string script =
        "cd '" + dir.path() + "/work' || exit 99\nexport PATH='" + bin + "':\"$PATH\"\n__rc=0\n";
    for (size_t i = 0; i < cmds.size(); ++i) {
        script += "echo '" + marker + "'\n(exit $__rc)\n";
        if (cmds[i].window) {
            // A window session: the player closes it (SIGTERM is SDL's quit) after a moment.
            // exec: the signal must reach the program, not a shell around it.
            script += "( exec " + cmds[i].text +
                      "\n) >window.log 2>&1 &\n__pid=$!\nsleep 4\nkill -TERM $__pid\n"
                      "wait $__pid\n__rc=$?\n[ $__rc -eq 0 ] || { echo \"window session exited $__rc\"; cat "
                      "window.log; }\n";
        } else {
            script += "{ " + cmds[i].text + "\n} 2>&1\n__rc=$?\n";
        }
    }
    zmtest::ProgramSetup setup;
    setup.program = "/bin/bash";
    setup.env["ASAN_OPTIONS"] = "detect_leaks=0";  // the window's GL and D-Bus libraries keep theirs
    ProgramRun r = zmtest::runProgram(dir, {dir.write("session.sh", script)}, setup);
    ASSERT_EQ(r.code, 0) << script << r.err;
    std::vector<std::string> outputs;
    for (size_t at = r.out.find(marker); at != std::string::npos;) {
        size_t start = at + marker.size() + 1, next = r.out.find(marker, start);
        outputs.push_back(r.out.substr(start, next == std::string::npos ? std::string::npos : next - start));
        at = next;
    }
    ASSERT_EQ(outputs.size(), cmds.size()) << r.out;
    for (size_t i = 0; i < cmds.size(); ++i)
        EXPECT_EQ(outputs[i], cmds[i].expected) << page << ":" << cmds[i].line << ": $ " << cmds[i].text;
}

void runPage(const std::string& relative) {
    const std::string page = std::string(ZM_SOURCE_DIR) + "/" + relative;
    const std::string text = zmtest::readFile(page);
    ASSERT_FALSE(text.empty()) << page;
    TempDir dir;
    std::filesystem::create_directories(dir.file("work"));
    const std::string bin = binDir(dir);
    ProgramRun help = zmtest::runProgram(dir, {"--help"});
    ASSERT_EQ(help.code, 0);
    int sessions = 0;
    for (const Block& b : codeBlocks(text)) {
        SCOPED_TRACE(relative + ":" + std::to_string(b.firstLine));
        if (!b.fileName.empty()) {
            std::string content;
            for (const auto& l : b.lines) content += l + "\n";
            dir.write("work/" + b.fileName, content);
        } else if (isSession(b)) {
            ++sessions;
            runSession(dir, bin, relative, b);
        } else if (!b.lines.empty() && b.lines[0].rfind("# zindlemark recording", 0) == 0) {
            std::string content;
            for (const auto& l : b.lines) content += l + "\n";
            std::istringstream in(content);
            engine::Recording rec;
            std::string error;
            EXPECT_TRUE(engine::parseRecording(in, "the sample", rec, &error)) << error;
            EXPECT_FALSE(rec.hostMode.empty());
        } else if (!b.lines.empty() && b.lines[0].rfind("zindlemark ", 0) == 0) {
            // A synopsis: each flag it names is one the program has.
            for (const auto& l : b.lines) {
                std::istringstream words(l);
                for (std::string w; words >> w;) {
                    size_t at = w.find("--");
                    if (at == std::string::npos) continue;
                    std::string flag = w.substr(at);
                    flag = flag.substr(0, flag.find_first_of(" ]|="));
                    EXPECT_NE(help.out.find("  " + flag + " "), std::string::npos) << flag << " in " << l;
                }
            }
        }
    }
    EXPECT_GT(sessions, 0) << "the page shows no example to run";
    std::printf("%s: %d example sessions run\n", relative.c_str(), sessions);
}

TEST(DocsExamplesTest, ReadmeExamplesRunAsWritten) {
    runPage("README.md");
}

TEST(DocsExamplesTest, AutomationExamplesRunAsWritten) {
    runPage("docs/automation.md");
}

}  // namespace
