#include "tools/levels/Play.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/OutputFile.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/Scene.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"
#include "tools/levels/ClassicBoard.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/ClassicLevel.h"
#include "tools/levels/ClassicTuning.h"

namespace levels {

namespace {

bool parseRange(const char* text, int& a, int& b) {
    if (std::sscanf(text, "%d-%d", &a, &b) == 2) return a >= 1 && b >= a;
    if (std::sscanf(text, "%d", &a) == 1) {
        b = a;
        return a >= 1;
    }
    return false;
}

struct Run {
    bool won = false;
    int score = 0;
    int movesLeft = 0;  // when the targets were met
    int stars = 0;      // thresholds the final score reached
    int movesMade = 0;
    double progress = 0;  // share of the targets met when the run ended
};

// A probe run: the level played with its fruit and score targets out of reach and twice
// its moves, recording after every move what a target of any size would have had.
struct Probe {
    int originalMoves = 0;
    std::vector<std::array<int, 4> > collected;  // per move, per target: fruit counted so far
    std::vector<int> score;                      // per move
    int iceClearedAt = -1;                       // the move after which no ice was left, or -1
};

class Player {
public:
    Player(const std::string& dataDir, const std::string& assetDir) : dataDir_(dataDir), assetDir_(assetDir) {
        // The board says how each level ended; the table says it for all of them.
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
    }

