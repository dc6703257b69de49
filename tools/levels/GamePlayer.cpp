/*
 * Plays a level in the real game without drawing its frames, feeding it touches and reading the
 * board's own fields. Each turn waits for the board to rest, dumps it into a BoardModel, lets the
 * chooser pick a swap from that and swipes it, until the level is decided or a limit is hit.
 * Frames advance through one stepping method, which also watches for settling, reshuffles and the
 * win. When samples are wanted, it compares the fruit of successive frames to recover the random
 * choices the game made. The engine's director, audio and random source are process-wide, so runs
 * must follow one another.
 */
#include "tools/levels/GamePlayer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "game/classic/ClassicBoardDump.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"
#include "tools/levels/SwipeProtocol.h"

namespace levels {

const char* failureName(PlayFailure f) {
    switch (f) {
        case PlayFailure::None:
            return "none";
        case PlayFailure::NeverRested:
            return "the board never came to rest";
        case PlayFailure::TooManySwipes:
            return "400 swipes without a decision";
        case PlayFailure::NoSwap:
            return "nothing to swap on a resting board";
        case PlayFailure::NotDecided:
            return "the level was never decided";
        case PlayFailure::LeftBoard:
            return "the game left the board";
        case PlayFailure::NoResult:
            return "a win without a result screen";
        case PlayFailure::BadDump:
            return "the board's dump could not be read";
    }
    return "?";
}

namespace {

// failureName spells this number out in its text, so the two change together. Turns on which the
// chooser finds no swap count towards it as well.
constexpr int kMaxSwipes = 400;
constexpr int kRestFrames = 60 * 60;  // a minute of game time for the board to come to rest

// The one-shot timers the board runs while a move is still resolving.
const char* const kPendingKeys[] = {"SetStartDrop",      "CheckTargetOver", "CheckTargetOverAfterKey",
                                    "RecheckTargetOver", "LightBowType",    "Check_Blank_Bow",
                                    "Switch_Over_Fly"};

// Holds the state of one run. Counters such as held_ and doneSeen_ are not reset by go, so each
// game needs a new object.
class Run {
public:
    Run(const ClassicLevel& level, const GameOptions& options) : level_(level), options_(options) {}

