// EditorLab: the editor's quick difficulty estimate. The lab's greedy player and its
// strongest (MCTS) play the level on the board model, each run seeded exactly as the lab
// verb seeds it (runSeed with the level's number), so the figures are the ones
// `zindlemark-levels lab --levels N --players greedy=1000,mcts=200` prints for the same
// level. The runs go to worker processes in the background: the window polls for records
// every frame and stays responsive; a headless session waits for them, so its dumps do not
// depend on the machine's speed.
//
// A slice level is measured by the slice play check's player on the real slice board
// (SlicePlay.h), each run seeded as `play --mode slice --levels N-N` seeds it. The board lives
// in process-wide singletons that a window's process also holds, so those workers are fresh
// processes of this program (`zindlemark-levels slice-runs`), not copies of it.
//
// Besides win rates with their 95% intervals: tries per win, moves left at a win (p10, p50,
// p90), how much planning helps (MCTS's rate over greedy's), and a heat map of where lost
// runs leave targets undone (ice left, ground not uncovered, keys not brought home).
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Dump.h"
#include "tools/levels/ClassicLevel.h"
#include "tools/levels/LabReport.h"

namespace levels::editor {

struct QuickLabPlayer {
    std::string name;
    Tally tally;
    double triesPerWin() const { return tally.wins ? static_cast<double>(tally.runs) / tally.wins : 0.0; }
};

struct QuickLabFigures {
    int level = 0;
    bool banded = false;  // the level is in the shipped file, so its intended band means something
    Band band;
    std::vector<QuickLabPlayer> players;  // greedy first
    std::array<float, 56> heat{};         // per cell: share of lost runs (all players) leaving a target there
    int lostRuns = 0;
    double seconds = 0;
    // MCTS's win rate minus greedy's, in points.
    double planningGain() const;
    engine::DumpJson describe() const;
};

struct QuickLabOptions {
    int greedyRuns = 1000;
    int mctsRuns = 200;
    int jobs = 1;
};

class QuickLab {
public:
    QuickLab() = default;
    ~QuickLab();
    QuickLab(const QuickLab&) = delete;
    QuickLab& operator=(const QuickLab&) = delete;

    // Starts the runs on `level` (its number seeds them). A run already going is stopped.
    bool start(const ClassicLevel& level, bool banded, const QuickLabOptions& options, std::string& error);
    // Starts `runs` games of stored slice level `level` of the slice level file `file` (as the
    // game plays it: a variant drawn each game), played by workers that `program` (this
    // program's path) starts as `program slice-runs ...`.
    bool startSlice(const std::string& program, const std::string& file, const std::string& dataDir,
                    int level, int runs, int jobs, std::string& error);
    // Reads what the workers have sent without blocking; true once everything is in.
    bool poll();
    // Waits for the rest.
    void finish();
    void cancel();
    bool running() const { return !workers_.empty(); }
    double progress() const;  // 0..1
    const std::optional<QuickLabFigures>& figures() const { return figures_; }
    const std::string& error() const { return error_; }

    // One run with its heat: what a worker sends back.
    struct Record {
        int32_t task = -1;
        int32_t won = 0, failure = 0, score = 0, movesLeft = 0, stars = 0, movesMade = 0, refused = 0,
                reshuffles = 0, frames = 0;
        float progress = 0;
        uint8_t undone[56] = {};
    };
    // The run a task index stands for, in this process (the workers call it; tests too).
    static Record playTask(const ClassicLevel& level, const QuickLabOptions& options, int task);

private:
    // Forks `jobs` workers; each child runs `child(w, jobs, fd)` writing records to fd.
    bool spawn(int jobs, int total, const std::function<void(int, int, int)>& child, std::string& error);
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string pending;
    };
    void take(const Record& r);
    void complete();

    ClassicLevel level_;
    QuickLabOptions options_;
    bool slice_ = false;
    int sliceLevel_ = 0;
    bool banded_ = false;
    std::vector<Worker> workers_;
    std::vector<std::optional<Record>> got_;
    int received_ = 0;
    double started_ = 0;
    std::optional<QuickLabFigures> figures_;
    std::string error_;
};

// `zindlemark-levels slice-runs FILE DATADIR LEVEL FIRST STEP TOTAL`: the slice quick lab's
// worker. Plays runs FIRST, FIRST + STEP, ... below TOTAL of the level and writes each one's
// record to file descriptor 3.
int sliceRunsCommand(int argc, char** argv);

}  // namespace levels::editor