    Run play(int levelIndex, uint64_t seed, Probe* probe = nullptr) {
        engine::Director::reset();
        engine::FileUtils::getInstance().setSearchRoots("", assetDir_, dataDir_);
        engine::AudioEngine::install(std::make_unique<engine::RecordingAudioBackend>());
        GlobalStatic::resetForTests();
        SoundManager::resetForTests();
        GlobalStatic::instance()->SetSoundFlagOfGame(false);
        GlobalStatic::instance()->SetBackMusicFlag(false);
        // Each run its own stream of draws; within a run the game draws as it always does.
        uint64_t state = seed * 2862933555777941757ull + 3037000493ull;
        engine::setRandomSource([state]() mutable {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<long>((state >> 33) & 0x7fffffff);
        });
        GlobalStatic::instance()->setCurrentLevel(levelIndex);
        auto* d = engine::Director::getInstance();
        d->setFrameDrawing(false);  // nobody looks at these frames; shot() draws its own
        d->runWithScene(GamePlayingLayer::scene());
        frames(1);
        Run run;
        auto* scene = d->getRunningScene();
        board_ = scene && !scene->getChildren().empty()
                     ? dynamic_cast<GamePlayingLayer*>(scene->getChildren()[0])
                     : nullptr;
        if (!board_ || board_->IsLevelRefused()) return finish(run);
        // The board and its scene stay alive while the run looks at them, even when the game
        // replaces the scene (a level that ends by leaving the board).
        keepBoard_ = board_;
        keepScene_ = scene;
        scores_ = board_->m_vecScores;
        frames(60);  // the target popup's 0.6 s, then play starts
        shot(levelIndex, "start");
        std::array<int, 4> start{};
        if (probe) {
            const auto& t = board_->m_vecTarget;
            probe->originalMoves = board_->m_nMoves;
            board_->m_nMoves = std::min(80, 2 * board_->m_nMoves);
            if (t.size() == 1)
                board_->m_nTargetLeft[0] = 1000000000;
            else
                for (size_t i = 0; i + 1 < t.size() && i / 2 < 4; i += 2)
                    board_->m_nTargetLeft[i / 2] = 100000;
            for (int i = 0; i < 4; ++i) start[static_cast<size_t>(i)] = board_->m_nTargetLeft[i];
        }
        // Play starts when the target popup has gone.
        for (int f = 0; f < 600 && !board_->isTouchEnabled(); ++f) frames(1);
        int rejected = 0, stuck = 0;
        for (int swipes = 0; board_->m_nMoves > 0 && !board_->m_bGameOver && swipes < 400; ++swipes) {
            if (left()) break;
            if (!waitSettled()) break;
            if (targetsMet()) break;
            int before = board_->m_nMoves;
            auto [a, b] = chooseMove(rejected);
            if (a < 0) {
                if (++stuck > 10) break;  // the board keeps offering nothing: give the run up
                frames(240);              // no move: the reshuffle comes within 3 s
                continue;
            }
            stuck = 0;
            // Never swipe over a popup or a decided board: the finger would press its buttons.
            for (int f = 0; f < 120 && !board_->isTouchEnabled() && !board_->m_bGameOver; ++f) frames(1);
            if (!board_->isTouchEnabled() || board_->m_bGameOver || left()) break;
            swipe(a, b);
            // The swap is decided half-way through its animation: wait for the move to be
            // counted, or for the swap to have run back.
            for (int f = 0; f < 45 && board_->m_nMoves >= before; ++f) frames(1);
            if (trace_)
                std::fprintf(stderr, "  move %d->%d: moves %d score %d left %d,%d,%d,%d settled %d\n", a, b,
                             board_->m_nMoves, board_->m_nScore, board_->m_nTargetLeft[0],
                             board_->m_nTargetLeft[1], board_->m_nTargetLeft[2], board_->m_nTargetLeft[3],
                             board_->m_bBoardSettled);
            if (board_->m_nMoves < before) {
                ++run.movesMade;
                rejected = 0;
                if (probe) {
                    waitSettled();
                    frames(90);  // the counted fruit reach their icons
                    std::array<int, 4> got{};
                    for (int i = 0; i < 4; ++i)
                        got[static_cast<size_t>(i)] =
                            start[static_cast<size_t>(i)] - board_->m_nTargetLeft[i];
                    probe->collected.push_back(got);
                    probe->score.push_back(board_->m_nScore);
                    const auto& t = board_->m_vecTarget;
                    if (probe->iceClearedAt < 0 && t.size() >= 2)
                        for (size_t i = 0; i + 1 < t.size() && i / 2 < 4; i += 2)
                            if (t[i] == kTargetIce && got[i / 2] >= t[i + 1])
                                probe->iceClearedAt = run.movesMade;
                }
            } else {
                ++rejected;  // the board said no: try the next best swap
            }
        }
        if (trace_)
            std::fprintf(stderr,
                         "  stop: moves %d game over %d level done %d targets met %d score %d left %d\n",
                         board_->m_nMoves, board_->m_bGameOver, board_->m_bLevelDone, targetsMet(),
                         board_->m_nScore, board_->m_nTargetLeft[0]);
        waitSettled();
        // The decision comes 1 s after the end of the last move, later while a key flies.
        for (int f = 0; f < 600 && !board_->m_bGameOver && !targetsMet(); ++f) frames(1);
        frames(150);  // the end-of-move step and the flights into the target icons
        shot(levelIndex, "end");
        // A move past the last one is one the level end would have refused: no win.
        if (targetsMet() && board_->m_nMoves >= 0) {
            run.won = true;
            run.movesLeft = board_->m_nMoves;
            // Blast Time spends the moves left, then the end check waits for the bar's head;
            // the result screen joins the scene when the level is stored.
            auto* scene = engine::Director::getInstance()->getRunningScene();
            for (int f = 0; f < 60 * 180 && scene && scene->getChildren().size() < 2; ++f) frames(1);
            frames(30);
            run.stars = board_->m_nStarLevel;
        }
        return finish(run);
    }

private:
    // True once the game has put another scene in the board's place.
    bool left() const {
        auto* now = engine::Director::getInstance()->getRunningScene();
        if (now == keepScene_.get() && board_->getParent() == now) return false;
        if (trace_ && now == keepScene_.get()) std::fprintf(stderr, "  the board left its scene\n");
        if (trace_)
            std::fprintf(stderr, "  the board's scene was replaced by %s\n",
                         now && !now->getChildren().empty() ? now->getChildren()[0]->typeName() : "nothing");
        return true;
    }