    GameRun go(uint64_t seed, const GamePlayer::Chooser& choose, const std::string& dataDir,
               const std::string& assetDir, std::vector<GameSample>* samples) {
        // The global state is reset and the random source installed before the scene is created,
        // so that nothing from an earlier run reaches this level.
        engine::Director::reset();
        engine::FileUtils::getInstance().setSearchRoots("", assetDir, dataDir);
        engine::AudioEngine::install(std::make_unique<engine::RecordingAudioBackend>());
        GlobalStatic::resetForTests();
        SoundManager::resetForTests();
        GlobalStatic::instance()->SetSoundFlagOfGame(false);
        GlobalStatic::instance()->SetBackMusicFlag(false);
        // Each run its own stream of draws; within a run the game draws as it always does.
        uint64_t state = seed * 2862933555777941757ull + 3037000493ull;
        // The lambda keeps its own copy of the state, so a seed gives the same stream each time.
        // The shift and mask yield 31 bits, a value from 0 to 2147483647.
        engine::setRandomSource([state]() mutable {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<long>((state >> 33) & 0x7fffffff);
        });
        // The game counts levels from 0, so level 1 is passed as 0.
        GlobalStatic::instance()->setCurrentLevel(level_.number - 1);
        auto* d = engine::Director::getInstance();
        d->setFrameDrawing(false);  // nobody looks at these frames; a screenshot draws its own
        d->runWithScene(options_.levelFile.empty()
                            ? GamePlayingLayer::scene()
                            : GamePlayingLayer::sceneWithLevelFile(options_.levelFile));
        // Runs one frame while board_ is still null, so that the scene is up before the board is
        // looked for among its children.
        step();
        GameRun run;
        scene_ = d->getRunningScene();
        board_ = scene_ && !scene_->getChildren().empty()
                     ? dynamic_cast<GamePlayingLayer*>(scene_->getChildren()[0])
                     : nullptr;
        // The reference keeps the board alive if the game changes scenes, since left() and
        // finish() still read through board_ then.
        keepBoard_ = board_;
        if (!board_ || board_->IsLevelRefused()) return finish(run, PlayFailure::LeftBoard);
        // Play starts when the target popup has gone.
        for (int f = 0; f < 600 && !board_->isTouchEnabled(); ++f) step();
        if (!board_->isTouchEnabled()) return finish(run, PlayFailure::NeverRested);
        startFrame_ = frameIndex();
        // Restarts the settled count when play begins, so frames behind the popup do not count
        // towards kQuietFrames.
        held_ = settledNow() ? 1 : 0;
        shot("start");

        // attempt counts refusals since the last accepted swap and lets the chooser offer
        // something else; nothing counts turns in a row without any swap.
        int attempt = 0, nothing = 0;
        for (int swipes = 0;; ++swipes) {
            if (left()) return finish(run, PlayFailure::LeftBoard);
            if (board_->m_bGameOver || !board_->isTouchEnabled()) break;
            if (swipes >= kMaxSwipes) return finish(run, PlayFailure::TooManySwipes);
            if (!waitQuiet()) return finish(run, PlayFailure::NeverRested);
            // Asked again because waitQuiet also returns true when the level was decided during
            // the wait.
            if (board_->m_bGameOver) break;
            // The chooser's view is rebuilt from the game's board on each turn, so no model error
            // carries over from move to move.
            const engine::DumpJson before = DumpClassicBoard(board_);
            BoardModel view;
            std::string error;
            if (!BoardModel::fromDump(before, level_, frameIndex(), startFrame_, reshuffleFrame_, view,
                                      error)) {
                std::fprintf(stderr, "zindlemark-levels: level %d: %s\n", level_.number, error.c_str());
                return finish(run, PlayFailure::BadDump);
            }
            const Swap s = choose(view, attempt);
            if (s.a < 0) {
                // Nothing to swap: the board's own look-out reshuffles within 3 s.
                if (++nothing > 10) return finish(run, PlayFailure::NoSwap);
                // At 60 frames a second 240 frames are 4 s, long enough for that look-out to act.
                // The eleventh empty turn in a row gives up.
                for (int f = 0; f < 240 && !board_->m_bGameOver; ++f) step();
                continue;
            }
            nothing = 0;
            GameSample sample;
            if (samples) {
                sample.level = level_.number;
                sample.before = before;
                sample.frame = frameIndex();
                sample.startFrame = startFrame_;
                sample.reshuffleFrame = reshuffleFrame_;
                sample.swap = s;
                // Set before the swipe, so that choices made in its first frames are recorded too.
                // The pointer leads into a sample local to this turn and must be cleared before
                // the sample is moved or goes out of scope.
                observing_ = &sample.script;
                beginObserving();
            }
            const bool accepted = swipe(s);
            const bool rested = waitQuiet();
            if (samples) {
                sample.accepted = accepted;
                // Taken before the extra frames below, so the board compared is the one at rest or
                // at the decision.
                sample.after = DumpClassicBoard(board_);
                // A move that decided the level may still have fruit in the air: their flights'
                // lengths are part of what the game chose.
                for (int f = 0; f < 60 && flightsInTheAir(); ++f) step();
                observing_ = nullptr;
                // A move whose board never came to rest is dropped, as its later state would not
                // be a finished one.
                if (rested) samples->push_back(std::move(sample));
            }
            if (!rested) return finish(run, PlayFailure::NeverRested);
            if (accepted) {
                ++run.movesMade;
                attempt = 0;
            } else {
                ++run.refused;
                ++attempt;
            }
            if (options_.trace)
                std::fprintf(stderr, "  swap %d->%d %s: moves %d score %d left %d,%d,%d,%d\n", s.a, s.b,
                             accepted ? "taken" : "refused", board_->m_nMoves, board_->m_nScore,
                             board_->m_nTargetLeft[0], board_->m_nTargetLeft[1], board_->m_nTargetLeft[2],
                             board_->m_nTargetLeft[3]);
        }
        // The decision comes a second after the last move settles, later while a key flies.
        for (int f = 0; f < 60 * 60 && !board_->m_bGameOver && !left(); ++f) step();
        if (!board_->m_bGameOver) return finish(run, PlayFailure::NotDecided);
        shot("end");
        // A lost level is not a failure: it skips this block and finishes with PlayFailure::None.
        if (board_->m_bLevelDone) {
            run.won = 1;
            // Uses the count that step() saved on the first frame of the win, because m_nMoves
            // falls as Blast Time spends the moves.
            run.movesLeft = movesAtWin_;
            // Blast Time spends the moves left, then the end check waits for the bar's head;
            // the result screen joins the scene when the level is stored.
            auto* scene = engine::Director::getInstance()->getRunningScene();
            // The board is the scene's first child, so a second child signals the result screen.
            // The limit is 180 s of game time.
            for (int f = 0; f < 60 * 180 && scene && scene->getChildren().size() < 2; ++f) step();
            if (!scene || scene->getChildren().size() < 2) return finish(run, PlayFailure::NoResult);
            step(30);
            run.stars = board_->m_nStarLevel;
        }
        return finish(run, PlayFailure::None);
    }

private:
    // The index of the frame last run: with 120 frames counted it is 119. At least one frame must
    // have run, or the unsigned subtraction wraps.
    uint64_t frameIndex() const { return engine::Director::getInstance()->getTotalFrames() - 1; }

