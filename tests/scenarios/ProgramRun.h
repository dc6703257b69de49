// Runs the real zindlemark program as a user would: its own process, no shell, a standard
// input, and what it wrote to standard output and standard error. A run may add
// environment variables and a limit on the size of every file it writes (a full disk).
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "ScenarioProbe.h"

namespace zmtest {

struct ProgramRun {
    int code = -1;  // -1: it did not exit by itself (a signal)
    std::string out, err;
};

struct ProgramEnv {
    std::vector<std::string> env;  // "NAME=value", added to the test's environment
    long fileSizeLimit = 0;        // bytes any file may grow to; 0 = no limit
};

// Runs the program with args; stdinText is its standard input. The captured streams are
// kept in dir.
inline ProgramRun runProgram(const ScratchDir& dir, const std::vector<std::string>& args,
                             const std::string& stdinText = "", const ProgramEnv& how = {}) {
    std::string in = dir.write("stdin.txt", stdinText), out = dir.file("stdout.txt"), err = dir.file("stderr.txt");
    std::vector<std::string> argv{ZM_ZINDLEMARK_BIN};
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
        for (const std::string& e : how.env) putenv(const_cast<char*>(e.c_str()));
        if (how.fileSizeLimit > 0) {
            // As on a full disk, a write past the limit fails (EFBIG) instead of killing.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(how.fileSizeLimit), static_cast<rlim_t>(how.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    ProgramRun r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

}  // namespace zmtest