    Run finish(Run run) {
        if (board_) {
            run.score = board_->m_nScore;
            const auto& t = board_->m_vecTarget;
            if (t.size() == 1 && t[0] > 0) {
                run.progress = std::min(1.0, static_cast<double>(run.score) / t[0]);
            } else {
                double want = 0, got = 0;
                for (size_t i = 0; i + 1 < t.size() && i / 2 < 4; i += 2) {
                    want += t[i + 1];
                    got += t[i + 1] - board_->m_nTargetLeft[i / 2];
                }
                run.progress = want > 0 ? got / want : 0;
            }
        }
        board_ = nullptr;
        keepBoard_ = nullptr;
        keepScene_ = nullptr;
        engine::Director::reset();
        engine::AutoreleasePool::current().clear();
        engine::setRandomSource({});
        engine::AudioEngine::install(nullptr);
        return run;
    }

    // The board as a player sees it, once per level (the first run), when asked for.
    void shot(int levelIndex, const char* when) {
        if (shotDir_.empty() || shotDone_.count(levelIndex * 2 + (when[0] == 'e'))) return;
        shotDone_.insert(levelIndex * 2 + (when[0] == 'e'));
        std::string error, path = shotDir_ + "/level" + std::to_string(levelIndex + 1) + "_" + when + ".png";
        if (!engine::saveScreenshot(path, error))
            std::fprintf(stderr, "zindlemark-levels play: %s\n", error.c_str());
    }

    void frames(int n) {
        auto* d = engine::Director::getInstance();
        for (int i = 0; i < n; ++i)
            if (d->isAnimating()) d->mainLoop();
    }

    bool settled() const {
        if (!board_->m_bBoardSettled || board_->m_pKnife || board_->m_bSpecialCheck) return false;
        for (int c = 0; c < levels::kCells; ++c)
            if (board_->m_cell[c].state == 0) return false;
        return true;
    }

    bool waitSettled() {
        for (int i = 0; i < 60 * 60; ++i) {
            if (settled()) {
                frames(30);  // a settled board that stays settled (the end of move has run)
                if (settled()) return true;
            }
            frames(1);
        }
        if (trace_) {
            int empty = 0;
            for (int c = 0; c < levels::kCells; ++c) empty += board_->m_cell[c].state == 0;
            std::fprintf(stderr, "  never settled: settled %d knife %d special %d empty cells %d\n",
                         board_->m_bBoardSettled, board_->m_pKnife != nullptr, board_->m_bSpecialCheck,
                         empty);
        }
        return false;
    }

    // The board's own decision; on a probe run, what the real counts would have said.
    bool targetsMet() const {
        if (board_->m_bLevelDone) return true;
        const auto& t = board_->m_vecTarget;
        if (t.size() == 1) return board_->m_nScore >= t[0];
        for (size_t i = 0; i < t.size() / 2 && i < 4; ++i)
            if (board_->m_nTargetLeft[i] > 0) return false;
        return !t.empty();
    }

    int wanted(int kind) const {
        const auto& t = board_->m_vecTarget;
        for (size_t i = 0; i + 1 < t.size() && i / 2 < 4; i += 2)
            if (t[i] == kind && board_->m_nTargetLeft[i / 2] > 0) return 1;
        return 0;
    }