    // Runs frames and updates the watchers after each one. Advancing the director elsewhere would
    // lose settled frames, reshuffles and sampled choices. If the director stops animating it
    // returns at once, so callers bound their loops by a count and not by waiting for the board
    // alone.
    void step(int n = 1) {
        auto* d = engine::Director::getInstance();
        for (int i = 0; i < n; ++i) {
            if (!d->isAnimating()) return;
            d->mainLoop();
            if (!board_) continue;
            // A single unsettled frame starts the count again from 0.
            held_ = settledNow() ? held_ + 1 : 0;
            if (board_->m_bLevelDone && !doneSeen_) {
                doneSeen_ = true;
                movesAtWin_ = board_->m_nMoves;
            }
            const bool picture = board_->getChildByTag(ClassicTag::kReorderPicture) != nullptr;
            // The reshuffle is dated by the frame in which its picture disappears, but counted
            // when the picture appears.
            if (reshuffleShown_ && !picture) reshuffleFrame_ = static_cast<int64_t>(frameIndex());
            if (!reshuffleShown_ && picture) ++reshuffleCount_;
            // reshuffleShown_ still holds the previous frame's value here, so the frame in which
            // the picture goes still counts as reshuffling. Updating it earlier would lose fruit
            // that appears in that frame.
            if (observing_) observe(picture || reshuffleShown_);
            reshuffleShown_ = picture;
        }
    }

    // Tests both the running scene and the board's parent, since either can change when the game
    // moves on.
    bool left() const {
        auto* now = engine::Director::getInstance()->getRunningScene();
        return !(now == scene_.get() && board_->getParent() == now);
    }

    bool settledNow() const {
        if (!board_->m_bBoardSettled || board_->m_pKnife || board_->m_bSpecialCheck) return false;
        for (const BoardCell& c : board_->m_cell)
            if (c.state == 0) return false;
        return true;
    }

    // One settled frame is not enough, because a board can look settled between two steps of the
    // same move. This also asks for kQuietFrames in a row, no flying key or reshuffle picture, no
    // pending timer and no sprite still falling or swapping.
    bool quiet() const {
        if (held_ < kQuietFrames || board_->m_bKeyFlying ||
            board_->getChildByTag(ClassicTag::kReorderPicture))
            return false;
        for (const char* key : kPendingKeys)
            if (board_->isScheduled(key)) return false;
        for (const BoardCell& c : board_->m_cell)
            if (c.sprite && (c.sprite->getActionByTag(ClassicTag::kFallAction) ||
                             c.sprite->getActionByTag(ClassicTag::kSwapAction)))
                return false;
        return true;
    }

    // Until the board rests or the level is decided.
    bool waitQuiet() {
        for (int f = 0; f < kRestFrames; ++f) {
            // True means only that waiting is over: the level may be decided or the board gone, so
            // callers test for those themselves.
            if (board_->m_bGameOver || left() || quiet()) return true;
            step();
        }
        return false;
    }

