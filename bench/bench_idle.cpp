// bench_idle: what the window costs while the player does nothing: the processor time the
// real program uses (every thread, /proc/PID/stat) over a few seconds on the main menu and
// on a paused classic board, as a share of one core. Run it on a display (under xvfb-run
// for the software-drawn window):
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_idle
// ZM_BENCH_BIN=PATH measures another build of the game (a before-and-after in one run).
// Each iteration starts the game, lets it settle, then measures.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// utime + stime of a process, in clock ticks; -1 when it is gone.
long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

void measure(benchmark::State& state, const char* replay, double settleSeconds) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const double seconds = 5.0;
    const long hz = sysconf(_SC_CLK_TCK);
    double worst = 0, sum = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::string dir =
            (std::filesystem::temp_directory_path() / ("zm-bench-idle-" + std::to_string(::getpid())))
                .string();
        const char* other = std::getenv("ZM_BENCH_BIN");
        std::vector<std::string> args = {other && *other ? other : ZM_ZINDLEMARK_BIN, "--data-dir", dir};
        if (replay) args.insert(args.end(), {"--replay", replay});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            state.SkipWithError("cannot start the game");
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
        const long before = cpuTicks(pid);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const long after = cpuTicks(pid);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        if (before < 0 || after < 0) {
            state.SkipWithError("the game ended before the measurement");
            return;
        }
        const double pct = 100.0 * static_cast<double>(after - before) / static_cast<double>(hz) / seconds;
        sum += pct;
        worst = std::max(worst, pct);
        ++runs;
    }
    state.counters["cpu_pct_of_a_core"] = runs ? sum / runs : 0;
    state.counters["worst_pct"] = worst;
}

void BM_IdleMainMenu(benchmark::State& state) {
    measure(state, nullptr, 4.0);
}

void BM_IdlePausedBoard(benchmark::State& state) {
    // The recording taps Play, level 1 and the pause button by frame 522 (8.7 s).
    measure(state, ZM_SOURCE_DIR "/bench/sessions/paused-level-1.rec", 14.0);
}

}  // namespace

BENCHMARK(BM_IdleMainMenu)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_IdlePausedBoard)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
