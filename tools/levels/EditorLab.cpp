/*
 * Plays one level many times in forked worker processes and gathers the results into win rates,
 * confidence intervals and a heat map without blocking the caller. Both ways of starting a batch
 * go through spawn(), which gives each worker a pipe; the workers send back fixed-size Records,
 * tagged with their task number. The owner then calls poll() repeatedly, or finish() once, until
 * all pipes are closed and the figures are built in task order. For slice levels the worker
 * replaces itself with a fresh program, whose side of the exchange is sliceRunsCommand at the end.
 */
#include "tools/levels/EditorLab.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/levels/BoardModel.h"
#include "tools/levels/Jobs.h"
#include "tools/levels/LabRun.h"
#include "tools/levels/LabStats.h"
#include "tools/levels/SlicePlay.h"

namespace levels::editor {

namespace {

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// In percentage points: rates of 0.40 and 0.55 give 15, and the result is negative when the second
// player wins less often. With a single player there is nothing to compare, hence 0.
double QuickLabFigures::planningGain() const {
    if (players.size() < 2) return 0;
    return 100.0 * (players[1].tally.rate() - players[0].tally.rate());
}

engine::DumpJson QuickLabFigures::describe() const {
    engine::DumpJson j;
    j["level"] = level;
    if (banded) j["band"] = {engine::dumpNumber(100 * band.low), engine::dumpNumber(100 * band.high)};
    engine::DumpJson ps = engine::DumpJson::array();
    for (const QuickLabPlayer& p : players) {
        engine::DumpJson e;
        const Interval ci = p.tally.ci();
        e["player"] = p.name;
        e["runs"] = p.tally.runs;
        e["wins"] = p.tally.wins;
        e["failures"] = p.tally.failures;
        e["rate"] = engine::dumpNumber(100 * p.tally.rate());
        e["ci95"] = {engine::dumpNumber(100 * ci.low), engine::dumpNumber(100 * ci.high)};
        e["triesPerWin"] = engine::dumpNumber(p.triesPerWin());
        e["movesLeft"] = {percentile(p.tally.movesLeft, 0.1), percentile(p.tally.movesLeft, 0.5),
                          percentile(p.tally.movesLeft, 0.9)};
        ps.push_back(e);
    }
    j["players"] = ps;
    j["lostRuns"] = lostRuns;
    if (players.empty() || players[0].name == "slice") return j;  // no planners, no board cells to mark
    j["planningGain"] = engine::dumpNumber(planningGain());
    engine::DumpJson heatRows = engine::DumpJson::array();
    // Tenths of the lost runs, a digit per cell ("." none), row by row.
    for (int r = 0; r < 8; ++r) {
        std::string line;
        for (int c = 0; c < 7; ++c) {
            const float h = heat[static_cast<size_t>(r * 7 + c)];
            // Truncated to one character: 0.37 gives '3', and 1.0 is held at '9' so that the row
            // keeps its width. A share of 0.05 gives '0', which still differs from '.' for a cell
            // that was never left undone.
            line += h <= 0 ? '.' : static_cast<char>('0' + std::min(9, static_cast<int>(h * 10)));
        }
        heatRows.push_back(line);
    }
    j["heat"] = heatRows;
    return j;
}

QuickLab::~QuickLab() {
    cancel();
}

// Tasks number both players in one sequence, greedy first, while each player's runs count from 0:
// with 200 greedy runs, task 203 is mcts run 3. The seed uses that run number, so it doesn't
// depend on which worker plays the task.
QuickLab::Record QuickLab::playTask(const ClassicLevel& level, const QuickLabOptions& options, int task) {
    const bool greedy = task < options.greedyRuns;
    const int run = greedy ? task : task - options.greedyRuns;
    const char* player = greedy ? "greedy" : "mcts";
    Record rec;
    rec.task = task;
    // What a lost run left undone, cell by cell: the lab's own marks (ice, ground, keys and
    // wanted fruit still on the board).
    std::array<uint8_t, kCells> undone{};
    // The seeds the lab table plays, so the quick figures are the table's for the same level.
    const RunRecord r =
        playModel(level, player, runSeed(level.number, tableSeedName(player), 0, run), &undone);
    std::copy(undone.begin(), undone.end(), rec.undone);
    rec.won = r.won;
    rec.failure = r.failure;
    rec.score = r.score;
    rec.movesLeft = r.movesLeft;
    rec.stars = r.stars;
    rec.movesMade = r.movesMade;
    rec.refused = r.refused;
    rec.reshuffles = r.reshuffles;
    rec.frames = r.frames;
    rec.progress = r.progress;
    return rec;
}

// Ends any earlier batch, then starts the workers; if a pipe or fork fails, those already started
// are cancelled too. The child callback runs in the forked process, on its copy of the members as
// they stood at the fork, so callers set them beforehand.
bool QuickLab::spawn(int jobs, int total, const std::function<void(int, int, int)>& child,
                     std::string& error) {
    cancel();
    figures_.reset();
    error_.clear();
    // One empty slot per task; take() relies on the emptiness to spot a task that has already been
    // counted.
    got_.assign(static_cast<size_t>(total), std::nullopt);
    received_ = 0;
    started_ = now();
    // No more workers than tasks. The inner max keeps the clamp's bounds in order when total is 0.
    jobs = std::clamp(jobs, 1, std::max(1, total));
    // Text still in the stdio buffers would be copied into each child and could be printed again
    // from there.
    std::fflush(stdout);
    std::fflush(stderr);
    ::signal(SIGPIPE, SIG_IGN);
    for (int w = 0; w < jobs; ++w) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = std::string("cannot make a pipe: ") + std::strerror(errno);
            cancel();
            return false;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            // Read ends of earlier workers are inherited by the fork. Held open here, they would
            // keep those workers from getting a write error once the parent closes its own end.
            for (const Worker& other : workers_) ::close(other.fd);
            child(w, jobs, fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        // The parent has dropped its write end by now, so the worker's exit shows up as end of
        // file. On a failed fork this read end isn't in workers_ yet, so cancel() would not close
        // it.
        if (pid < 0) {
            ::close(fds[0]);
            error = std::string("cannot start a worker: ") + std::strerror(errno);
            cancel();
            return false;
        }
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        workers_.push_back({pid, fds[0], {}});
    }
    return true;
}

bool QuickLab::start(const ClassicLevel& level, bool banded, const QuickLabOptions& options,
                     std::string& error) {
    level_ = level;
    options_ = options;
    banded_ = banded;
    slice_ = false;
    const int total = options.greedyRuns + options.mctsRuns;
    // Worker w plays every jobs-th run, the slow MCTS runs spread over all of them.
    return spawn(
        options.jobs, total,
        [this, total](int w, int jobs, int fd) {
            // Here jobs is the count after spawn() has clamped it. With 10 tasks and 4 workers,
            // worker 1 plays 1, 5 and 9.
            for (int t = w; t < total; t += jobs) {
                const Record r = playTask(level_, options_, t);
                // SIGPIPE is ignored since spawn(), so a closed pipe comes back as a failed write
                // and the worker leaves by itself.
                if (!writeAll(fd, &r, sizeof r)) ::_exit(3);
            }
        },
        error);
}

bool QuickLab::startSlice(const std::string& program, const std::string& file, const std::string& dataDir,
                          int level, int runs, int jobs, std::string& error) {
    slice_ = true;
    sliceLevel_ = level;
    banded_ = false;
    // All slice runs are booked as greedy runs, which leaves no second player.
    options_ = QuickLabOptions{};
    options_.greedyRuns = runs;
    options_.mctsRuns = 0;
    return spawn(
        jobs, runs,
        [&](int w, int step, int fd) {
            // A fresh program: nothing of this process's game (or window) comes along.
            if (fd != 3) {
                ::dup2(fd, 3);
                ::close(fd);
            }
            // After the program and command name, the order must match what sliceRunsCommand
            // parses. It writes its records to descriptor 3, where the pipe has just been put.
            const std::vector<std::string> args = {program,
                                                   "slice-runs",
                                                   file,
                                                   dataDir,
                                                   std::to_string(level),
                                                   std::to_string(w),
                                                   std::to_string(step),
                                                   std::to_string(runs)};
            std::vector<char*> argv;
            // The pointers lead into args, which must stay alive and unchanged until execv.
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        },
        error);
}

// Takes whatever has arrived and returns true once the figures exist. False means either still
// running or ended short of records, in which case error_ is set.
bool QuickLab::poll() {
    if (workers_.empty()) return figures_.has_value();
    for (Worker& w : workers_) {
        if (w.fd < 0) continue;
        char buf[1 << 14];
        for (;;) {
            const ssize_t n = ::read(w.fd, buf, sizeof buf);
            if (n > 0) {
                w.pending.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) {
                ::close(w.fd);
                w.fd = -1;
            }
            break;
        }
        // A read can end in the middle of a Record: of two and a half, two are taken and the half
        // waits in pending for the next bytes. The memcpy avoids reading from an unaligned
        // address.
        while (w.pending.size() >= sizeof(Record)) {
            Record r;
            std::memcpy(&r, w.pending.data(), sizeof r);
            w.pending.erase(0, sizeof r);
            take(r);
        }
    }
    const bool allClosed =
        std::all_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.fd < 0; });
    // Only now are the workers reaped, since a wait on one still playing would block. Their exit
    // status is ignored; the batch counts as complete only if every task has delivered its record.
    if (allClosed) {
        for (Worker& w : workers_) {
            int status = 0;
            while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        workers_.clear();
        if (received_ < static_cast<int>(got_.size()))
            error_ = "a worker of the quick lab stopped after " + std::to_string(received_) + " of " +
                     std::to_string(got_.size()) + " runs";
        else
            complete();
    }
    return figures_.has_value();
}

void QuickLab::finish() {
    while (running()) {
        // Rebuilt each round, because poll() closes descriptors as workers end.
        std::vector<pollfd> fds;
        for (const Worker& w : workers_)
            if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
        if (!fds.empty()) ::poll(fds.data(), fds.size(), 1000);
        poll();
    }
}

// Kills and reaps what is still listed. poll() empties the list after its own waits, so a process
// id that has already been reaped is not signalled here.
void QuickLab::cancel() {
    for (Worker& w : workers_) {
        if (w.fd >= 0) ::close(w.fd);
        ::kill(w.pid, SIGTERM);
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    workers_.clear();
}

double QuickLab::progress() const {
    return got_.empty() ? 0.0 : static_cast<double>(received_) / static_cast<double>(got_.size());
}

// Drops task numbers out of range and repeats, so received_ counts distinct tasks and equals the
// slot count only when every slot is filled.
void QuickLab::take(const Record& r) {
    if (r.task < 0 || r.task >= static_cast<int>(got_.size()) || got_[static_cast<size_t>(r.task)]) return;
    got_[static_cast<size_t>(r.task)] = r;
    ++received_;
}

// Needs every slot of got_ filled, as the loop dereferences them unchecked; poll() makes sure of
// that before calling.
void QuickLab::complete() {
    QuickLabFigures f;
    f.level = slice_ ? sliceLevel_ : level_.number;
    f.banded = banded_;
    f.band = intendedBand(f.level);
    f.players = slice_ ? std::vector<QuickLabPlayer>{{"slice", {}}}
                       : std::vector<QuickLabPlayer>{{"greedy", {}}, {"mcts", {}}};
    std::array<int, 56> undone{};
    // In run order, as the lab's table adds them.
    for (const auto& r : got_) {
        RunRecord rec;
        rec.won = r->won;
        rec.failure = r->failure;
        rec.score = r->score;
        rec.movesLeft = r->movesLeft;
        rec.stars = r->stars;
        rec.movesMade = r->movesMade;
        rec.refused = r->refused;
        rec.reshuffles = r->reshuffles;
        rec.frames = r->frames;
        rec.progress = r->progress;
        f.players[slice_ || r->task < options_.greedyRuns ? 0 : 1].tally.add(rec);
        // Runs marked as failures are left out of the heat map. A cell marked 1 in 3 of 12 lost
        // runs ends up at 0.25.
        if (!r->won && !r->failure) {
            ++f.lostRuns;
            for (int c = 0; c < 56; ++c) undone[static_cast<size_t>(c)] += r->undone[c];
        }
    }
    // Without mcts runs the second player goes, so planningGain() returns 0 rather than comparing
    // with an empty tally.
    if (!slice_ && options_.mctsRuns == 0) f.players.pop_back();
    for (int c = 0; c < 56; ++c)
        f.heat[static_cast<size_t>(c)] =
            f.lostRuns ? static_cast<float>(undone[static_cast<size_t>(c)]) / static_cast<float>(f.lostRuns)
                       : 0.f;
    f.seconds = now() - started_;
    figures_ = std::move(f);
}

// Here argv starts at FILE, after the command name. Returns 2 for bad arguments and 3 when a
// record can't be written.
int sliceRunsCommand(int argc, char** argv) {
    int level = 0, first = 0, step = 0, total = 0;
    if (argc != 6 || !parseCount(argv[2], 1, 100000, level) || !parseCount(argv[3], 0, 1000000, first) ||
        !parseCount(argv[4], 1, 4096, step) || !parseCount(argv[5], 1, 1000000, total)) {
        std::fprintf(stderr, "zindlemark-levels slice-runs: want FILE DATADIR LEVEL FIRST STEP TOTAL\n");
        return 2;
    }
    SlicePlayOptions o;
    o.levelFile = argv[0];
    o.dataDir = argv[1];
    o.assetDir = ZM_LEVELS_ASSET_DIR;
    for (int t = first; t < total; t += step) {
        const SliceGame g = playSliceLevel(o, level, sliceRunSeed(level, t));
        QuickLab::Record r;
        r.task = t;
        r.won = g.won() ? 1 : 0;
        // A stuck game counts as a failure, not as a lost run.
        r.failure = g.end == SliceEnd::Stuck ? 1 : 0;
        r.movesLeft = g.movesLeft;
        // For slice runs the score field carries the way the game ended, as a number.
        r.score = static_cast<int32_t>(g.end);
        r.movesMade = g.strokes;
        r.frames = g.frames;
        if (!writeAll(3, &r, sizeof r)) return 3;
    }
    return 0;
}

}  // namespace levels::editor