    // The finger on a's centre until the board selects it, onto b's centre until the swap
    // begins, lifted; then the swap's decision from the board's own record.
    bool swipe(Swap s) {
        auto* d = engine::Director::getInstance();
        const engine::Vec2 pa = board_->m_cell[s.a].centre(), pb = board_->m_cell[s.b].centre();
        d->queueInput({engine::InputType::TouchDown, 0, pa});
        bool seen = false;
        for (int i = 0; i < kSeenFrames && !seen; ++i) {
            step();
            seen = board_->m_nSelectFirst == s.a;
        }
        if (!seen) {
            // Lifts the finger even though nothing was selected, so the next swipe does not start
            // with a touch still down. The false result is counted as a refusal.
            d->queueInput({engine::InputType::TouchUp, 0, pa});
            step();
            return false;
        }
        d->queueInput({engine::InputType::TouchMove, 0, pb});
        seen = false;
        for (int i = 0; i < kSeenFrames && !seen; ++i) {
            step();
            seen = board_->m_nSelectSecond == s.b;
        }
        d->queueInput({engine::InputType::TouchUp, 0, pb});
        step();
        if (!seen) return false;
        for (int i = 0; i < 60; ++i) {
            // Both selections back at -1 mean the board has dealt with the swap, and m_bSwapDone
            // then tells whether it was taken. The test comes before the step because the frame
            // run after lifting the finger may already have settled it.
            if (board_->m_nSelectFirst == -1 && board_->m_nSelectSecond == -1)
                return board_->m_bSwapDone == 1;
            step();
        }
        return false;
    }

