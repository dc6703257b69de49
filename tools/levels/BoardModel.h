// BoardModel: the classic board without nodes, sprites or the engine's timers, fast enough
// for a player to try thousands of moves a second. It keeps the board's own cell records
// and plays them frame by frame the way GamePlayingLayer does: the swap decided half-way
// through its 0.2 s, fruit falling one per 0.07 s gravity tick and checked for lines when
// they land, line blasts cutting one fruit every 0.09 s in the fruit map's order, the
// knife cutting what lies within its growing reach every 0.02 s, the rainbow's lights, the
// flights into the target icons, the end of move with bombs and ground, the win or loss
// test, the reshuffle of a stuck board and Blast Time. Only frames in which something is
// due are visited, so a move costs microseconds.
//
// What the game decides with plain functions over the cell records (the line scan, which
// swap is accepted, the look for a possible move, the kind a refill makes) the model asks
// the same functions. New fruit come from the model's own seeded stream, so no player sees
// the game's future; a sampled game's own new fruit can be handed in instead (`DrawScript`)
// to compare the model's board with the game's, move by move.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Dump.h"
#include "game/classic/BoardCell.h"
#include "game/classic/ClassicBoardSim.h"
#include "tools/levels/ClassicLevel.h"

namespace levels {

// What a piece carries, as the game keeps it on the sprite: stripe and thunder markers
// (child tags 0, 1, 2) and the rainbow's mark (tag 33).
enum PieceMark : uint8_t {
    kMarkAcross = 1,   // tag 0: clears its row
    kMarkDown = 2,     // tag 1: clears its column
    kMarkThunder = 4,  // tag 2: lets the knife fly
    kMarkLight = 8,    // tag 33: a rainbow's light reached it; cut when the rainbow ends
};

// A new fruit the refill made.
struct RefillDraw {
    int kind = 0;        // 1..6, or 0 when the refill made nothing in that tick
    bool lock = false;   // a lock ("FruitLock")
    int bombCount = -1;  // a bomb's countdown ("Bomb"), -1 for none
};

// The choices a sampled game made, in the order it made them, for replaying one move.
struct DrawScript {
    std::vector<RefillDraw> refills;  // every refill of a fruit (keys are the board's own)
    std::vector<int> reshuffleKinds;  // the plain fruit of a reshuffle, in the order made
    std::vector<int> rainbowStripes;  // a rainbow light's stripe: 0 across, 1 down
    std::vector<int> keyColumns;      // the column the next key comes down, -1 none
    // Fruit cut in the three top rows fly to their icon in 0.7 s or 0.8 s: where and when
    // each flight began, and whether it was the short one.
    struct Flight {
        int64_t frame = 0;
        int cell = -1;
        bool isShort = false;
    };
    std::vector<Flight> shortFlights;
};

// Where a board's random choices come from: the model's own splitmix64 stream, or a script
// (whose draws, once used up, fall back to the stream and mark the replay as incomplete).
class ModelDraws {
public:
    explicit ModelDraws(uint64_t seed = 1) : state_(seed) {}
    void useScript(std::shared_ptr<const DrawScript> script);
    bool scripted() const { return script_ != nullptr; }
    bool scriptRanOut() const { return ranOut_ != 0; }
    // Which of the script's lists ran out: 1 refills, 2 reshuffles, 4 stripes, 8 keys, 16 flights.
    int scriptRanOutOf() const { return ranOut_; }
    // One draw with lrand48's range (non-negative, 31 bits).
    long next();
    // Next choices from the script, when there is one and it has them.
    bool scriptedRefill(RefillDraw& out);
    bool scriptedReshuffle(int& kind);
    bool scriptedStripe(int& stripe);
    bool scriptedKeyColumn(int& column);
    bool scriptedShortFlight(int64_t frame, int cell, bool& isShort);

private:
    uint64_t state_;
    std::shared_ptr<const DrawScript> script_;
    size_t refill_ = 0, reshuffle_ = 0, stripe_ = 0, key_ = 0;
    std::vector<bool> flightUsed_;
    int ranOut_ = 0;
};

// One swap as the player makes it: the fruit touched first and the neighbour it goes to.
struct Swap {
    int a = -1, b = -1;
};

class BoardModel {
public:
    // The level's opening board as GamePlayingLayer builds it (placed fruit drawing their
    // bombs and locks from `seed`'s stream), with play started.
    static BoardModel start(const ClassicLevel& level, uint64_t seed);
    // The board a classic `dump board` shows, for the level it plays (whose targets, rates
    // and tutorial steps the dump does not repeat). `frame` is the game's frame counter at
    // the dump, `startFrame` the frame in which play started (the phase of the board's
    // timers), `reshuffleFrame` the frame in which the last reshuffle sent its fruit home
    // (-1 for none). The dump must show a board at rest.
    static bool fromDump(const engine::DumpJson& dump, const ClassicLevel& level, uint64_t frame,
                         uint64_t startFrame, int64_t reshuffleFrame, BoardModel& out, std::string& error);

    ModelDraws& draws() { return draws_; }