    // For each settled board, the swap that best serves the targets, ties broken by cleared fruit.
    std::pair<int, int> chooseMove(int skip) const {
        const levels::CellsView cells(board_->m_cell);
        bool iceWanted = wanted(kTargetIce) > 0, keysWanted = wanted(kTargetKey) > 0,
             groundWanted = wanted(kTargetGround) > 0;
        struct Option {
            int value, cleared, a, b;
        };
        std::vector<Option> options;
        for (auto [a, b] : levels::possibleMoves(cells)) {
            const levels::Cells after = levels::swapped(cells, a, b);
            std::vector<int> cut;
            int code = classic::SwapResult(cells, a, b);
            const int ka = cells[static_cast<size_t>(a)].kind, kb = cells[static_cast<size_t>(b)].kind;
            if (ka == 7 || kb == 7) {
                int other = ka == 7 ? kb : ka;
                for (int c = 0; c < levels::kCells; ++c)
                    if (cells[static_cast<size_t>(c)].state == 1 &&
                        cells[static_cast<size_t>(c)].kind == other)
                        cut.push_back(c);
                code = 4;
            } else {
                for (int c : levels::lineCells(after, a)) cut.push_back(c);
                for (int c : levels::lineCells(after, b)) cut.push_back(c);
            }
            int value = 0;
            for (int c : cut) {
                const auto& cell = board_->m_cell[c];
                value += 100 * wanted(after[static_cast<size_t>(c)].kind);
                if ((iceWanted || groundWanted) && levels::iceLayers(cell.cube) > 0) value += 80;
                if (keysWanted)
                    for (int up = c - levels::kCols; up >= 0; up -= levels::kCols)
                        if (board_->m_cell[up].kind == 9) value += 90;
                for (int n : {c - 1, c + 1, c - levels::kCols, c + levels::kCols})
                    if (classic::AreNeighbours(c, n) && board_->m_cell[n].state == 1 &&
                        board_->m_cell[n].kind < 0)
                        value += 40;
            }
            value += code >= 2 ? 60 : 0;
            options.push_back({value, static_cast<int>(cut.size()), a, b});
        }
        std::stable_sort(options.begin(), options.end(), [](const Option& x, const Option& y) {
            return x.value != y.value ? x.value > y.value : x.cleared > y.cleared;
        });
        if (options.empty()) return {-1, -1};
        const Option& o = options[static_cast<size_t>(skip) % options.size()];
        return {o.a, o.b};
    }