    // ---- what the game chose while a sampled move resolved ----------------------------------
    struct Seen {
        uint8_t marks = 0;  // bits 0, 1, 2: markers; bit 3: the rainbow's mark
        int tag = -1;
    };
    // Packs the child marks into bits so that two frames can be compared with masks: a stripe
    // across together with a thunder gives 1 + 4 = 5.
    static uint8_t marksOf(const engine::Node* s) {
        uint8_t m = 0;
        if (s->getChildByTag(ClassicTag::kStripeAcross)) m |= 1;
        if (s->getChildByTag(ClassicTag::kStripeDown)) m |= 2;
        if (s->getChildByTag(ClassicTag::kThunder)) m |= 4;
        if (s->getChildByTag(ClassicTag::kRainbowMark)) m |= 8;
        return m;
    }
    // Records the fruit already on the board as the baseline; without it the first observed frame
    // would take them all for new ones.
    void beginObserving() {
        seen_.clear();
        for (const auto& [serial, e] : board_->m_mapFruit)
            seen_[serial] = {marksOf(e.sprite.get()), e.sprite->getTag()};
        keyColumn_ = board_->m_nKeyColumn;
        swapDone_ = board_->m_bSwapDone != 0;
        endOfMovePending_ = board_->isScheduled("SetStartDrop");
        flights_.clear();
        refreshSprites();
    }
    // Compares this frame's fruit with the last frame's by serial number. A new serial is a refill
    // or a reshuffled fruit, a changed mark may be a rainbow's stripe, and a missing serial may be
    // a fruit in flight. The findings go into the script that the model later replays, so the
    // order in which they are appended matters.
    void observe(bool reshuffling) {
        DrawScript& out = *observing_;
        const uint64_t frame = frameIndex();
        // The end-of-move step counts the bombs down after the gravity tick of its frame: a bomb
        // made in that frame was made one higher than it shows now.
        const bool countedDown = swapDone_ && !board_->m_bSwapDone && endOfMovePending_ &&
                                 !board_->isScheduled("SetStartDrop") && board_->m_levelData.nBombRate > 0;
        // Updated only after countedDown has compared the previous frame's values with the current
        // ones.
        swapDone_ = board_->m_bSwapDone != 0;
        endOfMovePending_ = board_->isScheduled("SetStartDrop");
        std::map<uint64_t, Seen> now;
        std::vector<int> keysMade;
        for (const auto& [serial, e] : board_->m_mapFruit) {
            engine::Node* s = e.sprite.get();
            const Seen here{marksOf(s), s->getTag()};
            auto was = seen_.find(serial);
            if (was == seen_.end()) {
                // A new fruit at this height is taken as a refill; at another height it is
                // recorded only during a reshuffle.
                if (e.data.posY == 650) {
                    if (e.data.type == 9) {
                        // The tag is the cell index on a board seven columns wide, so tag 23 is
                        // column 2.
                        keysMade.push_back(here.tag % 7);
                    } else {
                        RefillDraw r;
                        r.kind = e.data.type;
                        r.lock = s->getChildByTag(ClassicTag::kLock) != nullptr;
                        // A bomb showing 9 in a frame that also counted down was made with 10, and
                        // 10 is recorded. -1 stands for no bomb, and the tag test keeps the index
                        // inside the 56 counters.
                        r.bombCount =
                            s->getChildByTag(ClassicTag::kBombNumber) && here.tag >= 0 && here.tag < 56
                                ? board_->m_nBombCount[here.tag] + (countedDown ? 1 : 0)
                                : -1;
                        out.refills.push_back(r);
                    }
                } else if (reshuffling && e.data.type >= 1 && e.data.type <= 6) {
                    out.reshuffleKinds.push_back(e.data.type);
                }
            } else if ((here.marks & 8) && !(was->second.marks & 8) && here.tag >= 0 &&
                       board_->getChildByTag(ClassicTag::kRainbowStripeLight + here.tag)) {
                // A rainbow's stripe light arrived: the stripe it drew, or the one already there.
                const uint8_t gained = here.marks & static_cast<uint8_t>(~was->second.marks);
                // Records 0 for across and 1 for down, preferring a stripe gained in this frame.
                // Marks going from 0 to 10 gain the down bit and give 1; marks going from 1 to 9
                // gain no stripe, so the across stripe already there gives 0.
                out.rainbowStripes.push_back((gained & 1) ? 0 : (gained & 2) ? 1 : (here.marks & 1) ? 0 : 1);
            }
            now[serial] = here;
        }
        // Fruit that left the map and still fly are on their way to a target icon.
        for (auto& f : flights_) {
            // A flight ends when its sprite has lost its parent; the done flag keeps it from being
            // reported again.
            if (f.done || f.sprite->getParent()) continue;
            f.done = true;
            // Cells 0 to 20 are the top three rows of seven; flights from lower cells are followed
            // but not recorded. The flag says whether the flight took at most 45 frames.
            if (f.cell >= 0 && f.cell < 21)
                out.shortFlights.push_back({static_cast<int64_t>(f.start), f.cell, frame - f.start <= 45});
        }
        for (const auto& [serial, was] : seen_) {
            if (now.count(serial)) continue;
            // Needs the sprites kept from the previous frame, so refreshSprites must not run
            // before this loop.
            engine::Node* s = findFlying(serial);
            if (s) flights_.push_back({engine::RefPtr<engine::Node>(s), frame, was.tag, false});
        }
        // The column the next key comes down in.
        const int kc = board_->m_nKeyColumn;
        // A key made in a column other than the remembered one shows a choice that was made and
        // used between two looks.
        for (int column : keysMade)
            if (keyColumn_ != column) out.keyColumns.push_back(column);
        // With column 2 remembered, a key made in 4 and the board now at 4, the loop above has
        // recorded 4 and this test keeps it from being recorded twice. Had the board moved on to
        // 5, both 4 and 5 would be recorded.
        if (kc >= 0 && kc != keyColumn_ && (keysMade.empty() || kc != keysMade.back()))
            out.keyColumns.push_back(kc);
        keyColumn_ = kc;
        seen_ = std::move(now);
        refreshSprites();
    }
    bool flightsInTheAir() const {
        for (const auto& f : flights_)
            if (!f.done && f.sprite->getParent()) return true;
        return false;
    }
    // The sprites behind the serials seen, kept so a fruit that leaves the map can be followed.
    engine::Node* findFlying(uint64_t serial) {
        auto it = sprites_.find(serial);
        if (it == sprites_.end()) return nullptr;
        engine::Node* s = it->second.get();
        // A fruit in flight is still attached to a parent but has lost its cell tag; one without a
        // parent has simply been removed. The type test below leaves out keys, which are type 9.
        if (s->getParent() && s->getTag() == engine::Node::kInvalidTag) {
            const int type = types_[serial];
            if (type >= 1 && type < 9) return s;
        }
        return nullptr;
    }
    // Replaces the kept sprites with those now in the map, releasing the others. types_ is only
    // added to, so the type of a fruit that has left the map can still be looked up.
    void refreshSprites() {
        std::map<uint64_t, engine::RefPtr<engine::Node>> keep;
        for (const auto& [serial, e] : board_->m_mapFruit) {
            keep[serial] = e.sprite;
            types_[serial] = e.data.type;
        }
        sprites_ = std::move(keep);
    }