    // ---- what a player sees ------------------------------------------------------------------
    int state(int cell) const { return board_.m_cell[static_cast<size_t>(cell)].state; }
    int kind(int cell) const { return board_.m_cell[static_cast<size_t>(cell)].kind; }
    int cube(int cell) const { return board_.m_cell[static_cast<size_t>(cell)].cube; }
    uint8_t marks(int cell) const;
    bool locked(int cell) const;
    bool bomb(int cell) const;
    int bombCount(int cell) const { return board_.m_nBombCount[static_cast<size_t>(cell)]; }
    int ice(int cell) const { return ice_[static_cast<size_t>(cell)]; }
    bool ground(int cell) const { return groundShown_[static_cast<size_t>(cell)]; }
    int pieceType(int cell) const;  // the fruit map's type of the cell's piece, 0 for none
    int moves() const { return board_.m_nMoves; }
    int score() const { return board_.m_nScore; }
    bool scoreLevel() const { return scoreLevel_; }
    int scoreTarget() const { return scoreLevel_ ? targetLeft_[0] : 0; }
    int targetCount() const { return scoreLevel_ ? 0 : targetCount_; }
    int targetKind(int i) const { return level_.targets[static_cast<size_t>(2 * i)]; }
    int targetLeft(int i) const { return targetLeft_[static_cast<size_t>(i)]; }
    int targetAsked(int i) const { return level_.targets[static_cast<size_t>(2 * i + 1)]; }
    int keyColumn() const { return keyColumn_; }
    int levelKind(int slot) const { return kinds_[static_cast<size_t>(slot)]; }
    const ClassicLevel& level() const { return level_; }
    // Share of the targets met, 0..1 (a score level: the score over its target).
    double progress() const;

    bool decided() const { return gameOver_ != 0; }
    bool won() const { return board_.m_bLevelDone != 0; }
    int movesLeftAtWin() const { return movesAtWin_; }
    int reshuffles() const { return reshuffles_; }
    // New fruit the refill made so far, by kind (0 keys).
    const std::array<int, 7>& refillCounts() const { return refillCounts_; }
    int stars() const { return starLevel_; }
    uint64_t frame() const { return frame_; }
    // The board rests as the player waits for it: settled for 50 frames, nothing falling,
    // flying or waiting to happen, the level not decided.
    bool quiet() const;
    // The touch is off for good (no move left after the last one).
    bool touchOff() const { return touchOff_; }

    // ---- playing -----------------------------------------------------------------------------
    // What the board would make of swapping a and b now: 0 refused, 1..5 the better line
    // code, 6 a rainbow or two specials (the rule the swap decision uses).
    int swapResult(int a, int b) const;
    // Every accepted swap of neighbours, (a, b) with a < b, in cell order.
    std::vector<Swap> acceptedSwaps() const;
    // The same into `out` (cleared first), whose room a searching player keeps between boards.
    void acceptedSwaps(std::vector<Swap>& out) const;
    // The cells the swap's own lines would cut at once (a rainbow: every fruit of the other's
    // kind; two specials: the rows and columns they fire), and its line code (4 a rainbow).
    int swapCuts(Swap s, std::vector<int>& cells) const;
    // Plays the swap as the lab's player swipes it (finger down on a, onto b's centre, held
    // until the board has seen it, lifted) and runs the board until it rests again or the
    // level is decided. Returns whether the board took the swap.
    bool play(Swap s);
    // Runs the board until it rests (or the level is decided); false when it did not within
    // `maxFrames` (a board that never settles).
    bool settle(int maxFrames = 60 * 120);
    // Lets `frames` frames pass without a touch (the board may reshuffle meanwhile).
    void idle(int frames);
    // A settle that ran out of time: the board never came to rest.
    bool stalled() const { return stalled_; }
    // After a win: Blast Time spends the moves left and the stars are read off the bar, as
    // the game does before the result screen. False when the bonus did not end in time.
    bool finishBonus(int maxFrames = 60 * 300);

    // The board under the names `dump board` uses (the cell records with what their
    // pieces carry, the bomb counters, score, moves and targets), for comparing with the game.
    engine::DumpJson describe() const;

