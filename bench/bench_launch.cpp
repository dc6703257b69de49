// Launch: from starting the program to its first frame, with the time of each phase on
// the way, as the program reports them with ZINDLEMARK_LAUNCH_TRACE set (each counter is
// milliseconds after the spawn; the benchmark's time is the first frame's).
//   Headless: `zindlemark --headless --frames 1` (goal: the whole process in 50 ms).
//   Window, WindowOpenGl: the game's window as started, and with --renderer gl (needs a
//   display: run under xvfb-run); goal: the first frame
//   presented 150 ms after the spawn. Phases: main, launched (the game's first screen
//   built), video, window, renderer, drawn (the first frame drawn, not yet shown),
//   first-frame, audio (the device opened after it).
#include <benchmark/benchmark.h>
#ifdef ZM_HAVE_X11
#include <X11/Xlib.h>
#endif
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Runs the program once; the milliseconds after the spawn of each phase it reported, and
// "exit" for the end of the process. Empty when it could not run.
std::map<std::string, double> launchOnce(const std::vector<std::string>& args) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    setenv("ZINDLEMARK_LAUNCH_TRACE", "1", 1);
    pid_t pid = 0;
    const long long start = nowNs();
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    std::map<std::string, double> phases;
    if (rc != 0) {
        close(pipeFd[0]);
        return {};
    }
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const long long end = nowNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::istringstream lines(text);
    std::string word, phase;
    long long at = 0;
    while (lines >> word) {
        if (word != "launch-trace") continue;
        if (lines >> phase >> at) phases.emplace(phase, static_cast<double>(at - start) / 1e6);
    }
    phases["exit"] = static_cast<double>(end - start) / 1e6;
    return phases;
}

void report(benchmark::State& state, const std::vector<std::string>& args, const char* until) {
    std::map<std::string, double> sums;
    for (auto _ : state) {
        auto phases = launchOnce(args);
        if (!phases.count(until)) {
            state.SkipWithError("the program did not run to its first frame");
            return;
        }
        state.SetIterationTime(phases[until] / 1000.0);
        for (const auto& [phase, ms] : phases) sums[phase] += ms;
    }
    for (const auto& [phase, ms] : sums) state.counters[phase] = ms / static_cast<double>(state.iterations());
}

std::string dataDir() {
    return (std::filesystem::temp_directory_path() / "zm-bench-launch").string();
}

void Headless(benchmark::State& state) {
    report(state, {ZM_ZINDLEMARK_BIN, "--headless", "--data-dir", dataDir(), "--frames", "1"}, "exit");
}
BENCHMARK(Headless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Window: as the player starts it (on Xvfb that draws in software); WindowOpenGl: the same
// with --renderer gl, for the side-by-side.
void windowRun(benchmark::State& state, const char* renderer) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
#ifdef ZM_HAVE_X11
    // A desktop's window manager and panel stay connected while the game starts; on a bare
    // Xvfb the game is the only client, and when it quits the server resets itself, so the
    // next launch would wait 30-40 ms for that reset. One connection held for the whole run
    // keeps the server as a desktop has it.
    static Display* const keepServerUp = XOpenDisplay(nullptr);
    (void)keepServerUp;
#endif
    report(state, {ZM_ZINDLEMARK_BIN, "--data-dir", dataDir(), "--frames", "30", "--renderer", renderer},
           "first-frame");
}
void Window(benchmark::State& state) {
    windowRun(state, "auto");
}
void WindowOpenGl(benchmark::State& state) {
    windowRun(state, "gl");
}
BENCHMARK(Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(WindowOpenGl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