    void shot(const char* when) {
        // An empty folder turns pictures off. A picture that cannot be saved is reported and the
        // run goes on.
        if (options_.screenshots.empty()) return;
        std::string error,
            path = options_.screenshots + "/level" + std::to_string(level_.number) + "_" + when + ".png";
        if (!engine::saveScreenshot(path, error))
            std::fprintf(stderr, "zindlemark-levels: %s\n", error.c_str());
    }

    // The common exit of go, for success and failure alike. The results are read first, because
    // the lines after them drop the board and take the engine down.
    GameRun finish(GameRun run, PlayFailure failure) {
        run.failure = failure;
        if (board_) {
            run.score = board_->m_nScore;
            run.reshuffles = reshuffles();
            const auto& t = board_->m_vecTarget;
            if (t.size() == 1 && t[0] > 0) {
                // Blast Time can carry the score past the target, so the share is capped at 1.
                run.progress = std::min(1.f, static_cast<float>(run.score) / static_cast<float>(t[0]));
            } else {
                double want = 0, got = 0;
                // Progress is weighted by count: targets of 20 and 10 with 5 and 0 left give 25 /
                // 30, about 0.83. The bound on i / 2 keeps to the four slots of m_nTargetLeft.
                for (size_t i = 0; i + 1 < t.size() && i / 2 < 4; i += 2) {
                    want += t[i + 1];
                    got += t[i + 1] - board_->m_nTargetLeft[i / 2];
                }
                run.progress = want > 0 ? static_cast<float>(got / want) : 0.f;
            }
        }
        run.frames = static_cast<int32_t>(frameIndex() - startFrame_);
        // The run's references to nodes are let go before the director is reset, and the
        // autorelease pool is emptied after it.
        board_ = nullptr;
        keepBoard_ = nullptr;
        scene_ = nullptr;
        sprites_.clear();
        flights_.clear();
        engine::Director::reset();
        engine::AutoreleasePool::current().clear();
        engine::setRandomSource({});
        engine::AudioEngine::install(nullptr);
        return run;
    }
    int reshuffles() const { return reshuffleCount_; }

    const ClassicLevel& level_;
    // Only references are held, so the level and the options must outlive the run.
    const GameOptions& options_;
    GamePlayingLayer* board_ = nullptr;
    engine::RefPtr<engine::Node> keepBoard_;
    engine::RefPtr<engine::Scene> scene_;
    uint64_t startFrame_ = 0;
    int64_t reshuffleFrame_ = -1;
    bool reshuffleShown_ = false;
    int reshuffleCount_ = 0;
    int held_ = 0;
    bool doneSeen_ = false;
    int movesAtWin_ = 0;
    // Null except while a sampled move is being watched; step() calls observe only when it is set.
    DrawScript* observing_ = nullptr;
    std::map<uint64_t, Seen> seen_;
    std::map<uint64_t, engine::RefPtr<engine::Node>> sprites_;
    std::map<uint64_t, int> types_;
    // start is the frame in which the fruit was first missing from the map, and cell is the tag it
    // had in the frame before.
    struct Flight {
        engine::RefPtr<engine::Node> sprite;
        uint64_t start;
        int cell;
        bool done;
    };
    std::vector<Flight> flights_;
    int keyColumn_ = -1;
    bool swapDone_ = false, endOfMovePending_ = false;
};

}  // namespace

// The log sink belongs to the engine and not to this object, so creating a player silences the
// engine's log for the whole process.
GamePlayer::GamePlayer(std::string dataDir, std::string assetDir)
    : dataDir_(std::move(dataDir)), assetDir_(std::move(assetDir)) {
    // The board logs how each level ended; the tables say it for all of them.
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
}

// Works on a copy of the options, so asking for samples can set the flag without touching the
// caller's. The copy and the level both outlive the Run that refers to them.
GameRun GamePlayer::play(const ClassicLevel& level, uint64_t seed, const Chooser& choose,
                         const GameOptions& options, std::vector<GameSample>* samples) {
    GameOptions o = options;
    if (samples) o.sample = true;
    Run run(level, o);
    return run.go(seed, choose, dataDir_, assetDir_, samples);
}

}  // namespace levels