    // ---- the insides (public for the implementation's helpers) --------------------------------
    enum class Phase : uint8_t { Input, Actions, Timers };
    struct Piece {
        int type = 0;  // the fruit map's type: the kind, 99/9 keys, negative wood
        int tag = -1;  // the cell it stands for, -1 once it left the board
        uint8_t marks = 0;
        bool lock = false, bomb = false, band = false;  // band: a big block's overlay
        bool inMap = false;
        bool faded = true;  // fully opaque (a refill fades in over its first fall)
        uint32_t serial = 0;
        float x = 0, y = 0;  // where it stands when it does not move
        // A fall (tag 10) or a swap (tag 25) in progress.
        int8_t motion = 0;      // 0 rests, 1 falls, 2 swaps
        int32_t moveFrame = 0;  // the frame it began (the first step is the next frame)
        float fromX = 0, fromY = 0, toX = 0, toY = 0;
        bool fadeFall = false;
        // Its place in the engine's list of nodes with actions, while it has any.
        int32_t entry = -1, busyUntil = -1;
    };
    struct Actor {  // a node with actions that is not a board piece (lights, knives, ...)
        int32_t entry = -1, busyUntil = -1;
        float x = 0, y = 0;
        int32_t startFrame = 0;
        int cell = -1, base = 0;  // a light: its cell and tag base
        bool alive = true;
    };
    enum class Ev : uint8_t {
        FallEnd,       // MoveOverSetBlank
        SwapMid,       // FruitMoveCheck
        SwapBack,      // FruitMoveOver
        BlastCut,      // CrossStartBow's cut
        LightArrive,   // FlyToSameType
        FlightEnd,     // TargetUpdate of a fruit or ice flight
        KeyFlightEnd,  // TargetUpdate of a key or ground patch
        KnifeEnd,      // KnifeRemoveItself
        ImpulseEnd,    // ChongJiBoRemoveItself
        GatherEnd,     // SwitchRemoveItself
        FairyArrive,   // HightLightFlyDot
    };
    struct Event {
        int32_t frame = 0;
        int32_t entry = 0;
        uint32_t seq = 0;
        Ev type = Ev::FallEnd;
        bool actor = false;  // owner is an actor, not a piece
        int32_t owner = -1;
        int32_t arg = 0;
    };
    enum class Tm : uint8_t {
        HitTest,
        Gravity,
        Bar,
        ReshuffleCheck,
        SetStartDrop,
        CheckTargetOver,
        CheckTargetOverAfterKey,
        LightBowType,
        CheckBlankBow,
        SwitchOverFly,
        LevelCompleteNext,
        BlastTimeBow,
        BlastTimeCheck,
        LevelShowOver,
        RecheckTargetOver,
    };
    struct Timer {
        Tm key = Tm::HitTest;
        bool repeat = false, removed = false;
        float interval = 0;
        int32_t frames = 1;  // the frames the interval takes to accumulate
        int32_t base = 0;    // the frame whose end the accumulated time counts from
        uint32_t seq = 0;    // place in the board's timer list
    };

    // An empty board, to be filled by start() or fromDump().
    BoardModel() = default;

private:
    friend struct ModelSim;
    friend struct ModelView;
    static std::array<int, kCells> filledWith(int v) {
        std::array<int, kCells> a;
        a.fill(v);
        return a;
    }

    ClassicLevel level_;
    std::array<int, kCells> cellX_{}, cellY_{};
    // The board's state under the game's names (cells, bombs, moves, score, combo, targets).
    classic::BoardState board_;
    std::array<int, kCells> pieceAt_ = filledWith(-1);  // the piece standing for each cell, -1 none
    std::array<int, kCells> ice_{};
    std::array<bool, kCells> groundShown_{};
    std::array<int, 6> kinds_{};
    std::array<int, 5> targetLeft_{};
    int targetCount_ = 0, targetDataCount_ = 0, drawMod_ = 3;
    bool scoreLevel_ = false, hasPortal_ = false;
    // The board's play members, as the game names them.
    int gameOver_ = 0, keyColumn_ = -1, keyFlights_ = 0;
    int targetFlights_ = 0;    // collected pieces (fruit, ice, keys, ground) on their way to an icon
    bool tipWaiting_ = false;  // a move's tutorial step is showing until the next touch
    int tipsLeft_ = 0;
    bool touching_ = false, touchOff_ = false, reshuffling_ = false;
    int knife_ = -1;  // the actor of the knife in flight
    int movesAtWin_ = 0, reshuffles_ = 0;
    // The score bar.
    float barX_ = 62.f, scoreScale_ = 0.f;
    std::array<float, 3> starX_{};
    int starLevel_ = 0;
    int32_t barAnchor_ = -1;   // the bar's ticks fall on this frame + 30 k
    int32_t barDoneUpTo_ = 0;  // the bar's ticks up to this frame have run
    int32_t settledSince_ = 0;
    bool settledNow_ = true;
    bool bonusOver_ = false;
    bool stalled_ = false;
    std::array<int, 7> refillCounts_{};

    struct Input {
        int32_t frame = 0;
        uint8_t type = 0;  // 0 down, 1 move, 2 up
        float x = 0, y = 0;
    };
    std::vector<Input> inputs_;
    bool touchActive_ = false;  // the board's touch point is set (m_ptTouch is not 0, 0)
    float touchX_ = 0, touchY_ = 0;
    int heldFrames_ = 0;  // frames the board has stayed settled, as the player counts them

    std::vector<Piece> pieces_;
    std::vector<Actor> actors_;
    std::vector<Event> events_;
    std::vector<Timer> timers_;
    uint32_t serial_ = 0, eventSeq_ = 0, timerSeq_ = 0;
    int32_t entries_ = 0;
    uint64_t frame_ = 0;
    Phase phase_ = Phase::Timers;
    int32_t processingEntry_ = -1;
    uint32_t currentTimerSeq_ = 0;  // the timer firing now, in the timers' update
    ModelDraws draws_;
};

}  // namespace levels
