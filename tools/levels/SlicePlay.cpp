/*
 * Plays slice levels in the real game with a simulated finger and turns the results into win-rate
 * tables, self-checks or a newly fitted tuning table. slicePlayCommand reads the flags and
 * sliceRunWith picks the job; spread deals the games out to worker processes, where each game
 * builds a Game, launches it, starts a board and plays it frame by frame. A result travels back to
 * the parent as a line of text and is tallied there. The engine, store and player data are
 * process-wide singletons, so one Game may live at a time in a process, and launch must come
 * before start.
 */
#include "tools/levels/SlicePlay.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/OutputFile.h"
#include "engine/io/PlistReader.h"
#include "engine/io/PlistValue.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/ScriptSession.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"
#include "game/shell/BoardNodes.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"
#include "game/slice/CompleteGameLayer.h"
#include "game/slice/GlobalData.h"
#include "game/slice/PlayingGameScene.h"
#include "game/slice/SliceRules.h"
#include "tools/levels/Flags.h"
#include "tools/levels/Jobs.h"
#include "tools/levels/LabRun.h"
#include "tools/levels/LabStats.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/Rng.h"
#include "tools/levels/SliceDesign.h"
#include "tools/levels/SliceLevel.h"
#include "tools/levels/SlicePlanner.h"
#include "tools/levels/SliceTuning.h"