    void swipe(int a, int b) {
        auto* d = engine::Director::getInstance();
        engine::Vec2 pa = board_->m_cell[a].centre();
        engine::Vec2 pb = board_->m_cell[b].centre();
        // A short flick into the neighbour, released there, as a player swipes.
        engine::Vec2 end{pa.x + (pb.x - pa.x) * 0.7f, pa.y + (pb.y - pa.y) * 0.7f};
        d->queueInput({engine::InputType::TouchDown, 0, pa});
        frames(2);
        for (int i = 1; i <= 4; ++i) {
            float t = static_cast<float>(i) / 4.f;
            d->queueInput(
                {engine::InputType::TouchMove, 0, {pa.x + (end.x - pa.x) * t, pa.y + (end.y - pa.y) * t}});
            frames(1);
        }
        d->queueInput({engine::InputType::TouchUp, 0, end});
        frames(1);
    }

public:
    std::string shotDir_;

private:
    std::set<int> shotDone_;
    std::string dataDir_, assetDir_;
    bool trace_ = std::getenv("ZM_LEVELS_PLAY_TRACE") != nullptr;  // one line per move on stderr
    GamePlayingLayer* board_ = nullptr;
    engine::RefPtr<engine::Node> keepBoard_;
    engine::RefPtr<engine::Scene> keepScene_;
    std::vector<int> scores_;
};

// Whole or not at all, and said when it cannot be.
bool writeChecked(const std::string& path, const std::string& text) {
    std::string error;
    if (engine::writeWholeFile(path, text, error)) return true;
    std::fprintf(stderr, "zindlemark-levels play: %s\n", error.c_str());
    return false;
}

bool writeTuning(const std::string& path, const std::vector<LevelTuning>& t) {
    std::ostringstream f;
    f << "// Written by `zindlemark-levels play --probe`: see ClassicTuning.h.\n#include "
         "\"tools/levels/ClassicTuning.h\"\n\n"
         "namespace levels {\n\n// clang-format off\nconst LevelTuning kClassicTuning[260] = {\n";
    for (size_t i = 0; i < t.size(); ++i)
        f << "    {" << t[i].countPercent << ", " << t[i].movesDelta << ", " << t[i].measuredScore
          << "},  // level " << i + 1 << "\n";
    f << "};\n// clang-format on\n\n}  // namespace levels\n";
    return writeChecked(path, f.str());
}

int quantile(std::vector<int> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::clamp(q, 0.0, 1.0) * static_cast<double>(v.size() - 1) + 0.5);
    return v[i];
}

// Fits one level's tuning row to its probe runs. A normal level asks for what a share of the
// runs gathers in 85% of the moves (the share falls from 70% to 40% over the game); a level
// that teaches, what 80% gather in 70%; every tenth level, what 15 points fewer gather in all
// of them. Ice is asked for up to all the board has.
LevelTuning fitLevel(int n, const std::vector<Probe>& probes) {
    Recipe r = recipeFor(n);
    LevelTuning old = r.tuning;
    r.tuning = {100, 0, 0};
    ClassicLevel base = buildClassicLevel(r);
    double aim = r.lesson != Lesson::None ? 0.7 : n % 10 == 0 ? 1.0 : 0.85;
    // The share of runs that make it falls over the game: 70% at the start, 40% at the end,
    // 15 points less on every tenth level.
    double normal = 0.7 - 0.3 * n / 260.0;
    double reach = r.lesson != Lesson::None ? 0.8 : n % 10 == 0 ? std::max(0.3, normal - 0.15) : normal;
    LevelTuning t{100, 0, 0};
    const auto& tg = base.targets;
    bool fixed = false;  // every target is counted by the board now
    int moves = base.moves;
    (void)old;
    int at = std::max(1, static_cast<int>(std::lround(aim * moves)));
    auto valueAt = [&](const Probe& p, auto get) {
        if (p.score.empty()) return 0;
        size_t i = std::min(p.score.size(), static_cast<size_t>(at)) - 1;
        return get(p, i);
    };
    if (base.scoreTarget()) {
        std::vector<int> v;
        for (const Probe& p : probes)
            v.push_back(valueAt(p, [](const Probe& q, size_t i) { return q.score[i]; }));
        int want = quantile(v, 1.0 - reach);
        t.countPercent =
            std::clamp(static_cast<int>(std::lround(100.0 * want / std::max(1, tg[0]))), 20, 400);
    } else if (!fixed) {
        double ratio = 1e9;
        for (size_t k = 0; k + 1 < tg.size() && k / 2 < 4; k += 2) {
            if (tg[k] < 1 || tg[k] > kTargetIce) continue;
            std::vector<int> v;
            for (const Probe& p : probes)
                v.push_back(valueAt(p, [k](const Probe& q, size_t i) { return q.collected[i][k / 2]; }));
            ratio = std::min(ratio, static_cast<double>(quantile(v, 1.0 - reach)) / std::max(1, tg[k + 1]));
        }
        if (ratio < 1e8) t.countPercent = std::clamp(static_cast<int>(std::lround(100.0 * ratio)), 20, 400);
        // Ice and ground are bounded by the board: ask at most for all of it.
        if (ratio < 1e8 && !tg.empty() && (tg[0] == kTargetIce || tg[0] == kTargetGround))
            t.countPercent = std::min(t.countPercent, 100);
    }
    // The thresholds follow what a whole level of moves scores.
    std::vector<int> full;
    for (const Probe& p : probes)
        if (!p.score.empty())
            full.push_back(p.score[std::min(p.score.size(), static_cast<size_t>(moves)) - 1]);
    long long sum = 0;
    for (int v : full) sum += v;
    t.measuredScore = full.empty() ? 0 : static_cast<int>(sum / static_cast<long long>(full.size()));
    return t;
}

}  // namespace

