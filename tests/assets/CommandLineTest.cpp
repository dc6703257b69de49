// The generator's command line: a bad flag or a broken level file is one clear line and a
// failing exit status, never a crash or a silent success.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

// Declared by hand, as POSIX leaves it to the program; it hands the child this process's
// environment.
extern char** environ;

namespace {

struct Result {
    // Stays -1 if the pipe or the spawn fails, and is also the result when a signal kills the
    // child, so a crash cannot match an expected exit status.
    int status = -1;
    std::string err;
};

// Runs the generator directly (no shell) and collects its standard error.
Result runGenerator(std::vector<std::string> args) {
    args.insert(args.begin(), ZM_ASSETGEN_BIN);
    std::vector<char*> argv;
    // These pointers refer into args, which must not change from here until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    pid_t pid;
    Result r;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return r;
    // The parent must drop its own write end first, or read would never see end of file and the
    // loop would hang.
    close(fds[1]);
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int st = 0;
    // Waiting comes after draining the pipe: a child blocked on a full pipe would never exit.
    waitpid(pid, &st, 0);
    posix_spawn_file_actions_destroy(&fa);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

TEST(AssetCommandLine, BadFlagsAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--out"}, "--out needs a value"},
        {{"--jobs", "lots", "--list"}, "--jobs wants a number"},
        {{}, "nothing to do"},
    };
    for (const Case& c : cases) {
        Result r = runGenerator(c.args);
        // Status 2 marks a refused command line, while a broken level file gives 1.
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(AssetCommandLine, BrokenLevelFileNamesTheFileAndFails) {
    zmtest::TempDir tmp("assets");
    std::filesystem::path f = tmp.file("cli_broken.plist");
    std::ofstream(f) << "<plist><dict><key>LevelDataList</key>";
    Result r = runGenerator({"--levels", f.string(), "--list"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(f.string()), std::string::npos) << r.err;
}