namespace levels {

namespace {

// The player's pace, a casual player's, in frames of 1/60 s: it looks at a new board for a
// second before the first stroke, thinks for 0.45 s between strokes, and moves its finger
// 10 pixels between two of the blade's tests (600 pixels a second at full speed, half
// that in a slowed spell, when the blade tests half as often).
constexpr int kFirstLook = 60;
constexpr int kThink = 27;
// The planner's straightStrokes judges boards with this same spacing, so a change to one without
// the other would make the strokes counted for a board differ from those the finger draws.
constexpr float kStep = kStrokeStep;
// It gives a level up when it has found nothing to cut for this long, or when the level
// has gone on for this long (neither happens on a playable board).
constexpr int kGiveUpIdle = 15 * 60;
constexpr int kLongestLevel = 240 * 60;

// Indexed by a SliceEnd's number. The tables print ends[1] to ends[5] under headings in this same
// order, and parseGame clamps to 0..5, so a new way to end a level needs a change in all three
// places and in Tally::ends.
const char* const kEndNames[] = {"won", "wrong fruit", "out of moves", "bomb", "cut-all", "stuck"};

PlayingGameScene* runningBoard() {
    return shell::RunningBoard<PlayingGameScene>();
}

CompleteGameLayer* runningResult() {
    return shell::RunningBoard<CompleteGameLayer>();
}

// One process-wide game for one seed: the engine, a store of its own in a temp folder, no
// sound, the fixed-step clock, and a random stream of its own.
class Game {
public:
    // Both random streams come from the seed alone, by different routes: a slip drawn for the hand
    // uses up none of the game's draws. The constructor throws nothing of its own when the temp
    // folder or the store fails; it leaves m_ok false and launch reports it.
    Game(const SlicePlayOptions& o, uint64_t seed) : m_o(o), m_hand(seed ^ 0x68616e64ull) {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        engine::Director::reset();
        engine::Director::getInstance()->setFrameDrawing(false);  // nobody looks at these frames
        engine::FileUtils::getInstance().setSearchRoots("", o.assetDir, o.dataDir);
        engine::AudioEngine::install(std::make_unique<engine::RecordingAudioBackend>());
        m_clock = std::make_unique<engine::FrameStepClock>();
        // Neighbouring runs have seeds one apart; the multiplication by a large odd number spreads
        // their starting states over the 64 bits.
        uint64_t state = seed * 2862933555777941757ull + 3037000493ull;
        engine::setRandomSource([state]() mutable {
            // Unsigned arithmetic wraps at 64 bits, which is the generator's modulus. The low bits
            // of such a generator repeat after short cycles, so the draw takes the top 31: the
            // result lies in 0 to 2147483647 and is never negative.
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<long>((state >> 33) & 0x7fffffff);
        });
        // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer.
        // When it fails m_dir stays empty, which makes m_ok false and keeps the destructor from
        // removing anything.
        std::string pattern = (std::filesystem::temp_directory_path() / "zm-slice-play-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_dir = pattern;
        // The store is shared by the process, so whatever is open is closed before this game's own
        // folder is opened.
        engine::KeyValueStore::getInstance().close();
        m_ok = !m_dir.empty() && engine::KeyValueStore::getInstance().open(m_dir);
    }
    // Takes down in order: the scenes and the objects waiting in the pool go while the store is
    // still open, and the store is closed before its folder is deleted. The random source and the
    // audio engine are put back as well, so the next Game in this process starts from nothing of
    // this one.
    ~Game() {
        engine::Director::reset();
        engine::AutoreleasePool::current().clear();
        engine::KeyValueStore::getInstance().close();
        engine::setRandomSource({});
        engine::AudioEngine::install(nullptr);
        m_clock.reset();
        // The error_code form reports a folder that cannot be removed here instead of throwing,
        // since an exception leaving a destructor would end the program.
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The store as a launch finds it: the store-init file's keys, then `level` when it is
    // not 0, read by both stores as at a launch.
    bool launch(int level, std::string& error) {
        if (!m_ok) {
            error = "no store could be opened in a temp folder";
            return false;
        }
        auto& kv = engine::KeyValueStore::getInstance();
        if (!m_o.storeInit.empty() && !engine::applyStoreInit(m_o.storeInit, &error)) return false;
        // Level 0 writes no level and leaves the start to what the store holds; playSliceRun uses
        // this for playthroughs in order.
        if (level > 0) {
            kv.setIntegerForKey("SliceMode1_Level", level);
            kv.setIntegerForKey("Time1", 2);
            kv.flush();
        }
        // The singletons are dropped only after the keys are written and flushed, so
        // LoadPlayerData works from the stored level and not from values left by an earlier game;
        // a fit plays many games in one process.
        GlobalStatic::resetForTests();
        GlobalData::resetForTests();
        SoundManager::resetForTests();
        GlobalStatic::instance()->LoadPlayerData();
        // Set after the load, so that the loaded settings do not have the last word on sound and
        // music.
        GlobalStatic::instance()->SetSoundFlagOfGame(false);
        GlobalStatic::instance()->SetBackMusicFlag(false);
        return true;
    }

    // Shows the stored level's board; null when it cannot be built.
    PlayingGameScene* start() {
        engine::Scene* scene = PlayingGameScene::sceneWithLevelFile(m_o.levelFile);
        if (!scene) return nullptr;
        engine::Director::getInstance()->runWithScene(scene);
        return runningBoard();
    }

    // One frame of the game. Input queued before this call is there for the frame to take up.
    // pressOn passes null for the board, so the afterFrame hook does not run while the result
    // screen is up or the boards change.
    void step(PlayingGameScene* board) {
        auto* d = engine::Director::getInstance();
        if (d->isAnimating()) d->mainLoop();
        if (board && m_o.afterFrame) m_o.afterFrame(*board);
    }

    // Plays the running board to its end and until its result screen stands.
    SliceGame play(PlayingGameScene* board, int level);

    // On the result screen: the middle button (next level after a win, replay after a
    // loss), pressed as a finger does; true when a new board is running.
    bool pressOn(PlayingGameScene*& board);

private:
    void input(engine::InputType type, SliceSpot p) {
        if (std::getenv("ZM_SLICE_PLAY_TRACE"))
            std::fprintf(stderr, "  frame %llu: %d at (%.0f, %.0f)\n",
                         static_cast<unsigned long long>(engine::Director::getInstance()->getTotalFrames()),
                         static_cast<int>(type), p.x, p.y);
        engine::Director::getInstance()->queueInput({type, 0, {p.x, p.y}});
    }

    // Held by reference: the options must outlive the Game.
    const SlicePlayOptions& m_o;
    Rng m_hand;  // the player's slips, apart from the game's own draws
    std::string m_dir;
    bool m_ok = false;
    std::unique_ptr<engine::FrameStepClock> m_clock;
};

// The board as the player sees it this frame; `scales` remembers each sprite's scale from
// the frame before, so a sprite growing smaller is seen to be changing.
SliceView look(const PlayingGameScene& b, std::map<uint64_t, float>& scales) {
    // Must be called once a frame with the same `scales`, because shrinking is judged against the
    // previous call. A serial seen for the first time counts as still, and so does a sprite whose
    // scale has stopped changing.
    SliceView v;
    v.targets = b.m_vecTarget;
    std::map<uint64_t, float> now;
    for (const auto& [serial, e] : b.m_mapFruit) {
        const float scale = e.sprite->getScale();
        auto it = scales.find(serial);
        // The margin keeps float noise from looking like a change: from 1.00 to 0.95 is shrinking,
        // from 1.00 to 0.99995 is not.
        const bool shrinking = it != scales.end() && scale < it->second - 1e-4f;
        v.fruit.push_back(
            {e.sprite->getPositionX(), e.sprite->getPositionY(), e.data.type, e.data.cube, shrinking});
        now[serial] = scale;
    }
    // Replacing the map instead of adding to it drops the serials that have left the board.
    scales = std::move(now);
    return v;
}

// The nearest spot a finger's move away (up to 40 pixels) where the blade cuts nothing to
// avoid.
std::optional<SliceSpot> nearestSafe(const SliceView& v, SliceSpot p) {
    // Searches rings of 10, 20, 30 and 40 pixels, 16 directions each (22.5 degrees apart), and
    // returns the first hit, so a nearer ring beats a farther one. The spots are rounded because
    // safeSpot expects whole pixels. After 64 misses there is no answer and the caller lifts the
    // finger where it is.
    for (float r = 10.f; r <= 40.f; r += 10.f)
        for (int a = 0; a < 16; ++a) {
            const float th = 6.2831853f * static_cast<float>(a) / 16.f;
            const SliceSpot q{std::floor(p.x + r * std::cos(th) + 0.5f),
                              std::floor(p.y + r * std::sin(th) + 0.5f)};
            if (safeSpot(v, q.x, q.y)) return q;
        }
    return std::nullopt;
}

bool bombStands(const PlayingGameScene& b) {
    // A negative tag means that no bomb is on the board. The answer decides two things in play:
    // whether a stroke through gifts alone is worth a move, and whether an empty stroke may be
    // made.
    return b.m_nBombTag >= 0;
}

// An entry that is changing has the role Avoid, so it is not counted until it settles. Zero
// therefore means nothing to cut at this moment, not that the level is finished.
int wantedLeft(const SliceView& v) {
    int n = 0;
    for (const SliceSeen& e : v.fruit) n += roleOf(v.targets, e) == SliceRole::Wanted;
    return n;
}

// Each frame takes one decision from the board as it stands, queues at most one input and then
// steps the game. The states are: finger down and following `path`, waiting, giving up, and
// looking for a stroke. When the loop ends the function waits for the result screen and works out
// how the level ended.
SliceGame Game::play(PlayingGameScene* board, int level) {
    SliceGame g;
    g.level = level;
    // The board and its scene are read after the level is over, when the game may already have put
    // another scene in their place; these references keep them alive until the function returns.
    const engine::RefPtr<engine::Node> keep(board);
    const engine::RefPtr<engine::Node> keepScene(engine::Director::getInstance()->getRunningScene());
    GlobalData* gd = GlobalData::instance();
    // The counter runs on across the levels of a playthrough, so this level's outcomes are the
    // difference from here.
    const int outcomesBefore = gd->GetPlayChanceCalls();
    std::map<uint64_t, float> scales;
    std::vector<SliceSpot> path;
    size_t at = 0;
    bool down = false, givingUp = false;
    int wait = kFirstLook, idle = 0;
    SliceSpot finger{};
    std::map<uint64_t, FruitData> before;
    bool badCutAll = false;
    int frame = 0;
    for (; frame < kLongestLevel && !board->IsLevelOver(); ++frame) {
        // Copied before the step, so after the loop `before` shows the board as it stood just
        // ahead of the deciding frame. The loss is explained by comparing it with what is left; a
        // copy taken after the step would show no difference. The cut-all flag below is read at
        // the same moment for the same reason.
        before.clear();
        for (const auto& [serial, e] : board->m_mapFruit) before[serial] = e.data;
        badCutAll = std::find(board->m_vecCutAllHits.begin(), board->m_vecCutAllHits.end(), 0) !=
                    board->m_vecCutAllHits.end();
        const SliceView v = look(*board, scales);
        // At time scale 0.5 the points are 5 pixels apart, at 1 or more they are 10. The spacing
        // is fixed when a stroke is planned; a change of time scale during the stroke shows only
        // in the next one.
        const float pace = kStep * std::min(1.f, engine::Director::getInstance()->getTimeScale());
        if (down) {
            // Each point is tested again on this frame's view, because the stroke was planned on
            // an older one: a fruit that has begun to shrink since then has turned into something
            // to avoid.
            if (at < path.size() && safeSpot(v, path[at].x, path[at].y)) {
                finger = path[at++];
                input(engine::InputType::TouchMove, finger);
            } else if (safeSpot(v, finger.x, finger.y)) {
                // The stroke is done, or the way on has become unsafe: lift here.
                input(engine::InputType::TouchUp, finger);
                down = false;
                wait = kThink + m_o.strength.reactionFrames;
            } else if (std::optional<SliceSpot> away = nearestSafe(v, finger)) {
                // Something has come to stand under the finger: move off it, lift next time.
                finger = *away;
                // The path becomes this single point, already visited. The next frame thus finds
                // no point to go on to and lifts, provided the spot still passes the test.
                path.assign(1, finger);
                at = 1;
                input(engine::InputType::TouchMove, finger);
            } else {
                // No spot within 40 pixels passes the test, so waiting longer with the finger down
                // gains nothing.
                input(engine::InputType::TouchUp, finger);
                down = false;
                wait = kThink + m_o.strength.reactionFrames;
            }
        } else if (wait > 0) {
            --wait;
        } else if (givingUp) {
            // Nothing can be cut and nothing changes: the player ends the level by cutting
            // something it should not.
            for (const SliceSeen& e : v.fruit)
                if (roleOf(v.targets, e) == SliceRole::Avoid) {
                    // The one-point path counts as visited, so the following frames lift or move
                    // off as after any stroke. givingUp stays set, which means the touch is
                    // repeated until the level ends, and the loss is filed as Stuck and not as
                    // WrongFruit.
                    finger = {e.x, e.y};
                    path = {finger};
                    at = 1;
                    break;
                }
            input(engine::InputType::TouchDown, finger);
            down = true;
            wait = kThink;
        } else {
            // With a bomb on the board a stroke that cuts only gifts is refused. The empty stroke
            // stands in only when no wanted fruit is left; if some is left but no line reaches it,
            // the player waits for the board to change.
            std::optional<SliceStroke> s = planStroke(v, !bombStands(*board));
            if (!s && bombStands(*board) && wantedLeft(v) == 0) s = emptyStroke(v);
            if (s && safeSpot(v, s->from.x, s->from.y)) {
                path = strokePoints(*s, pace);
                // below(100) gives 0 to 99, so a missPercent of 10 strikes on the draws 0 to 9.
                // With missPercent 0 the test stops before drawing.
                if (m_o.strength.missPercent > 0 && m_hand.below(100) < m_o.strength.missPercent &&
                    path.size() > 1) {
                    // Off its line by a finger's width, across the stroke's direction.
                    const float dx = path.back().x - path.front().x, dy = path.back().y - path.front().y;
                    // The shift is the stroke's direction turned by 90 degrees and scaled to 30
                    // pixels: a stroke going right with dx 100 and dy 0 moves straight up or down
                    // by 30. The lower bound of 1 prevents a division by zero. Points after the
                    // first are still tested frame by frame, so a shifted stroke may be lifted
                    // early.
                    const float len = std::max(1.f, std::sqrt(dx * dx + dy * dy));
                    const float side = m_hand.below(2) ? 30.f : -30.f;
                    for (SliceSpot& q : path) {
                        q.x = std::floor(q.x - dy / len * side + 0.5f);
                        q.y = std::floor(q.y + dx / len * side + 0.5f);
                    }
                }
                finger = path[0];
                at = 1;
                input(engine::InputType::TouchDown, finger);
                down = true;
                // Counts planned and empty strokes alike, but not the touches made when giving up.
                ++g.strokes;
                idle = 0;
            } else {
                wait = 15;
                // A failed look costs this frame and 15 of waiting, hence 16. The limit of 900 is
                // passed at the 57th failed look in a row (57 x 16 = 912); any stroke in between
                // sets the count back to 0.
                idle += 16;
                if (idle >= kGiveUpIdle) givingUp = true;
            }
        }
        step(board);
    }
    g.frames = frame;
    // Taken straight after the deciding frame, before the frames that wait for the result screen;
    // g.frames leaves those out too.
    g.movesLeft = board->m_nMoves;
    // A level stopped by the frame limit has no outcome of its own and is filed as Stuck.
    if (!board->IsLevelOver()) givingUp = true;
    // The end of the level: wait for its result screen, and a little longer, to see that
    // it comes once.
    std::set<const CompleteGameLayer*> screens;
    // Holding the latest screen keeps its address in use, so a second screen that replaces it
    // cannot appear at the same address and be taken for the first in `screens`.
    engine::RefPtr<engine::Node> keepScreen;
    // Up to 480 frames in all, and it stops once a screen has been up for 60 of them. If none
    // comes, resultScreens is 0.
    for (int f = 0, after = 0; f < 8 * 60 && after < 60; ++f) {
        // The level can end in the middle of a stroke; the finger is lifted so that no touch is
        // left hanging when the result screen comes.
        if (down && f == 0) {
            input(engine::InputType::TouchUp, finger);
            down = false;
        }
        step(board);
        if (CompleteGameLayer* r = runningResult()) {
            screens.insert(r);
            keepScreen = r;
            ++after;
        }
    }
    g.resultScreens = static_cast<int>(screens.size());
    g.outcomes = gd->GetPlayChanceCalls() - outcomesBefore;
    // A full chance count by itself could be left from before this level; asking for an outcome
    // recorded since the start rules that out.
    const bool won = gd->GetChance() == gd->GetMostTimeOfMode() && g.outcomes > 0;
    if (givingUp) {
        g.end = SliceEnd::Stuck;
    } else if (won) {
        g.end = SliceEnd::Won;
    } else if (!board->isTouchEnabled()) {
        // Tested after the win and before the comparison of boards: a lost board that no longer
        // takes touches is put down to the bomb.
        g.end = SliceEnd::Bomb;
    } else {
        // What the deciding frame took off the board says the rest.
        bool wrong = false;
        // An entry is gone when its serial is no longer on the board. Only plain fruit that
        // matches no target counts as wrong; wanted fruit, bombs and other specials that vanished
        // in the same frame do not.
        for (const auto& [serial, d] : before) {
            bool gone = true;
            for (const auto& [s2, e] : board->m_mapFruit) gone = gone && s2 != serial;
            if (gone && zm::slice::IsFruitKind(d.type) &&
                zm::slice::MatchCount(board->m_vecTarget, d.type, d.cube) == 0)
                wrong = true;
        }
        if (wrong && std::getenv("ZM_SLICE_PLAY_TRACE")) {
            std::fprintf(
                stderr,
                "level %d frame %d: wrong fruit with the finger at (%.0f, %.0f), down %d, refill %d\n", level,
                frame, finger.x, finger.y, down ? 1 : 0, board->m_nNewFruitTag);
            for (const auto& [serial, d] : before) {
                bool gone = true;
                for (const auto& [s2, e] : board->m_mapFruit) gone = gone && s2 != serial;
                if (gone)
                    std::fprintf(stderr, "  gone: type %d cube %d at (%d, %d) scale %.2f\n", d.type, d.cube,
                                 d.posX, d.posY, scales.count(serial) ? scales[serial] : -1.f);
            }
        }
        // The order settles cases where several signs hold: a last move that cuts a wrong fruit
        // leaves 0 moves but counts as WrongFruit. CutAll is used only when moves are left and no
        // wrong fruit is gone, and a loss with no sign at all falls back to WrongFruit.
        g.end = wrong                 ? SliceEnd::WrongFruit
                : board->m_nMoves < 1 ? SliceEnd::OutOfMoves
                : badCutAll           ? SliceEnd::CutAll
                                      : SliceEnd::WrongFruit;
    }
    return g;
}

// `board` is replaced only when the answer is true; on false it still points at the old board. The
// result screen is fetched anew each frame, since it may not be up yet.
bool Game::pressOn(PlayingGameScene*& board) {
    CompleteGameLayer* r = runningResult();
    // A button still growing to full size is not pressed: the wait goes on until its scale reaches
    // 0.99, for 120 frames at most.
    for (int f = 0; f < 120 && (!r || !r->m_pMiddleItem || r->m_pMiddleItem->getScale() < 0.99f); ++f) {
        step(nullptr);
        r = runningResult();
    }
    if (!r || !r->m_pMiddleItem) return false;
    const engine::Vec2 p = r->m_pMiddleItem->convertToWorldSpace(
        {r->m_pMiddleItem->getContentSize().width / 2, r->m_pMiddleItem->getContentSize().height / 2});
    input(engine::InputType::TouchDown, {p.x, p.y});
    // Two frames pass between touch and lift, so the press and the release do not fall into the
    // same frame.
    step(nullptr);
    step(nullptr);
    input(engine::InputType::TouchUp, {p.x, p.y});
    for (int f = 0; f < 180; ++f) {
        step(nullptr);
        PlayingGameScene* b = runningBoard();
        // A new board that is still coming in through a transition is not handed out yet; the next
        // level would otherwise be played before the board has settled. The wait ends after 180
        // frames.
        if (b && !engine::Director::getInstance()->isTransitioning()) {
            board = b;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Work spread over processes: each child plays its share and writes one line per game.

std::string lineOf(const SliceGame& g) {
    // parseGame reads these seven numbers back in the same order, so a new field must be added to
    // both at the same place.
    std::ostringstream s;
    s << g.level << ' ' << static_cast<int>(g.end) << ' ' << g.movesLeft << ' ' << g.strokes << ' '
      << g.frames << ' ' << g.outcomes << ' ' << g.resultScreens;
    return s.str();
}

bool parseGame(const std::string& text, SliceGame& g) {
    std::istringstream s(text);
    int end = 0;
    if (!(s >> g.level >> end >> g.movesLeft >> g.strokes >> g.frames >> g.outcomes >> g.resultScreens))
        return false;
    // The number later indexes Tally::ends and kEndNames, both six long, so it is held to 0..5.
    // When the line cannot be read the function returns false, g may be half filled, and the
    // callers skip it.
    g.end = static_cast<SliceEnd>(std::clamp(end, 0, 5));
    return true;
}

// Runs work(i) for i in 0..count-1 on the lab's worker processes (a game engine is one per
// process); each work item answers lines of text, returned as (i, line) in the order of i. A
// worker that dies is an error (`error` names its task), not a table short of its games.
std::vector<std::pair<int, std::string>> spread(int count, int jobs,
                                                const std::function<std::vector<std::string>(int)>& work,
                                                std::string& error) {
    JobsOptions options;
    options.jobs = jobs;
    options.label = "games";
    // The callers must look at `error` before they use the lines.
    const std::vector<std::string> answers = runJobs(
        count,
        [&](int i) {
            std::string joined;
            for (const std::string& l : work(i)) joined += l + "\n";
            return joined;
        },
        options, error);
    std::vector<std::pair<int, std::string>> out;
    // One item may answer several lines, as a playthrough does, and all of them carry its number
    // i. An item that answers nothing leaves no pair. The text is split at line breaks, so an
    // answer must not contain any itself.
    for (size_t i = 0; i < answers.size(); ++i) {
        std::istringstream lines(answers[i]);
        for (std::string l; std::getline(lines, l);) out.push_back({static_cast<int>(i), l});
    }
    return out;
}

bool parseRange(const char* text, int& a, int& b) {
    char tail = 0;
    // The extra %c catches trailing text by raising the count: "4-10" gives 2 and passes, "4-10x"
    // gives 3 and then fails the single-number form as well. "7" becomes 7-7, while "0" and "9-4"
    // are refused.
    if (std::sscanf(text, "%d-%d%c", &a, &b, &tail) == 2) return a >= 1 && b >= a;
    if (std::sscanf(text, "%d%c", &a, &tail) == 1) {
        b = a;
        return a >= 1;
    }
    return false;
}

// The bands of the slice levels, by what each brings.
struct Band {
    int first, last;
    const char* what;
};
// The bands must stay in order and without gaps: the overall totals are summed from them, so a
// level outside every band would be missing there.
const Band kBands[] = {{1, 3, "fruit only"},
                       {4, 10, "peaches, freezes, green peaches"},
                       {11, 15, "bombs and cut-alls"},
                       {16, 30, "fruit change kind"},
                       {31, 60, "empty cells refill"},
                       {61, 90, "refills, later levels"},
                       {91, 120, "refills, last levels"}};

// Wins are counted in ends[0] as well as in `wins`. movesLeft is summed over won games only, so
// the average divides by `wins`, not by `games`.
struct Tally {
    int games = 0, wins = 0, movesLeft = 0;
    int ends[6] = {0, 0, 0, 0, 0, 0};
    long frames = 0;
    void add(const SliceGame& g) {
        ++games;
        ends[static_cast<int>(g.end)] += 1;
        frames += g.frames;
        if (g.won()) {
            ++wins;
            movesLeft += g.movesLeft;
        }
    }
    // Adding half of the games rounds to the nearest whole percent: 2 wins of 3 give (200 + 1) / 3
    // = 67. No games gives 0, which looks like a level never won, so callers test `games` first.
    int rate() const { return games ? (100 * wins + games / 2) / games : 0; }
};

std::string percent(int wins, int games) {
    char b[32];
    std::snprintf(b, sizeof b, "%d%%", games ? (100 * wins + games / 2) / games : 0);
    return b;
}

// A win rate with its 95% Wilson interval: "62% (48-74)".
std::string percentWithInterval(int wins, int games) {
    const Interval ci = wilson(wins, games);
    char b[48];
    std::snprintf(b, sizeof b, " (%.0f-%.0f)", 100 * ci.low, 100 * ci.high);
    return percent(wins, games) + b;
}

// A level file whose level n is the design's level n at `strokeTotal` strokes (the levels
// before it copies of it: the board reads the stored level's own entry).
bool writeBuiltLevel(const std::string& path, int n, int strokeTotal, std::string& error) {
    const SliceLevel level = buildSliceLevel(n, strokeTotal);
    return engine::writeWholeFile(path, sliceFileText(std::vector<SliceLevel>(static_cast<size_t>(n), level)),
                                  error);
}

// The fit of one level: the stroke total whose win rate for the player comes nearest the
// designed curve. The win rate falls as the strokes grow, so a bisection finds the most
// strokes that still reach the aim, and the next one up is the other candidate.
std::string fitLevel(const SlicePlayOptions& base, int n, int runs) {
    const int variants = sliceVariantCount(n), aim = sliceAimPercent(n);
    // Process number and level are both in the name, so workers that fit different levels at once
    // do not overwrite each other's file.
    const std::string file =
        (std::filesystem::temp_directory_path() /
         ("zm-slice-fit-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".plist"))
            .string();
    // The bisection and the final comparison ask for the same totals more than once; the cache
    // saves replaying `runs` games and keeps one answer for each total.
    std::map<int, int> measured;
    auto rate = [&](int total) {
        auto it = measured.find(total);
        if (it != measured.end()) return it->second;
        std::string error;
        if (!writeBuiltLevel(file, n, total, error)) {
            std::fprintf(stderr, "zindlemark-levels play --mode slice: %s\n", error.c_str());
            std::_Exit(1);  // a fit on a level file not written would measure nothing
        }
        SlicePlayOptions o = base;
        o.levelFile = file;
        // The seeds begin 500 above those of the table: level 4 is fitted on 4500, 4501 and so on,
        // and tabled on 4000, 4001. The fit is thus checked on games it has not seen, as long as
        // the table plays no more than 500 runs a level. Every stroke total meets the same seeds.
        int wins = 0;
        for (int r = 0; r < runs; ++r)
            wins +=
                playSliceLevel(o, n, static_cast<uint64_t>(n) * 1000 + 500 + static_cast<uint64_t>(r)).won();
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return measured[total] = (100 * wins + runs / 2) / runs;
    };
    // The lower end is one stroke a board. The upper end goes 8 beyond the sure moves: level 20 is
    // sure of 9, so with three variants the search runs up to 3 x 17 = 51.
    int lo = variants, hi = variants * (sliceMinMoves(n) + 8);
    // The first levels teach the stroke: one straight stroke on each board.
    if (n <= 3) hi = lo;
    int pick = lo;
    // If even the easiest boards miss the aim there is nothing to search, and the lowest total
    // stands.
    if (rate(lo) >= aim && hi > lo) {
        // Throughout the loop rate(lo) reaches the aim; hi is either the untested upper end or a
        // total that missed it. It stops when the two are neighbours.
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (rate(mid) >= aim ? lo : hi) = mid;
        }
        pick = lo;
        // With an aim of 70, 78 measured at lo and 66 at hi, hi is 4 away against 8 and is chosen.
        // A tie keeps lo, the easier one.
        if (rate(hi) < aim && std::abs(rate(hi) - aim) < std::abs(rate(lo) - aim)) pick = hi;
    }
    int made = 0;
    for (const SliceVariant& v : buildSliceLevel(n, pick).variants) made += sliceVariantStrokes(v);
    // The order is level, stroke total, aim, measured rate, strokes the boards really need;
    // sliceRunWith reads the five back with sscanf.
    return std::to_string(n) + " " + std::to_string(pick) + " " + std::to_string(aim) + " " +
           std::to_string(rate(pick)) + " " + std::to_string(made);
}

// Writes C++ source, so a new fit takes effect when the tools are built again. The array length is
// fixed at 120: `rows` must hold every level, in level order, with the three numbers in the order
// of SliceTuning's fields.
bool writeTuning(const std::string& path, const std::vector<SliceTuning>& rows, std::string& error) {
    std::ostringstream f;
    f << "// Written by `zindlemark-levels play --mode slice --fit FILE`: see SliceTuning.h.\n"
         "#include \"tools/levels/SliceTuning.h\"\n\nnamespace levels {\n\n// clang-format off\n"
         "const SliceTuning kSliceTuning[120] = {\n";
    for (size_t i = 0; i < rows.size(); ++i)
        f << "    {" << rows[i].strokeTotal << ", " << rows[i].aimPercent << ", " << rows[i].measuredPercent
          << "},  // level " << i + 1 << "\n";
    f << "};\n// clang-format on\n\n}  // namespace levels\n";
    return engine::writeWholeFile(path, f.str(), error);
}

}  // namespace

// An unknown name returns false and leaves `out` as it was; the --player flag relies on this to
// refuse the value.
bool sliceStrength(const std::string& name, SliceStrength& out) {
    if (name == "expert")
        out = {"expert", 0, 0};
    else if (name == "casual")
        out = {"casual", 20, 10};
    else if (name == "novice")
        out = {"novice", 45, 25};
    else
        return false;
    return true;
}

std::vector<CheckLine> sliceSelfChecks(const std::vector<SliceLevelChecks>& levels) {
    std::vector<CheckLine> out;
    char figure[256];
    // 1. The even and odd runs of a level are two disjoint seed sets: their win rates differ
    // by no more than their noise (2 standard errors of the difference) on 95% of the levels
    // when the table is reproducible; the check wants 90%.
    {
        int n = 0, agree = 0, first = 0;
        std::vector<double> a, b;
        for (const auto& L : levels) {
            // A level needs games on both sides to be compared; with a single run a level has no
            // odd half and is left out.
            if (!L.evenGames || !L.oddGames) continue;
            ++n;
            const double x = static_cast<double>(L.evenWins) / L.evenGames,
                         y = static_cast<double>(L.oddWins) / L.oddGames;
            a.push_back(x);
            b.push_back(y);
            // The errors of two independent shares add as squares: with 0.15 on each side the
            // combined error is about 0.21, and rates up to about 0.42 apart still agree.
            const double se = std::sqrt(shareError(x, L.evenGames) * shareError(x, L.evenGames) +
                                        shareError(y, L.oddGames) * shareError(y, L.oddGames));
            if (std::fabs(x - y) <= 2 * se + 1e-12)
                ++agree;
            else if (!first)
                first = L.level;
        }
        // Without any comparable level the check is left out instead of dividing by zero. On 120
        // levels 108 must agree; 107 is 89.2% and fails.
        if (n > 0) {
            const double share = static_cast<double>(agree) / n;
            std::snprintf(figure, sizeof figure, "%d of %d levels (%.1f%%); Spearman's rho %.3f%s", agree, n,
                          100 * share, spearman(a, b),
                          first ? ("; first apart level " + std::to_string(first)).c_str() : "");
            out.push_back(
                {"two disjoint seed sets (even and odd runs) agree within 2 SE on at least 90% of levels",
                 figure, share >= 0.9});
        }
    }
    // 2. A stroke more to make never raises the win rate, a stroke fewer never lowers it; the
    // variants have seeds of their own, so each step compares independent samples.
    {
        // In each step the harder side comes first and the easier one second, so the two lines
        // below place the level's own result differently. A swap would turn every expected rise
        // into a fall.
        std::vector<MonotoneStep> steps;
        for (const auto& L : levels) {
            const std::string at = "level " + std::to_string(L.level);
            if (L.harderGames && L.games)
                steps.push_back({L.harderWins, L.harderGames, L.wins, L.games, at + " at a stroke more"});
            if (L.easierGames && L.games)
                steps.push_back({L.wins, L.games, L.easierWins, L.easierGames, at + " at a stroke fewer"});
        }
        if (!steps.empty()) {
            const MonotoneVerdict v = monotoneVerdict(steps, kMonotoneFalseAlarm);
            std::string text =
                std::to_string(v.falls) + " falls in " + std::to_string(steps.size()) + " steps";
            if (!v.worst.empty()) {
                std::snprintf(figure, sizeof figure, "; largest z %.2f (%s)", v.worstZ, v.worst.c_str());
                text += figure;
            }
            char title[160];
            std::snprintf(
                title, sizeof title,
                "a stroke fewer to make never lowers the win rate (independent seeds, two-proportion z "
                "over %.2f: 1%% false alarms over all steps)",
                v.z);
            out.push_back({title, text, v.falls == 0});
        }
    }
    return out;
}

const char* sliceEndName(SliceEnd e) {
    return kEndNames[static_cast<int>(e)];
}

// Level 12, run 7 gives 12007. Runs below 1000 keep the levels' seeds apart; run 1000 of level 12
// would have the seed of level 13, run 0.
uint64_t sliceRunSeed(int level, int run) {
    return static_cast<uint64_t>(level) * 1000 + static_cast<uint64_t>(run);
}

SliceGame playSliceLevel(const SlicePlayOptions& o, int level, uint64_t seed) {
    Game game(o, seed);
    std::string error;
    // Returned when the launch or the board fails: a default record with just its level filled in.
    SliceGame none;
    none.level = level;
    if (!game.launch(level, error)) return none;
    PlayingGameScene* board = game.start();
    if (!board) return none;
    // The board gets one frame before the player first reads it.
    game.step(board);
    return game.play(board, level);
}

std::vector<SliceGame> playSliceRun(const SlicePlayOptions& o, uint64_t seed, int maxLevels) {
    std::vector<SliceGame> out;
    // One Game serves the whole playthrough, so the stored level and the chances carry over from
    // board to board, unlike in playSliceLevel, which starts afresh each time.
    Game game(o, seed);
    std::string error;
    if (!game.launch(0, error)) return out;
    PlayingGameScene* board = game.start();
    int wins = 0;
    while (board) {
        game.step(board);
        SliceGame g = game.play(board, GlobalData::instance()->GetLevelOfCurrent());
        out.push_back(g);
        wins += g.won();
        // A loss with chances left is not the end: pressOn then presses the same button, which
        // replays the level. The limit on wins stops a run that gets through every level, and
        // Stuck stops one that cannot go on.
        const bool over = !g.won() && GlobalData::instance()->GetChance() == 0;
        if (over || wins >= maxLevels || g.end == SliceEnd::Stuck) break;
        if (!game.pressOn(board)) break;
    }
    return out;
}

// A file that cannot be read, has no LevelDataList or holds something other than an array there
// gives 0, which sliceRunWith reports as an error.
int sliceLevelCount(const SlicePlayOptions& o) {
    engine::PlistResult r = engine::PlistReader::readFile(o.levelFile);
    if (!r.ok()) return 0;
    const engine::PlistValue* list = r.value.get("LevelDataList");
    return list && list->isArray() ? static_cast<int>(list->size()) : 0;
}

namespace {

// Every level of first..last the design can make a stroke easier and harder, played `runs`
// times at each (the design's level at its stroke total -1 and +1, seeds of their own), into
// the levels' checks. The first levels teach the stroke with one swipe a board and stay out.
bool playStrokeVariants(const SlicePlayOptions& o, int first, int last, int runs, int jobs,
                        std::map<int, SliceLevelChecks>& checked, std::string& error) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zm-slice-checks-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a folder for the stroke variants' level files";
        return false;
    }
    const std::string dir = pattern;
    struct Variant {
        int level, delta;
        std::string file;
    };
    std::vector<Variant> variants;
    // The upper bound keeps the index inside kSliceTuning for level files that are longer than the
    // design. The test of `error` is needed here because the break below leaves only the inner
    // loop.
    for (int n = std::max(first, 4); n <= std::min(last, kSliceLevelCount) && error.empty(); ++n)
        for (int d : {-1, 1}) {
            const int total = kSliceTuning[n - 1].strokeTotal + d;
            // Every variant needs one stroke at least: with three variants and a total of 3, the
            // easier total of 2 is skipped and only the harder 4 is played.
            if (total < sliceVariantCount(n)) continue;
            Variant v{n, d, dir + "/level-" + std::to_string(n) + (d < 0 ? "-easier" : "-harder") + ".plist"};
            if (!writeBuiltLevel(v.file, n, total, error)) break;
            variants.push_back(v);
        }
    std::vector<std::pair<int, std::string>> lines;
    if (error.empty())
        lines = spread(
            static_cast<int>(variants.size()) * runs, jobs,
            [&](int i) {
                // Items are numbered variant by variant: with 20 runs, item 47 is run 7 of the
                // variant at index 2.
                const Variant& v = variants[static_cast<size_t>(i / runs)];
                SlicePlayOptions vo = o;
                vo.levelFile = v.file;
                // The easier and harder games carry a 1 or a 2 from bit 40 up, far above any value
                // sliceRunSeed reaches here, so their seeds never meet each other's or the
                // table's. The self-check counts on independent samples.
                const uint64_t seed =
                    (static_cast<uint64_t>(v.delta < 0 ? 1 : 2) << 40) + sliceRunSeed(v.level, i % runs);
                return std::vector<std::string>{lineOf(playSliceLevel(vo, v.level, seed))};
            },
            error);
    std::error_code ec;
    // The workers read these files, so the folder goes only after spread has returned, and it goes
    // whether or not the games worked.
    std::filesystem::remove_all(dir, ec);
    if (!error.empty()) return false;
    for (const auto& [i, l] : lines) {
        SliceGame g;
        if (!parseGame(l, g)) continue;
        const Variant& v = variants[static_cast<size_t>(i / runs)];
        SliceLevelChecks& c = checked[v.level];
        c.level = v.level;
        (v.delta < 0 ? c.easierGames : c.harderGames) += 1;
        (v.delta < 0 ? c.easierWins : c.harderWins) += g.won();
    }
    return true;
}

}  // namespace

namespace {

// What a slice play run is asked for, read from its flags.
struct SliceVerbOptions {
    SlicePlayOptions play;
    // `last` 0 means the file's last level, known only once the file is read. `runs` 0 leaves out
    // the level table and `inOrder` 0 the playthroughs.
    int first = 1, last = 0, runs = 20, inOrder = 0, jobs = 1, fitRuns = 24;
    bool checks = false;
    std::string out, fit;
};

// The flags write straight into `v` through references, so `v` must stay in place until readFlags
// is done.
std::vector<Flag> sliceFlags(SliceVerbOptions& v) {
    SlicePlayOptions& o = v.play;
    return {
        {"--mode", "slice", "the slice mode", "", [](const char* m) { return std::strcmp(m, "slice") == 0; }},
        {"--levels", "A-B", "the levels to play (default all)", "A-B",
         [&v](const char* t) { return parseRange(t, v.first, v.last); }},
        countFlag("--runs", 0, 100000, v.runs, "games per level"),
        countFlag("--in-order", 0, 100000, v.inOrder, "playthroughs of the levels in order"),
        jobsFlag(v.jobs),
        textFlag("--store-init", "FILE", o.storeInit, "the stored settings a game starts from"),
        // The board reads a bare name through the assets: a file given here is a path.
        {"--slice", "FILE", "the slice level file (default the shipped one)", "",
         [&o](const char* t) {
             std::error_code ec;
             o.levelFile = std::filesystem::absolute(t, ec).string();
             return true;
         }},
        {"--player", "NAME", "the player's strength", "expert, casual or novice",
         [&o](const char* t) { return sliceStrength(t, o.strength); }},
        textFlag("--assets", "DIR", o.assetDir, "the assets folder"),
        textFlag("--out", "FILE", v.out, "the table (markdown)"),
        switchFlag("--checks", v.checks, "the self-checks too"),
        textFlag("--fit", "FILE", v.fit, "fit the design's tuning, write it"),
        countFlag("--fit-runs", 1, 10000, v.fitRuns, "games per level and step of the fit"),
    };
}

int sliceRunWith(SliceVerbOptions& v);

}  // namespace

int slicePlayCommand(int argc, char** argv, const std::string& dataDir) {
    SliceVerbOptions v;
    v.play.dataDir = dataDir;
    v.play.assetDir = ZM_LEVELS_ASSET_DIR;
    v.play.levelFile = dataDir + "/LevelOfGuanKaList.plist";
    const int exit = readFlags("play --mode slice", argc, argv, sliceFlags(v), HintAt::BeforeValue);
    // A negative answer means that the flags were read and the run goes on; anything else is the
    // exit code.
    return exit >= 0 ? exit : sliceRunWith(v);
}

namespace {

// Answers the process's exit code: 2 for a request that cannot be met, 1 for work or a self-check
// that failed, 0 otherwise. A fit is a job of its own and returns before any table is made.
int sliceRunWith(SliceVerbOptions& v) {
    SlicePlayOptions& o = v.play;
    auto bad = [](const char* what, const char* value) {
        std::fprintf(stderr, "zindlemark-levels play --mode slice: bad %s '%s'\n", what, value);
        return 2;
    };
    const int count = sliceLevelCount(o);
    if (count == 0) {
        std::fprintf(stderr, "zindlemark-levels play --mode slice: %s: no slice levels could be read\n",
                     o.levelFile.c_str());
        return 2;
    }
    if (v.last == 0) v.last = count;
    if (v.last > count) return bad("--levels (the file has fewer levels)", std::to_string(v.last).c_str());
    if (!o.storeInit.empty()) {
        // Opened once here, so a wrong path stops the run before any worker starts.
        std::ifstream probe(o.storeInit);
        if (!probe) return bad("--store-init (cannot open)", o.storeInit.c_str());
    }
    const auto started = std::chrono::steady_clock::now();
    if (!v.fit.empty()) {
        if (v.last > kSliceLevelCount)
            return bad("--levels (the design has 120 levels)", std::to_string(v.last).c_str());
        // Starts from the current table, so levels outside the chosen range keep their rows in the
        // written file.
        std::vector<SliceTuning> rows(kSliceTuning, kSliceTuning + kSliceLevelCount);
        std::string error;
        auto lines = spread(
            v.last - v.first + 1, v.jobs,
            [&](int i) { return std::vector<std::string>{fitLevel(o, v.first + i, v.fitRuns)}; }, error);
        if (!error.empty())
            return std::fprintf(stderr, "zindlemark-levels play --mode slice: %s\n", error.c_str()), 1;
        for (const auto& [i, l] : lines) {
            int n = 0, total = 0, aim = 0, got = 0, made = 0;
            if (std::sscanf(l.c_str(), "%d %d %d %d %d", &n, &total, &aim, &got, &made) != 5 || n < 1 ||
                n > kSliceLevelCount)
                continue;
            rows[static_cast<size_t>(n - 1)] = {total, aim, got};
            std::printf(
                "level %d: %d strokes over %d variants (the boards made need %d), aim %d%%, measured %d%%\n",
                n, total, sliceVariantCount(n), made, aim, got);
        }
        if (!writeTuning(v.fit, rows, error))
            return std::fprintf(stderr, "zindlemark-levels play --mode slice: %s\n", error.c_str()), 1;
        std::fprintf(stderr, "zindlemark-levels play --mode slice: fitted in %.0f s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        return 0;
    }

    std::ostringstream text;
    std::string error;
    bool checksPass = true;
    if (o.strength.name != "expert")
        text << "Player: " << o.strength.name << " (" << o.strength.reactionFrames
             << " frames more before each stroke, " << o.strength.missPercent
             << "% of strokes drawn off their line).\n\n";
    // Level by level.
    std::vector<Tally> perLevel(static_cast<size_t>(count + 1));
    if (v.runs > 0) {
        const int levelsToPlay = v.last - v.first + 1;
        auto lines = spread(
            levelsToPlay * v.runs, v.jobs,
            [&](int i) {
                // From level 4 with 20 runs, item 45 is level 6, run 5. The same i % runs decides
                // below whether a game belongs to the even or the odd half.
                const int level = v.first + i / v.runs, run = i % v.runs;
                return std::vector<std::string>{lineOf(playSliceLevel(o, level, sliceRunSeed(level, run)))};
            },
            error);
        if (!error.empty())
            return std::fprintf(stderr, "zindlemark-levels play --mode slice: %s\n", error.c_str()), 1;
        std::map<int, SliceLevelChecks> checked;
        for (const auto& [i, l] : lines) {
            SliceGame g;
            if (!parseGame(l, g) || g.level < 1 || g.level > count) continue;
            perLevel[static_cast<size_t>(g.level)].add(g);
            SliceLevelChecks& c = checked[g.level];
            c.level = g.level;
            c.games += 1;
            c.wins += g.won();
            ((i % v.runs) % 2 ? c.oddGames : c.evenGames) += 1;
            ((i % v.runs) % 2 ? c.oddWins : c.evenWins) += g.won();
        }
        if (v.checks && !playStrokeVariants(o, v.first, v.last, v.runs, v.jobs, checked, error))
            return std::fprintf(stderr, "zindlemark-levels play --mode slice: %s\n", error.c_str()), 1;
        text << "| level | designed | wins of games | win rate (95%) | moves left on wins | wrong fruit | "
                "out of "
                "moves | "
                "bomb | cut-all | stuck | seconds a game |\n|---|---|---|---|---|---|---|---|---|---|---|\n";
        for (int n = v.first; n <= v.last; ++n) {
            const Tally& t = perLevel[static_cast<size_t>(n)];
            char line[256];
            const std::string aim = n <= kSliceLevelCount ? std::to_string(sliceAimPercent(n)) + "%" : "-";
            std::snprintf(
                line, sizeof line, "| %d | %s | %d/%d | %s | %.1f | %d | %d | %d | %d | %d | %.1f |\n", n,
                aim.c_str(), t.wins, t.games, percentWithInterval(t.wins, t.games).c_str(),
                t.wins ? static_cast<double>(t.movesLeft) / t.wins : 0.0, t.ends[1], t.ends[2], t.ends[3],
                t.ends[4], t.ends[5], t.games ? static_cast<double>(t.frames) / t.games / 60.0 : 0.0);
            text << line;
        }
        text << "\n| levels | what they bring | win rate | lowest | every tenth level | wrong fruit | out of "
                "moves | bomb | cut-all | stuck |\n|---|---|---|---|---|---|---|---|---|---|\n";
        Tally all;
        for (const Band& b : kBands) {
            if (b.last < v.first || b.first > v.last) continue;
            Tally t, tenth;
            // 101 is above every possible rate, so the first level with games replaces it; of
            // equal levels the earliest is named.
            int lowest = 101, lowestAt = 0;
            for (int n = std::max(v.first, b.first); n <= std::min(v.last, b.last); ++n) {
                const Tally& l = perLevel[static_cast<size_t>(n)];
                for (int k = 0; k < 6; ++k) t.ends[k] += l.ends[k];
                t.games += l.games;
                t.wins += l.wins;
                if (n % 10 == 0) {
                    tenth.games += l.games;
                    tenth.wins += l.wins;
                }
                if (l.games && l.rate() < lowest) lowest = l.rate(), lowestAt = n;
            }
            for (int k = 0; k < 6; ++k) all.ends[k] += t.ends[k];
            all.games += t.games;
            all.wins += t.wins;
            char line[320];
            std::snprintf(line, sizeof line,
                          "| %d-%d | %s | %s | %d%% (level %d) | %s | %d | %d | %d | %d | %d |\n", b.first,
                          b.last, b.what, percent(t.wins, t.games).c_str(), lowest, lowestAt,
                          tenth.games ? percent(tenth.wins, tenth.games).c_str() : "-", t.ends[1], t.ends[2],
                          t.ends[3], t.ends[4], t.ends[5]);
            text << line;
        }
        int under = 0;
        // Uses the rounded rate, so 19 wins of 200 (9.5%) count as 10 and not as under 10. Levels
        // without games are passed over.
        for (int n = v.first; n <= v.last; ++n)
            under += perLevel[static_cast<size_t>(n)].games && perLevel[static_cast<size_t>(n)].rate() < 10;
        text << "\nAll levels: " << all.wins << " wins of " << all.games << " games ("
             << percent(all.wins, all.games) << "); losses: " << all.ends[1] << " wrong fruit, "
             << all.ends[2] << " out of moves, " << all.ends[3] << " bomb, " << all.ends[4] << " cut-all, "
             << all.ends[5] << " stuck. Levels won in under 10% of games: " << under << ".\n";
        if (v.checks) {
            std::vector<SliceLevelChecks> list;
            for (const auto& [n, c] : checked) list.push_back(c);
            text << "\n## Self-checks\n\n| check | found | |\n|---|---|---|\n";
            for (const CheckLine& c : sliceSelfChecks(list)) {
                text << "| " << c.name << " | " << c.figure << " | " << (c.pass ? "pass" : "**FAIL**")
                     << " |\n";
                // A failed check does not stop the run: the report is still printed and saved, and
                // the exit code tells of it at the end.
                checksPass = checksPass && c.pass;
            }
        }
    }
    // In order, as a player meets them.
    if (v.inOrder > 0) {
        auto lines = spread(
            v.inOrder, v.jobs,
            [&](int i) {
                std::vector<std::string> got;
                // Playthrough seeds start at 1000000, above those that sliceRunSeed gives the 120
                // designed levels within the run limit of the flag.
                for (const SliceGame& g : playSliceRun(o, 1000000ull + static_cast<uint64_t>(i), count))
                    got.push_back(lineOf(g));
                return got;
            },
            error);
        if (!error.empty())
            return std::fprintf(stderr, "zindlemark-levels play --mode slice: %s\n", error.c_str()), 1;
        std::vector<std::pair<int, SliceGame>> games;
        for (const auto& [i, l] : lines) {
            SliceGame g;
            if (parseGame(l, g)) games.push_back({i, g});
        }
        std::vector<int> reached(static_cast<size_t>(v.inOrder), 0),
            played(static_cast<size_t>(v.inOrder), 0);
        std::vector<long> frames(static_cast<size_t>(v.inOrder), 0);
        Tally t;
        for (const auto& [group, g] : games) {
            const size_t r = static_cast<size_t>(group);
            // A win on level 8 counts as 8 and a loss there as 7. The maximum is needed because a
            // lost level may be replayed, giving several games on it.
            reached[r] = std::max(reached[r], g.won() ? g.level : g.level - 1);
            played[r] += 1;
            frames[r] += g.frames;
            t.add(g);
        }
        std::vector<int> sorted = reached;
        std::sort(sorted.begin(), sorted.end());
        double meanReached = 0, meanPlayed = 0, meanMinutes = 0;
        for (size_t r = 0; r < reached.size(); ++r) {
            meanReached += reached[r];
            meanPlayed += played[r];
            // 3600 frames are one minute at 60 a second. Result screens and the changes between
            // boards are not in the frame counts.
            meanMinutes += static_cast<double>(frames[r]) / 3600.0;
        }
        const double n = static_cast<double>(v.inOrder);
        char line[512];
        // The median is the element at half the size: with four runs that is the third lowest.
        std::snprintf(
            line, sizeof line,
            "\nRuns from level 1 (%d): the last level won is %.1f on average (median %d, lowest %d, "
            "highest %d); a run plays %.1f levels in %.1f minutes of play; %d wins of %d games, losses: "
            "%d wrong fruit, %d out of moves, %d bomb, %d cut-all, %d stuck.\n",
            v.inOrder, meanReached / n, sorted[sorted.size() / 2], sorted.front(), sorted.back(),
            meanPlayed / n, meanMinutes / n, t.wins, t.games, t.ends[1], t.ends[2], t.ends[3], t.ends[4],
            t.ends[5]);
        text << line;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The report goes to standard output and the timing to standard error, so redirected output
    // holds the tables alone.
    std::printf("%s", text.str().c_str());
    std::fprintf(stderr, "zindlemark-levels play --mode slice: %.0f s of wall time\n", wall);
    if (!v.out.empty() && !engine::writeWholeFile(v.out, text.str(), error)) {
        std::fprintf(stderr, "zindlemark-levels play --mode slice: %s\n", error.c_str());
        return 1;
    }
    if (!checksPass) {
        std::fprintf(stderr, "zindlemark-levels play --mode slice: a self-check failed (see its table)\n");
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace levels
