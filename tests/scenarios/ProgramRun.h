// Runs the real zindlemark program (no shell; or another program, as the examples test runs
// bash) with a given standard input, environment changes, a time limit and a limit on the
// size of any file it writes (a full disk), and keeps its exit code, its output and its
// peak memory.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ScenarioProbe.h"

namespace zmtest {

struct ProgramRun {
    int code = -1;  // the exit code; -1 when it did not exit by itself
    std::string out, err;
    long maxRssKb = 0;  // peak resident memory
};

struct ProgramSetup {
    std::string program = ZM_ZINDLEMARK_BIN;  // what runs: the game unless told otherwise
    std::string stdinText;
    // Variables to set; an empty value unsets the variable.
    std::map<std::string, std::string> env;
    // After this long the program gets SIGTERM (a window's close button, to SDL); 0: never.
    double terminateAfterSeconds = 0;
    // Bytes any file may grow to, as on a full disk: a write past it fails (EFBIG) instead
    // of killing the program. 0: no limit.
    long fileSizeLimit = 0;
};

inline ProgramRun runProgram(const TempDir& dir, const std::vector<std::string>& args,
                             const ProgramSetup& setup) {
    std::string in = dir.write("stdin.txt", setup.stdinText), out = dir.file("stdout.txt"),
                err = dir.file("stderr.txt");
    std::vector<std::string> argv{setup.program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int fi = open(in.c_str(), O_RDONLY), fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
            fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fi < 0 || fo < 0 || fe < 0) _exit(127);
        dup2(fi, 0);
        dup2(fo, 1);
        dup2(fe, 2);
        for (const auto& [name, value] : setup.env) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        if (setup.fileSizeLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit), static_cast<rlim_t>(setup.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    ProgramRun r;
    int status = 0;
    struct rusage usage {};
    if (pid > 0) {
        pid_t done = 0;
        if (setup.terminateAfterSeconds > 0) {
            auto until =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(setup.terminateAfterSeconds);
            while ((done = wait4(pid, &status, WNOHANG, &usage)) == 0 &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (done == 0) kill(pid, SIGTERM);
        }
        if (done == 0) done = wait4(pid, &status, 0, &usage);
        if (done == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    }
    r.maxRssKb = usage.ru_maxrss;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

inline ProgramRun runProgram(const TempDir& dir, const std::vector<std::string>& args,
                             const std::string& stdinText = "") {
    ProgramSetup setup;
    setup.stdinText = stdinText;
    return runProgram(dir, args, setup);
}

}  // namespace zmtest