int playCommand(int argc, char** argv, const std::string& dataDir) {
    int first = 1, last = 260, runs = 20;
    std::string out;
    std::string assets = ZM_LEVELS_ASSET_DIR;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--levels") && i + 1 < argc) {
            if (!parseRange(argv[++i], first, last))
                return std::fprintf(stderr, "zindlemark-levels play: bad --levels '%s' (want A-B)\n",
                                    argv[i]),
                       2;
        } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
            if (runs < 1)
                return std::fprintf(stderr, "zindlemark-levels play: bad --runs '%s'\n", argv[i]), 2;
        } else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--screenshots") && i + 1 < argc) {
            ++i;  // read above
        } else if (!std::strcmp(argv[i], "--probe") && i + 1 < argc) {
            ++i;  // read above
        } else if (!std::strcmp(argv[i], "--tune") && i + 1 < argc) {
            ++i;  // read above
        } else if (!std::strcmp(argv[i], "--assets") && i + 1 < argc) {
            assets = argv[++i];
        } else {
            return std::fprintf(stderr, "zindlemark-levels play: unknown argument '%s'\n", argv[i]), 2;
        }
    }
    std::string tuneOut;
    for (int i = 0; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--tune")) tuneOut = argv[i + 1];
    std::vector<LevelTuning> tuning(kClassicTuning, kClassicTuning + 260);
    std::string probeOut;
    for (int i = 0; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--probe")) probeOut = argv[i + 1];
    Player player(dataDir, assets);
    for (int i = 0; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--screenshots")) player.shotDir_ = argv[i + 1];
    if (!probeOut.empty()) {
        for (int n = first; n <= last; ++n) {
            std::vector<Probe> probes(static_cast<size_t>(runs));
            for (int r = 0; r < runs; ++r)
                player.play(n - 1, static_cast<uint64_t>(n) * 1000 + 500 + static_cast<uint64_t>(r),
                            &probes[static_cast<size_t>(r)]);
            tuning[static_cast<size_t>(n - 1)] = fitLevel(n, probes);
            const auto& t = tuning[static_cast<size_t>(n - 1)];
            std::printf("level %d: targets x%d%%, moves %+d, score %d\n", n, t.countPercent, t.movesDelta,
                        t.measuredScore);
            std::fflush(stdout);
        }
        return writeTuning(probeOut, tuning) ? 0 : 1;
    }
    std::string table =
        "| level | wins of runs | win rate | average score | moves left on wins | wins with 0/1/2/3 stars "
        "|\n|---|---|---|---|---|---|\n";
    std::printf("%s", table.c_str());
    int below = 0;
    for (int n = first; n <= last; ++n) {
        int wins = 0, movesLeft = 0, stars[4] = {0, 0, 0, 0};
        long long score = 0, winScore = 0;
        double progress = 0;
        int moves = 0;
        for (int r = 0; r < runs; ++r) {
            Run run = player.play(n - 1, static_cast<uint64_t>(n) * 1000 + static_cast<uint64_t>(r));
            score += run.score;
            progress += run.progress;
            moves = std::max(moves, run.movesMade + run.movesLeft);
            if (run.won) {
                ++wins;
                winScore += run.score;
                movesLeft += run.movesLeft;
                stars[std::min(run.stars, 3)] += 1;
            }
        }
        char line[256];
        std::snprintf(line, sizeof line, "| %d | %d/%d | %d%% | %lld | %.1f | %d/%d/%d/%d |\n", n, wins, runs,
                      100 * wins / runs, score / runs, wins ? static_cast<double>(movesLeft) / wins : 0.0,
                      stars[0], stars[1], stars[2], stars[3]);
        std::printf("%s", line);
        std::fflush(stdout);
        table += line;
        if (wins * 10 < runs) ++below;
        // --tune: the stars follow what the level's wins really score, bonus included.
        if (!tuneOut.empty() && wins > 0)
            tuning[static_cast<size_t>(n - 1)].measuredScore = static_cast<int>(winScore / wins);
    }
    bool written = true;
    if (!tuneOut.empty()) written = writeTuning(tuneOut, tuning) && written;
    if (!out.empty()) written = writeChecked(out, table) && written;
    if (!written) return 1;
    if (below > 0)
        std::fprintf(stderr, "zindlemark-levels play: %d levels won in under 10%% of runs\n", below);
    return below > 0 ? 1 : 0;
}

}  // namespace levels
