// Helpers shared by the engine-services tests: the suites' scratch folder (TempDir), a
// capture of the engine's log lines, a file writer and a child-process runner that execs
// without a shell.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "support/TempDir.h"

namespace services_test {

using zmtest::TempDir;

// Collects every log line while alive (and keeps them off stderr).
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            if (level >= engine::LogLevel::Info) lines.push_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink(std::move(previous_)); }
    size_t count(const std::string& needle) const {
        size_t n = 0;
        for (const auto& l : lines) n += l.find(needle) != std::string::npos;
        return n;
    }
    std::string joined() const {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }

    std::vector<std::string> lines;

private:
    engine::LogSink previous_;
};

inline void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

using zmtest::readFile;

// Runs a program (looked up in PATH) with arguments, no shell; returns its exit code
// (-1 when it could not run or died from a signal).
inline int runProgram(const std::vector<std::string>& argv) {
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sets an environment variable for a scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (hadOld_)
            ::setenv(name_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool hadOld_ = false;
};

}  // namespace services_test

namespace services_test {

// Runs fn in a forked child and returns its exit code (-1 if it died from a signal).
// The child reports failures on stderr; gtest assertions do not cross the fork.
template <class F>
int runInChild(F fn) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int code = fn();
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace services_test

// For code running in a child process: on failure, say what and where, and leave.
#define CHILD_CHECK(cond)                                                                       \
    do {                                                                                        \
        if (!(cond)) {                                                                          \
            std::fprintf(stderr, "%s:%d: child check failed: %s\n", __FILE__, __LINE__, #cond); \
            return 1;                                                                           \
        }                                                                                       \
    } while (0)
