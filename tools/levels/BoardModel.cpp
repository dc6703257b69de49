/*
 * Plays the classic board without drawing it: time runs in 60ths of a second, and the clock jumps
 * to the next frame in which an input, an event or an acting timer is due. BoardModel holds the
 * whole state, ModelSim is a handle on it that runs frames, and ModelView shows the same records
 * to the shared rules in classic::, which decide cuts, swaps, falls and reshuffles. Within a frame
 * inputs run first, then events, then timers, and results depend on that order. start or fromDump
 * builds a model; play, settle, idle and finishBonus move it on.
 */
#include "tools/levels/BoardModel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <span>

#include "engine/base/Random.h"
#include "game/classic/BoardConstants.h"
#include "game/classic/ClassicRules.h"
#include "tools/levels/SwipeProtocol.h"

namespace levels {

namespace {

constexpr float kDt = 1.f / 60.f;  // the headless frame, as the director hands it on
constexpr float kEps = 1e-5f;      // the engine's "reached" slack for timers and actions
constexpr float kPi = 3.14159265358979323846f;
// Used as an end frame for nodes that wobble without end, and as nextFrame's answer when nothing
// is due.
constexpr int32_t kForever = std::numeric_limits<int32_t>::max();

// The time an action or timer has seen after k frames, summed in floats as the engine sums it.
struct FrameSums {
    // Entry k is the sum after k additions of kDt, with entry 0 at zero. It is not k * kDt: adding
    // in floats rounds at each step, and the frame in which a duration is reached depends on those
    // roundings.
    std::array<float, 4096> s{};
    FrameSums() {
        float t = 0.f;
        for (size_t k = 1; k < s.size(); ++k) {
            t += kDt;
            s[k] = t;
        }
    }
};
// The table is built on the first call and shared by every model afterwards; nothing writes to it
// again.
const FrameSums& sums() {
    static const FrameSums f;
    return f;
}

// Frames until an action of `duration` (or a timer of that interval) is reached.
int32_t framesFor(float duration) {
    // The search starts at entry 1, so the answer is at least one frame even for a duration of 0.
    // For 0.05 s the third sum is about 0.05 and kEps absorbs its rounding, which gives 3. A
    // duration beyond the table gives 4096, the table's size.
    const auto& s = sums().s;
    // The sums only grow: the first frame whose sum reaches the duration.
    const auto it =
        std::lower_bound(s.begin() + 1, s.end(), duration, [](float sum, float d) { return sum + kEps < d; });
    return static_cast<int32_t>(it - s.begin());
}

// The end value is returned as it is for t == 1, because a + (b - a) can round to a neighbouring
// float.
float lerp(float a, float b, float t) {
    return t == 1.f ? b : a + (b - a) * t;
}

// The refill rule draws with engine::Random; inside the model those draws come from the
// board's own stream, and the seam is handed back as it was.
struct DrawsScope {
    // The source installed here holds a reference to d, so the scope must end before the draws
    // object does. The destructor puts the previous source back on every way out of the block.
    explicit DrawsScope(ModelDraws& d) : previous(engine::exchangeRandomSource([&d] { return d.next(); })) {}
    ~DrawsScope() { engine::exchangeRandomSource(std::move(previous)); }
    std::function<long()> previous;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Draws

void ModelDraws::useScript(std::shared_ptr<const DrawScript> script) {
    // Replaces the script and rewinds all its lists, so a replay starts from the first entry of
    // each. With a null pointer the scripted calls answer false and the board draws for itself,
    // without marking anything as run out.
    script_ = std::move(script);
    refill_ = reshuffle_ = stripe_ = key_ = 0;
    flightUsed_.assign(script_ ? script_->shortFlights.size() : 0, false);
    ranOut_ = 0;
}

// A 64-bit mixing generator whose whole state is one counter, so a copied model goes on with the
// same draws as its source. The final shift leaves 31 bits: the result lies between 0 and
// 2147483647, and `% n` on it cannot be negative.
long ModelDraws::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<long>(z >> 33);
}

namespace {
// Hands out the next entry of one scripted list. False means the caller has to draw for itself.
// When a script is present but its list is used up, the bit `which` is also set in ranOut, so a
// replay can tell which kind of draw the script failed to cover.
template <class T, class U>
bool take(const std::shared_ptr<const DrawScript>& script, const std::vector<T>& list, size_t& at, U& out,
          int& ranOut, int which) {
    if (!script) return false;
    if (at >= list.size()) {
        ranOut |= which;
        return false;
    }
    out = static_cast<U>(list[at++]);
    return true;
}
}  // namespace

// The four list readers use the flags 1, 2, 4 and 8, and short flights use 16; a ranOut_ of 5
// therefore means that both the refills and the stripes ran short.
bool ModelDraws::scriptedRefill(RefillDraw& out) {
    return take(script_, script_ ? script_->refills : std::vector<RefillDraw>{}, refill_, out, ranOut_, 1);
}
bool ModelDraws::scriptedReshuffle(int& kind) {
    return take(script_, script_ ? script_->reshuffleKinds : std::vector<int>{}, reshuffle_, kind, ranOut_,
                2);
}
bool ModelDraws::scriptedStripe(int& stripe) {
    return take(script_, script_ ? script_->rainbowStripes : std::vector<int>{}, stripe_, stripe, ranOut_, 4);
}
bool ModelDraws::scriptedKeyColumn(int& column) {
    return take(script_, script_ ? script_->keyColumns : std::vector<int>{}, key_, column, ranOut_, 8);
}
// Flights are matched by frame and cell instead of by list order. The first pass wants both to
// agree, the second takes an unused flight of the same frame. Example: entries for cells 3 and 5
// in frame 90, asked for cell 4, give the entry for cell 3.
bool ModelDraws::scriptedShortFlight(int64_t frame, int cell, bool& isShort) {
    if (!script_) return false;
    // The flight from that cell in that frame; else any flight of that frame.
    const auto& list = script_->shortFlights;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < list.size(); ++i) {
            if (flightUsed_[i] || list[i].frame != frame || (pass == 0 && list[i].cell != cell)) continue;
            // Marked as used so that a second flight in the same frame gets another entry.
            flightUsed_[i] = true;
            isShort = list[i].isShort;
            return true;
        }
    ranOut_ |= 16;
    return false;
}

// ---------------------------------------------------------------------------------------
// The simulation: the board's members and its callbacks, in the game's own order.

struct ModelSim {
    using M = BoardModel;
    using Ev = M::Ev;
    using Tm = M::Tm;

    // The handle has no state besides this reference, so one can be made for a single call and
    // dropped. The model must outlive it.
    M& m;
    explicit ModelSim(M& model) : m(model) {}

    int32_t now() const { return static_cast<int32_t>(m.frame_); }

    // ---- the cell records as the shared rules read them ------------------------------------
    std::span<const BoardCell, classic::kCells> records() const { return m.board_.m_cell; }

    // No range check here or in piece(): the index must already be known to be good. pieceIn below
    // does check, and answers -1 off the board.
    BoardCell& cell(int c) { return m.board_.m_cell[static_cast<size_t>(c)]; }
    M::Piece& piece(int p) { return m.pieces_[static_cast<size_t>(p)]; }
    int pieceIn(int c) const { return (c >= 0 && c < kCells) ? m.pieceAt_[static_cast<size_t>(c)] : -1; }
    // The layer's child tagged c: the piece that stands for cell c.
    int spriteInCell(int c) const {
        // The record and the piece's own tag must agree. A piece whose tag was set to -1 when it
        // was cut or flew off is no longer found here, even while pieceAt_ still holds its index.
        const int p = pieceIn(c);
        if (p >= 0 && m.pieces_[static_cast<size_t>(p)].tag == c) return p;
        return -1;
    }

    // ---- the engine's bookkeeping of actions and timers -------------------------------------
    // A node joins the action manager's list when it gets an action and has none; it leaves
    // after the update in which its last action ended.
    int32_t entryFor(int32_t& entry, int32_t& busyUntil, int32_t ends) {
        // Gives the place in the action list that a node's next event is handled under. A node
        // still busy keeps its old place; an idle one goes to the end. If its last action ends in
        // frame 120, it keeps its place during that frame's actions, but a timer of frame 120 that
        // starts a new action gives it a new place.
        const int32_t f = now();
        const bool gone = entry < 0 || busyUntil < f || (busyUntil == f && m.phase_ != M::Phase::Actions);
        if (gone) entry = ++m.entries_;
        // The end only moves outward, so a short action started beside a long one does not make
        // the node look idle early.
        busyUntil = std::max(busyUntil, ends);
        return entry;
    }
    // Records that a piece is busy until frame `ends` without queuing an event. Used for actions
    // that change nothing when they finish but still hold the piece's place in the order.
    int32_t pieceAction(int p, int32_t ends) {
        auto& q = piece(p);
        return entryFor(q.entry, q.busyUntil, ends);
    }
    // All of a node's actions stop (stopAllActions, or removed with clean-up).
    void stopAll(int owner, bool actor) {
        // The owner number alone is not enough to pick the events: pieces and actors are counted
        // separately, so piece 4 and actor 4 may both have some pending.
        m.events_.erase(
            std::remove_if(m.events_.begin(), m.events_.end(),
                           [&](const M::Event& e) { return e.actor == actor && e.owner == owner; }),
            m.events_.end());
        int32_t& busy = actor ? m.actors_[static_cast<size_t>(owner)].busyUntil
                              : m.pieces_[static_cast<size_t>(owner)].busyUntil;
        const int32_t f = now();
        // During the action phase the node still stays listed until the end of this frame; in
        // other phases it counts as gone at once, so its end is set to the frame before and its
        // next action gets a new place.
        busy = m.phase_ == M::Phase::Actions ? std::min(busy, f) : std::min(busy, f - 1);
        if (!actor) piece(owner).motion = 0;
    }
    // Cancels two kinds of event of one piece and leaves the rest, such as a pending BlastCut, as
    // they are. Passing the same kind twice cancels just that one.
    void stopEvents(int p, Ev a, Ev b) {
        m.events_.erase(std::remove_if(m.events_.begin(), m.events_.end(),
                                       [&](const M::Event& e) {
                                           return !e.actor && e.owner == p && (e.type == a || e.type == b);
                                       }),
                        m.events_.end());
    }
    // Queues an event `steps` frames from now. Callers count steps with framesFor, which gives at
    // least 1, so a handler cannot add work to the frame being run. seq orders events of the same
    // node that fall in the same frame.
    void addEvent(Ev type, int owner, bool actor, int32_t steps, int32_t arg = 0) {
        M::Event e;
        e.frame = now() + steps;
        e.type = type;
        e.owner = owner;
        e.actor = actor;
        e.arg = arg;
        e.seq = ++m.eventSeq_;
        if (actor) {
            auto& a = m.actors_[static_cast<size_t>(owner)];
            e.entry = entryFor(a.entry, a.busyUntil, e.frame);
        } else {
            e.entry = pieceAction(owner, e.frame);
        }
        m.events_.push_back(e);
    }
    // An actor stands for something in the air that is not a piece on the board: a light, a
    // flight, a fairy, an impulse or the knife. Adding one may move the vector, so references to
    // older actors must not be kept across this call.
    int newActor(float x, float y) {
        M::Actor a;
        a.x = x;
        a.y = y;
        a.startFrame = now();
        m.actors_.push_back(a);
        return static_cast<int>(m.actors_.size()) - 1;
    }

    // The pointer goes into timers_ and is good only until a timer is added.
    M::Timer* findTimer(Tm key) {
        for (auto& t : m.timers_)
            if (!t.removed && t.key == key) return &t;
        return nullptr;
    }
    bool scheduled(Tm key) { return findTimer(key) != nullptr; }
    // A repeating timer's missed ticks (which did nothing) still restarted its count.
    void normalise(M::Timer& t) {
        // Moves the base of a repeating timer over ticks that were skipped because they would have
        // done nothing. With base 5, period 10 and now 27 the base becomes 25 and the next tick is
        // frame 35. The -1 keeps a tick due right now: at now 25 the base becomes 15, so frame 25
        // still fires.
        if (!t.repeat) return;
        const int32_t p = t.frames;
        const int32_t f = now();
        if (f - t.base > p) t.base += ((f - t.base - 1) / p) * p;
    }
    void schedule(Tm key, float interval, bool repeat) {
        // There is at most one live timer for a key. Scheduling it again changes the interval but
        // not the base: a 30-frame timer with base 100, scheduled again at frame 120 for 30
        // frames, still fires at 130. The repeat flag of the existing timer stays too.
        if (M::Timer* t = findTimer(key)) {
            normalise(*t);
            t->interval = std::max(0.f, interval);  // the accumulated time stays
            t->frames = framesFor(t->interval);
            return;
        }
        M::Timer t;
        t.key = key;
        t.repeat = repeat;
        t.interval = std::max(0.f, interval);
        t.frames = framesFor(t.interval);
        // A timer added during the timers' own update first counts the next frame.
        t.base = m.phase_ == M::Phase::Timers ? now() : now() - 1;
        t.seq = ++m.timerSeq_;
        m.timers_.push_back(t);
    }
    // Only marks the timer. runFrame may be walking timers_ at this moment, so the entry is erased
    // at the end of the frame; the lookups skip marked ones meanwhile.
    void unschedule(Tm key) {
        for (auto& t : m.timers_)
            if (t.key == key) t.removed = true;
    }
    int32_t fireFrame(const M::Timer& t) const { return t.base + t.frames; }

    // ---- pieces -------------------------------------------------------------------------------
    int newPiece(int type, float x, float y) {
        // Adds a piece that belongs to no cell yet: the caller has to set its tag and pieceAt_.
        // The vector may move, so references from piece() taken before this call are no longer
        // good, while indices stay valid until compact().
        M::Piece q;
        q.type = type;
        q.x = x;
        q.y = y;
        q.inMap = true;
        q.serial = ++m.serial_;
        m.pieces_.push_back(q);
        return static_cast<int>(m.pieces_.size()) - 1;
    }
    // Where the piece stands in this frame, with its fall stepped as far as the engine has.
    void position(int p, float& x, float& y) {
        // Only a fall (motion 1) is worked out from time. A swapping piece (motion 2) reports its
        // stored place, since x and y are changed when the swap settles.
        const auto& q = piece(p);
        x = q.x;
        y = q.y;
        if (q.motion != 1) return;
        // k is the number of steps the fall has had. For a fall begun in frame 100, a timer in
        // frame 105 sees 5 steps but an input in that frame sees 4, because actions have not run
        // yet. During the actions the same holds for nodes whose turn has not passed.
        int32_t k = now() - q.moveFrame;
        if (m.phase_ == M::Phase::Input || (m.phase_ == M::Phase::Actions && q.entry >= m.processingEntry_))
            --k;
        if (k <= 0) {
            x = q.fromX;
            y = q.fromY;
            return;
        }
        fallPosition(q, k, x, y);
    }
    // The path has two legs under one easing: down to kFallDip below the goal's y value, then back
    // up to the goal. The ease covers both legs together, so speed does not restart at the turn.
    static void fallPosition(const M::Piece& q, int32_t k, float& x, float& y) {
        const float inner = classic::kFallTime + classic::kFallSettle;
        // A piece that is still fading in has an action as long as the longer of fall and fade,
        // although the movement itself takes `inner`.
        const float spawn = std::max(inner, classic::kRefillFadeIn);
        const float d = q.fadeFall ? spawn : inner;
        const float local = sums().s[static_cast<size_t>(std::min<int32_t>(k, 4095))];
        if (local + kEps >= d) {
            x = q.toX;
            y = q.toY;
            return;
        }
        float t = local / d;
        // Turns the share of the longer action back into a share of the fall. When the fade
        // outlasts the fall, t passes 1 before the action ends; the easing is then skipped and the
        // tests below put the piece on its goal.
        if (q.fadeFall) t = (t * spawn) / inner;
        const float e = (t > 0.f && t < 1.f) ? 0.5f * (1.f - std::cos(t * kPi)) : t;
        if (e == 1.f) {
            x = q.toX;
            y = q.toY;
            return;
        }
        const float l = e * inner;
        const float midY = q.toY - classic::kFallDip;
        if (l + kEps < classic::kFallTime) {
            x = lerp(q.fromX, q.toX, l / classic::kFallTime);
            y = lerp(q.fromY, midY, l / classic::kFallTime);
            return;
        }
        const float l2 = l - classic::kFallTime;
        if (l2 + kEps >= classic::kFallSettle) {
            x = q.toX;
            y = q.toY;
            return;
        }
        x = lerp(q.toX, q.toX, l2 / classic::kFallSettle);
        y = lerp(midY, q.toY, l2 / classic::kFallSettle);
    }
    bool swapping(int p) const { return p >= 0 && m.pieces_[static_cast<size_t>(p)].motion == 2; }
    // Takes the piece out of the walks over the map. Its index, tag, cell record and pending
    // events stay as they are.
    void eraseFromMap(int p) { piece(p).inMap = false; }
    // Removed from the board with clean-up: its actions stop.
    void removePiece(int p) {
        // stopAll comes with the removal, so that no blast or landing queued earlier acts on a
        // piece that has gone. pieceAt_ is left alone: callers that free the cell do that
        // themselves.
        stopAll(p, false);
        piece(p).inMap = false;
        piece(p).tag = -1;
    }
    // Resets a cell's record, piece and bomb count together. State 0 is what marks a hole, so a
    // board with such a cell does not count as settled.
    void emptyCell(int c) {
        cell(c).state = 0;
        cell(c).kind = 0;
        m.pieceAt_[static_cast<size_t>(c)] = -1;
        m.board_.m_nBombCount[static_cast<size_t>(c)] = -1;
    }

    // ---- score bar -----------------------------------------------------------------------------
    // The bar's ticks before now (and this frame's when the bar's turn has come) run lazily,
    // before anything changes the score.
    void runBar(bool includeThisFrame) {
        // Runs the ticks that lie after barDoneUpTo_ and up to the wanted frame, then remembers
        // how far it got, so no tick runs twice. With anchor -1, a period of 6 and frames done up
        // to 12, the next tick is -1 + (13 / 6 + 1) * 6 = 17.
        const int32_t p = framesFor(classic::kScoreBarInterval);
        const int32_t upTo = includeThisFrame ? now() : now() - 1;
        int32_t next = m.barAnchor_ + p;
        if (next <= m.barDoneUpTo_) next = m.barAnchor_ + ((m.barDoneUpTo_ - m.barAnchor_) / p + 1) * p;
        for (; next <= upTo; next += p) barTick();
        m.barDoneUpTo_ = std::max(m.barDoneUpTo_, upTo);
    }
    // Moves the bar one step toward the place the score asks for and awards at most one star. With
    // starX_[2] at 418, a scale of 0.1 and 1000 points, the target is 62 + 100 = 162.
    void barTick() {
        if (m.starLevel_ == 3) return;
        const float x = m.barX_;
        if (x > m.starX_[2]) return;
        const int target =
            static_cast<int>((m.starX_[2] - 356.f) + static_cast<float>(m.board_.m_nScore) * m.scoreScale_);
        float now = x;
        if (x < static_cast<float>(target)) {
            // Levels 1 to 5 move 12 pixels a tick, later ones 6. The last step is not cut short,
            // so the bar can pass its target by less than one step.
            const int step = m.level_.number - 1 > 4 ? 6 : 12;
            now = static_cast<float>(static_cast<int>(x + static_cast<float>(step)));
            m.barX_ = now;
        }
        for (int i = m.starLevel_; i <= 2; ++i)
            if (now >= m.starX_[static_cast<size_t>(i)]) {
                m.starLevel_ = i + 1;
                // One star a tick: if the bar stands past two marks, the second star waits for the
                // next tick.
                break;
            }
    }
    // Before the score changes, the bar's ticks so far run with the old score (this frame's
    // tick too when the bar's timer has already had its turn in this frame).
    void addScore(int value) {
        beforeScore();
        m.board_.m_nScore += value;
    }
    // Has to be called before m_nScore changes, because the skipped bar ticks read the score as it
    // is when they finally run.
    void beforeScore() {
        bool thisFrame = false;
        // A timer callback may run before or after the bar's tick of the same frame. A smaller seq
        // means that the bar came first, so that tick belongs to the old score. In the input and
        // action phases the bar has not had its turn yet.
        if (m.phase_ == M::Phase::Timers)
            for (auto& t : m.timers_)
                if (!t.removed && t.key == Tm::Bar) thisFrame = t.seq < m.currentTimerSeq_;
        runBar(thisFrame);
    }

    // ---- the shared rules ------------------------------------------------------------------------
    // CheckTheLine and LineFruitBow: the line scan through a cell, and a line's cut.
    int checkTheLine(int c, int (&across)[kCols], int (&down)[kRows]) {
        return classic::CheckTheLine(m.board_, c, across, down);
    }
    // Methods declared without a body here are defined after ModelView, because they build one and
    // need the complete type.
    void lineFruitBow(int code, int c, int (&across)[kCols], int (&down)[kRows]);
    // ---- the cut of one piece and the special a line leaves (classic::CutFruit, CreateSpecial)
    void fruitCutedBow(int p);
    void creatSpecialFruit(int type, int c);

    // The cut of a swapping piece stops the pair where the cell records already put it.
    void endSwapOf(int p) {
        // Ends a swap when one of its pieces is cut in the middle. Both selected cells are
        // settled, since the partner would otherwise stay in motion 2 with no event left to end
        // it.
        if (!swapping(p)) return;
        for (int c : {m.board_.m_nSelectFirst, m.board_.m_nSelectSecond}) {
            if (c < 0 || c >= kCells) continue;
            const int n = m.pieceAt_[static_cast<size_t>(c)];
            if (n >= 0 && swapping(n)) settleAt(n, c);
        }
        // Repeated for p itself, which may no longer be the piece recorded in either selected
        // cell.
        stopEvents(p, Ev::SwapMid, Ev::SwapBack);
        piece(p).motion = 0;
        // With no selection left the swap counts as closed, which is also what play() waits for.
        m.board_.m_nSelectFirst = m.board_.m_nSelectSecond = -1;
    }
    // Cancels what is left of the swap before placing the piece, so that a late SwapMid or
    // SwapBack does not decide the move again.
    void settleAt(int p, int c) {
        stopEvents(p, Ev::SwapMid, Ev::SwapBack);
        auto& q = piece(p);
        q.motion = 0;
        q.x = static_cast<float>(m.cellX_[static_cast<size_t>(c)]);
        q.y = static_cast<float>(m.cellY_[static_cast<size_t>(c)]);
    }

    // A flight into a target icon; it counts when it arrives.
    void flight(int target, bool isShort) {
        // Counted on launch and taken off by targetUpdate on arrival. While the count is above
        // zero, running out of moves is not yet a loss.
        m.targetFlights_ += 1;
        const int a = newActor(0, 0);
        addEvent(Ev::FlightEnd, a, true, framesFor(classic::FlightTime(isShort)), target);
    }
    void fruitFlyToTarget(int p, int target) {
        // A replay's script says how a flight from the top rows went; else the rule draws.
        const int c = piece(p).tag;
        bool isShort = false;
        // The script is asked only for cells the rule says fly from the top, so other flights use
        // up no entry and do not mark the script as run out. If the script has no answer, the rule
        // draws.
        if (!(classic::FliesFromTop(c) && m.draws_.scriptedShortFlight(now(), c, isShort)))
            isShort = classic::ShortFlight(c, [this] { return m.draws_.next(); });
        // Stops the piece's own events first. The flight then belongs to an actor, so later
        // changes to the piece cannot cancel it.
        stopAll(p, false);
        flight(target, isShort);
    }

    // CrossFruitBow: a stripe fires along its row (0) or column (1) through `pos`.
    void crossFruitBow(float posX, float posY, int c, int direction) {
        // Holds gravity back until the blast is over: while this flag is 1 and the level is not
        // done, checkBlankData moves nothing.
        m.board_.m_bSpecialCheck = 1;
        const classic::BlastLine line =
            classic::AimBlast(m.board_.m_cell, m.board_.m_bHasWood != 0, posX, posY, c, direction);
        // The impulse toward the end side lets the board fall when it ends.
        const float time = classic::ImpulseTime(m.board_.m_cell, line, classic::ImpulseEndSide(direction));
        // When the impulse ends, its event clears m_bBoardSettled. It runs beside the cuts queued
        // by crossLineBow and has its own length.
        addEvent(Ev::ImpulseEnd, newActor(posX, posY), true, framesFor(time));
        crossLineBow(posX, posY, direction, line.low, line.high);
    }

    void crossLineBow(float posX, float posY, int direction, int low, int high) {
        m.board_.m_bSpecialCheck = 1;
        const classic::BlastLine line{direction, posX, posY, low, high, m.board_.m_bHasWood != 0};
        // The tags of the pieces reached are gathered first and the cuts queued afterwards, so the
        // walk over the pieces sees the board as it stood when the stripe fired.
        std::vector<int> hits;
        for (int p = 0; p < static_cast<int>(m.pieces_.size()); ++p) {
            const auto& q = m.pieces_[static_cast<size_t>(p)];
            if (!q.inMap || q.type >= 8) continue;  // keys ride the blast out
            float x = 0, y = 0;
            position(p, x, y);
            if (classic::BlastReaches(m.board_.m_cell, line, x, y)) hits.push_back(q.tag);
        }
        int n = 0;
        // The cuts are staggered in the order of the pieces' indices, not by distance: the first
        // hit gets order 1, the next order 2. SetStartDrop is scheduled from the number of hits,
        // and also when there are none.
        for (int tag : hits) crossStartBow(tag, ++n);
        schedule(Tm::SetStartDrop, classic::BlastEndDelay(n), false);
    }

    void crossStartBow(int c, int order) {
        m.board_.m_bSpecialCheck = 1;
        // A tag without a standing piece queues no cut but has used up its number: if the second
        // of three hits is missing, the others keep orders 1 and 3.
        const int p = spriteInCell(c);
        if (p < 0) return;
        // The cut is tied to the piece, not to the cell, so it follows the piece if that falls in
        // the meantime and is dropped if the piece is removed.
        addEvent(Ev::BlastCut, p, false, framesFor(classic::BlastCutDelay(order)));
    }

    // CutAllSameType: the rainbow in cell c sends a light to every fruit of `kind`.
    void cutAllSameType(int c, int kind, int marker) {
        if (c < 0 || c >= kCells) return;
        // Lights a piece up and keeps it busy for the growth. The mark matters later: the cut at
        // the end of the rainbow asks for it through lit().
        auto mark = [&](int p) {
            if (p < 0) return;
            piece(p).marks |= kMarkLight;
            pieceAction(p, now() + framesFor(classic::kLitGrow));
        };
        mark(spriteInCell(c));
        // For two rainbows (kind 7) the one in the first selected cell is lit as well.
        if (kind == 7 && m.board_.m_nSelectFirst >= 0) mark(spriteInCell(m.board_.m_nSelectFirst));
        // Each light is an actor that remembers its goal cell and base number and arrives later
        // the higher its n is. The base decides in flyToSameType what the fruit becomes.
        auto launch = [&](int i, int base, int n) {
            const int a = newActor(0, 0);
            m.actors_[static_cast<size_t>(a)].cell = i;
            m.actors_[static_cast<size_t>(a)].base = base;
            addEvent(Ev::LightArrive, a, true,
                     framesFor(static_cast<float>(n) * classic::kLightStep + classic::kLightFlight));
        };
        const int base = classic::RainbowLightBase(kind == 7 ? -1 : marker);
        // SendRainbowLights calls launch for the lights and its result is the delay until
        // LightBowType, the timer that cuts the lit fruit.
        schedule(Tm::LightBowType,
                 classic::SendRainbowLights(m.board_.m_cell, kind, [&](int i, int n) { launch(i, base, n); }),
                 false);
        m.board_.m_nLastMatchKind = 0;
    }

    // FlyToSameType: a light reached its fruit.
    void flyToSameType(int a) {
        // A copy, not a reference. The light names a cell, so what it lights is the piece standing
        // there on arrival, which may differ from the one at launch.
        const auto light = m.actors_[static_cast<size_t>(a)];
        const int c = light.cell;
        const int p = spriteInCell(c);
        const int k = (c >= 0 && c < kCells) ? cell(c).kind : 0;
        // Only the plain kinds 1 to 6 are lit; an empty cell, a key or a rainbow that has come to
        // stand there is left alone.
        if (p < 0 || k < 1 || k > 6) return;
        auto& q = piece(p);
        if (light.base == 1200) {
            int stripe = 0;
            // The script's stripe comes first; otherwise the parity of a draw picks the direction,
            // 0 across and 1 down. Only lights with base 1200 use up a draw here.
            if (!m.draws_.scriptedStripe(stripe)) stripe = m.draws_.next() % 2 == 0 ? 0 : 1;
            q.marks |= stripe == 0 ? kMarkAcross : kMarkDown;
        } else if (light.base == 1300) {
            q.marks |= kMarkThunder;
        }
        q.marks |= kMarkLight;
        pieceAction(p, now() + framesFor(classic::kLitGrow));
    }

    // LightBowType: every fruit a light marked is cut.
    void lightBowType();
    void knifeRemoveItself(int knife);

    // ---- obstacles ------------------------------------------------------------------------------
    void setObscaleBow(int c) {
        if (c < 0 || c >= kCells) return;
        // Wood goes in up to two steps. Type -2 loses its band and becomes -1, which leaves the
        // cell filled; the next hit on -1 removes the piece and empties the cell.
        if (cell(c).state != 1 || m.pieceAt_[static_cast<size_t>(c)] < 0) return;
        const int p = m.pieceAt_[static_cast<size_t>(c)];
        if (!piece(p).inMap) return;
        if (piece(p).type == -1) {
            endSwapOf(p);
            eraseFromMap(p);
            removePiece(p);
            emptyCell(c);
        } else if (piece(p).type == -2) {
            piece(p).band = false;
            piece(p).type = -1;
            cell(c).kind = -1;
            m.board_.m_nBombCount[static_cast<size_t>(c)] = -1;
        }
    }

    void judgeBigFlyBow() {
        classic::UncoverGround(
            m.board_.m_cell, [this](int c) { return m.ice_[static_cast<size_t>(c)] > 0; },
            [this](int c) {
                // The patch's ground flies to the icon; it stays on the board (under its own
                // tag) until it arrives.
                if (m.groundShown_[static_cast<size_t>(c)]) keyFlyToTarget(c);
            });
    }

    // Removes the bomb and opens the hole before it looks at gameOver_, so a second bomb in the
    // same pass also leaves the board. Only the first one ends the level.
    void bombFruitBow(int c) {
        const int p = spriteInCell(c);
        if (p < 0) return;
        eraseFromMap(p);
        removePiece(p);
        if (c >= 0 && c < kCells) emptyCell(c);
        m.board_.m_bBoardSettled = 0;
        if (m.gameOver_ != 0) return;
        m.touchOff_ = true;
        m.gameOver_ = 1;  // a bomb loses the level at once
    }

    // ---- targets ----------------------------------------------------------------------------------
    void theKeyIsDown(int c) {
        if (c < 0 || c >= kCells) return;
        auto& k = cell(c);
        // Collects a key (kind 9) that stands on a portal (cube 2). Any other cell is left as it
        // was, so callers can try it on a cell without looking first.
        if (k.state != 1 || k.kind != 9 || k.cube != 2 || m.pieceAt_[static_cast<size_t>(c)] < 0) return;
        const int p = m.pieceAt_[static_cast<size_t>(c)];
        k.state = 0;
        m.pieceAt_[static_cast<size_t>(c)] = -1;
        k.kind = 0;
        eraseFromMap(p);
        removePiece(p);
        // The key is already off the board here, and the cell is open for gravity. The target
        // count drops later, when the flight arrives.
        keyFlyToTarget();
    }
    void keyFlyToTarget(int groundCell = -1) {
        // Two counts go up. keyFlights_ stops the target tests completely while it is above zero;
        // targetFlights_ only delays a loss. groundCell travels as the event's argument, and -1
        // means a key with no ground to hide.
        m.keyFlights_ += 1;
        m.targetFlights_ += 1;
        const int a = newActor(0, 0);
        addEvent(Ev::KeyFlightEnd, a, true, framesFor(classic::kKeyFlightDelay + classic::kKeyFlight),
                 groundCell);
    }
    // The first target's kind, or 0 for a score level, whose single number is not a kind.
    int kind0() const { return m.scoreLevel_ ? 0 : (m.level_.targets.empty() ? 0 : m.level_.targets[0]); }

    // TargetUpdate: a flight arrived in icon `target`.
    void targetUpdate(int target, bool keyFlight) {
        // Both counts are lowered before a test is scheduled. The tests return at once while a key
        // flies and do not schedule themselves again, so the arrival has to bring about the next
        // look.
        if (keyFlight) m.keyFlights_ = std::max(0, m.keyFlights_ - 1);
        const bool counted = m.targetFlights_ > 0;
        if (counted) m.targetFlights_ -= 1;
        const int k0 = kind0();
        if (k0 == 15 || k0 == 16) {
            // For target kind 15 the next key's column is chosen as one arrives. A column already
            // waiting is kept until a refill uses it up.
            if (k0 == 15 && m.keyColumn_ == -1) m.keyColumn_ = chooseTheKeyTag();
            schedule(Tm::CheckTargetOverAfterKey, classic::kRecheckDelay, false);
        } else if (counted) {
            // A piece arriving may be the last one the level needed: the test looks again.
            schedule(Tm::RecheckTargetOver, classic::kRecheckDelay, false);
        }
        // An icon's count stops at zero, so a surplus piece arriving later cannot make up for
        // another target.
        if (target >= 0 && target < m.targetCount_ && !m.scoreLevel_ &&
            m.targetLeft_[static_cast<size_t>(target)] > 0)
            --m.targetLeft_[static_cast<size_t>(target)];
    }
    int chooseTheKeyTag() {
        // Gathers up to ten filled portal cells, from the last cell back to cell 21, the start of
        // the fourth row. The result is a column: cell 52 gives 52 % 7 = 3.
        int candidates[10];
        int n = 0;
        for (int c = kCells - 1; c >= 21 && n < 10; --c)
            if (cell(c).state == 1 && cell(c).cube == 2) candidates[n++] = c;
        if (n == 0) return -1;
        int column = -1;
        // Asked only when there is a candidate, so a board without one uses up neither a script
        // entry nor a draw.
        if (m.draws_.scriptedKeyColumn(column)) return column;
        return candidates[m.draws_.next() % n] % 7;
    }

    void checkTargetOver() {
        if (m.board_.m_bLevelDone == 1) return;
        // Tutorial steps wait for the first move that scores; one move shows one step.
        const int tipsCount = static_cast<int>(std::min<size_t>(3, m.level_.tips.size()));
        if (m.tipsLeft_ > 0) {
            if (m.board_.m_nScore <= 0) return;
            // tipWaiting_ limits this to one step for a move: it is set here and cleared when the
            // finger lifts, however often the test runs in between. The target decision below
            // still follows.
            if (classic::TutorialStepAfterMove(tipsCount, m.tipsLeft_) > 0 && !m.tipWaiting_) {
                --m.tipsLeft_;
                m.tipWaiting_ = true;
            }
        }
        if (m.gameOver_ == 1 || m.keyFlights_ > 0) return;
        decideTargetOver();
    }
    // The second look has the same gates but does not advance the tutorial, so repeated checks
    // after one move show no extra steps.
    void recheckTargetOver() {
        if (m.board_.m_bLevelDone == 1 || m.gameOver_ == 1 || m.keyFlights_ > 0) return;
        if (m.tipsLeft_ > 0 && m.board_.m_nScore <= 0) return;
        decideTargetOver();
    }
    // BoardAtRest: nothing left that could still collect or score.
    bool boardAtRest() {
        if (m.board_.m_bBoardSettled != 1 || m.knife_ >= 0 || m.board_.m_bSpecialCheck == 1) return false;
        if (scheduled(Tm::LightBowType) || scheduled(Tm::SetStartDrop)) return false;
        // A cell with state 0 is a hole that a fall or a refill will still fill, and that may make
        // another line.
        for (const auto& c : m.board_.m_cell)
            if (c.state == 0) return false;
        for (const auto& q : m.pieces_)
            if (q.inMap && q.motion != 0) return false;
        return true;
    }
    // Settles whether the level is won, lost or still open. A win is taken at once, even while
    // pieces fall; a loss has to wait, because a cascade can still bring in the missing pieces.
    void decideTargetOver() {
        // Out of moves is a loss only once no collected piece is on its way to an icon and
        // the board rests; until then the test looks again.
        auto outOfMoves = [this] {
            if (m.targetFlights_ > 0 || !boardAtRest()) {
                // The test keeps scheduling itself at this delay until the board rests, then runs
                // the whole verdict again, so a target met in the meantime wins.
                schedule(Tm::RecheckTargetOver, classic::kRecheckDelay, false);
                return;
            }
            m.touchOff_ = true;
            m.gameOver_ = 1;
        };
        const classic::Verdict verdict = classic::TargetVerdict(
            m.scoreLevel_, m.board_.m_nScore, m.targetLeft_, m.targetCount_, m.board_.m_nMoves);
        if (verdict == classic::Verdict::Won) win();
        if (verdict == classic::Verdict::OutOfMoves && m.gameOver_ == 0) outOfMoves();
    }
    void win() {
        m.touchOff_ = true;
        // Keeps the remaining moves and starts the bonus once, however often the verdict comes
        // back as won. movesAtWin_ must be taken here, since the bonus spends the moves.
        if (m.board_.m_bLevelDone == 0) {
            m.board_.m_bLevelDone = 1;
            m.movesAtWin_ = m.board_.m_nMoves;
            schedule(Tm::LevelCompleteNext, classic::kLevelClearShow, false);
        }
        // gameOver_ is 1 after a win and after a loss; m_bLevelDone is what tells them apart.
        m.gameOver_ = 1;
    }

    // ---- gravity and the end of move ------------------------------------------------------------
    void checkBlankData() {
        // While a blast is working or the board is settled there is nothing to move, and the tick
        // only looks after the combo. Once the level is done this gate no longer holds, so the
        // bonus keeps falling.
        if ((m.board_.m_bSpecialCheck == 1 || m.board_.m_bBoardSettled == 1) && m.board_.m_bLevelDone == 0) {
            if (m.board_.m_nCombo > 2) {
                // Resetting the combo makes this run once for a streak; otherwise the following
                // ticks would come here again.
                m.board_.m_nCombo = 0;
                schedule(Tm::SetStartDrop, classic::kPraiseDelay, false);
            }
            return;
        }
        if (m.knife_ >= 0) return;
        // One tick makes one step: a single fall or a single refill. Larger gaps close over
        // several ticks, which gives the falls their staggered start.
        const classic::GravityStep step = classic::ScanGravity(
            m.board_.m_cell, [this](int c) { return swapping(m.pieceAt_[static_cast<size_t>(c)]); },
            [this](int c) {
                // Only a key on a portal is collected; a level without portals has none.
                if (m.hasPortal_) theKeyIsDown(c);
            });
        m.board_.m_bBoardSettled = step.what == classic::GravityStep::Settled ? 1 : 0;
        if (step.what == classic::GravityStep::Refill) {
            // The column is passed less kCols and createNewFruit adds 7 again: column 3 goes in as
            // -4 and comes out as 3.
            createNewFruit(step.to, step.column - kCols);
        } else if (step.what == classic::GravityStep::Fall) {
            const int i = step.to, n = step.from;
            const int p = m.pieceAt_[static_cast<size_t>(n)];
            // The record moves when the fall begins, not when it ends, so the cell above is free
            // for the next tick while the piece is still in the air.
            m.pieceAt_[static_cast<size_t>(i)] = p;
            m.pieceAt_[static_cast<size_t>(n)] = -1;
            if (p >= 0 && piece(p).bomb) {
                // Bomb counts are stored by cell, so a falling bomb has to take its count along,
                // or the old cell would keep counting.
                m.board_.m_nBombCount[static_cast<size_t>(i)] = m.board_.m_nBombCount[static_cast<size_t>(n)];
                m.board_.m_nBombCount[static_cast<size_t>(n)] = -1;
            }
            dropFruitDown(p, i);
            // A key is collected as soon as its fall into the portal cell begins. This comes after
            // dropFruitDown, because the removal also has to cancel the landing that was just
            // queued.
            theKeyIsDown(i);
        }
    }

    void createNewFruit(int i, int n) {
        const int column = n + 7;
        const float sx = static_cast<float>(classic::kCellSize * column + classic::kFirstColumnX),
                    sy = static_cast<float>(classic::kRefillStartY);
        // Drawn first on every refill, also when a key or the script decides the piece, so the
        // branches all start from the same place in the stream.
        const long r0 = m.draws_.next();
        int kind = 0, type = 0;
        RefillDraw draw;
        // The waiting key takes the first refill in its column, and the column is then cleared so
        // that one key comes in.
        if (column == m.keyColumn_) {
            kind = 9;
            type = 9;
            m.keyColumn_ = -1;
        } else {
            if (!m.draws_.scriptedRefill(draw)) {
                const std::vector<int>& target = m.level_.targets;
                classic::RefillWants wants{std::span<const int, 6>(m.kinds_.data(), 6), target,
                                           m.targetDataCount_,
                                           std::span<const int, 5>(m.targetLeft_.data(), 5), m.drawMod_};
                {
                    // The shared rule draws through the engine's global source. The inner block
                    // ends this redirection right after the call; the draws for bomb and lock
                    // below go to the model's stream directly.
                    DrawsScope scope(m.draws_);
                    draw.kind = classic::RefillKind(r0, wants);
                }
                // Bomb and lock are drawn only for kinds 1 to 6. A scripted refill brings its own
                // values and skips these draws.
                if (draw.kind >= 1 && draw.kind <= 6) {
                    const classic::RefillPiece made = classic::DrawRefillPiece(
                        m.level_.bomb, m.level_.lock, [this] { return m.draws_.next(); },
                        [](bool) { return true; });
                    draw.lock = made.lock;
                    draw.bombCount = made.bombCount;
                }
            }
            kind = draw.kind;
            type = kind;
            // A kind outside 1 to 6 makes no piece. The cell's record is left untouched, and
            // nothing is added to the refill counts.
            if (kind < 1 || kind > 6) return;
        }
        const int p = newPiece(type, sx, sy);
        // Slot 0 counts keys, slots 1 to 6 count the fruit kinds.
        m.refillCounts_[static_cast<size_t>(kind == 9 ? 0 : kind)] += 1;
        auto& q = piece(p);
        // Not yet faded in, so dropFruitDown gives the piece the longer action that also covers
        // the fade.
        q.faded = false;
        if (kind != 9) {
            q.lock = draw.lock;
            q.bomb = draw.bombCount >= 0;
            // A bombCount of 0 or more makes the piece a bomb, and the count goes to the cell it
            // falls into, not to the piece.
            if (q.bomb) m.board_.m_nBombCount[static_cast<size_t>(i)] = draw.bombCount;
        }
        // State, record and kind are all set before the drop, so the cell no longer looks like a
        // hole in the next gravity tick.
        cell(i).state = 1;
        m.pieceAt_[static_cast<size_t>(i)] = p;
        cell(i).kind = kind;
        dropFruitDown(p, i);
    }

    void dropFruitDown(int p, int i) {
        if (p < 0 || i < 0 || i >= kCells) return;
        auto& q = piece(p);
        float x = 0, y = 0;
        // Read before the fall's fields are overwritten: a piece that falls on through several
        // cells starts each leg from where it is in the air.
        position(p, x, y);
        if (q.motion == 1) {
            // The fall in progress stops where it is; a fade that had not finished stays unfinished.
            if (q.fadeFall && now() - q.moveFrame >= framesFor(classic::kRefillFadeIn)) q.faded = true;
            // Only the last leg may land. Without this, the event of the earlier leg would run the
            // line check while the piece is still on its way.
            stopEvents(p, Ev::FallEnd, Ev::FallEnd);
        }
        q.tag = i;
        q.motion = 1;
        q.moveFrame = now();
        q.fromX = x;
        q.fromY = y;
        q.toX = static_cast<float>(m.cellX_[static_cast<size_t>(i)]);
        q.toY = static_cast<float>(m.cellY_[static_cast<size_t>(i)]);
        q.fadeFall = !q.faded;
        const float inner = classic::kFallTime + classic::kFallSettle;
        addEvent(Ev::FallEnd, p, false,
                 framesFor(q.fadeFall ? std::max(inner, classic::kRefillFadeIn) : inner));
    }

    // The landing: the piece takes its goal's place and its line is tested from the cell it landed
    // in. Pieces that land one after another are tested one after another.
    void moveOverSetBlank(int p) {
        auto& q = piece(p);
        q.motion = 0;
        q.faded = true;
        q.x = q.toX;
        q.y = q.toY;
        pieceAction(p, now() + framesFor(classic::kLandingSquash + classic::kLandingSquash));  // the squash
        // Copied out of the reference, because the cut may add a new piece and move the vector.
        const int tag = q.tag;
        int across[kCols], down[kRows];
        const int r = checkTheLine(tag, across, down);
        if (r >= 1) {
            // The combo rises before the cut, so the cut already works with the new value.
            // Clearing m_bBoardSettled lets gravity start again.
            m.board_.m_nCombo += 1;
            lineFruitBow(r, tag, across, down);
            m.board_.m_bBoardSettled = 0;
        }
    }

    void checkBlankBow();

    void setStartDrop();

    // ---- the reshuffle --------------------------------------------------------------------------------
    void switchCheckBlank();
    void switchRemoveItself(int p);
    void switchOverFly();

    // ---- the finger and the swap ------------------------------------------------------------------------
    void touchBegan(float x, float y) {
        // Either selected piece still in motion refuses a new touch, since the selection it would
        // overwrite belongs to the running swap.
        const bool pairSwapping = m.board_.m_nSelectFirst != -1 && m.board_.m_nSelectSecond != -1 &&
                                  (swapping(spriteInCell(m.board_.m_nSelectFirst)) ||
                                   swapping(spriteInCell(m.board_.m_nSelectSecond)));
        // A refused touch is dropped, not remembered: later moves of the finger are ignored until
        // another touch begins on a board that accepts it.
        if (m.board_.m_bBoardSettled == 0 || pairSwapping || m.reshuffling_ || m.board_.m_nMoves < 1) {
            m.touchActive_ = false;
            return;
        }
        m.board_.m_nSelectFirst = m.board_.m_nSelectSecond = -1;
        m.touchActive_ = true;
        m.touchX_ = x;
        m.touchY_ = y;
        m.board_.m_nCombo = 0;
        // Cleared for each accepted touch, so that a value of 1 seen later by play() comes from
        // this swap and not from an earlier one.
        m.board_.m_bSwapDone = 0;
        m.board_.m_nLastMatchKind = 0;
    }
    void touchMoved(float x, float y) {
        if (!m.touchActive_) return;
        m.touchX_ = x;
        m.touchY_ = y;
    }
    void touchEnded() {
        m.touchActive_ = false;
        m.board_.m_nLastTouchTag = -1;
        m.board_.m_nCutCount = 0;
        m.tipWaiting_ = false;
        if (m.board_.m_nMoves < 1) m.touchOff_ = true;
        // Lifting the finger leads to the end-of-move steps after a delay, whether or not a swap
        // was made.
        schedule(Tm::SetStartDrop, classic::kEndOfMoveDelay, false);
    }

    // Both cells must be selected, but one of the two pieces in motion is enough.
    bool swapRunning() const {
        if (m.board_.m_nSelectFirst < 0 || m.board_.m_nSelectFirst >= kCells ||
            m.board_.m_nSelectSecond < 0 || m.board_.m_nSelectSecond >= kCells)
            return false;
        return swapping(m.pieceAt_[static_cast<size_t>(m.board_.m_nSelectFirst)]) ||
               swapping(m.pieceAt_[static_cast<size_t>(m.board_.m_nSelectSecond)]);
    }

    // Check_Fruit_Cut: the hit test under the finger, or under the knife.
    void checkFruitCut();
    void addCutedTag(int c);
    void switchFruitTag(int a, int b);

    // FruitMoveCheck and FruitMoveOver: the swap's decision and a refused swap's way back.
    void fruitMoveCheck(int p);
    void fruitMoveOver(int p);

    // ---- Blast Time -------------------------------------------------------------------------------------
    void levelCompleteNext() {
        // Three ways into the end of the level. With no moves left there is no bonus, with 1 to 3
        // it starts after the short delay, and with 4 or more gravity is re-timed first.
        if (m.board_.m_nMoves < 1) {
            schedule(Tm::LevelShowOver, classic::kLevelShowNoBonus, true);
            return;
        }
        if (m.board_.m_nMoves < 4) {
            schedule(Tm::BlastTimeBow, classic::kBonusShortDelay, false);
            return;
        }
        // The gravity timer is already running, so this changes its interval and does not add a
        // second one.
        schedule(Tm::Gravity, classic::kBonusGravityInterval, true);
        schedule(Tm::BlastTimeBow, classic::kBonusStartDelay, false);
    }
    void blastTimeBow() {
        // The first check runs at once; the repeating timer brings the later ones.
        blastTimeCheck();
        schedule(Tm::BlastTimeCheck, classic::kBonusCheckInterval, true);
    }
    int getFlyDotNum() {
        // Looks for a cell whose piece has neither a stripe nor a band. The caller treats a
        // negative answer as no such cell.
        return classic::PickFlyDot(
            m.board_.m_cell, [this] { return m.draws_.next(); },
            [this](int c) {
                const int p = spriteInCell(c);
                return p >= 0 && !(piece(p).marks & (kMarkAcross | kMarkDown)) && !piece(p).band;
            });
    }
    // Each check does the first of three things that applies: fire the specials on the board, turn
    // leftover moves into fairies, or finish. New stripes therefore go off in a later check,
    // before more moves are spent.
    void blastTimeCheck() {
        if (blastTimeCheckBow() > 0) return;
        if (m.board_.m_nMoves > 0) {
            const int n = classic::BonusFairies(m.board_.m_nMoves);
            // The moves are spent before the fairies look for a cell, so the bonus comes to an end
            // even when none is found.
            m.board_.m_nMoves -= n;
            for (int j = 0; j < n; ++j) {
                const int c = getFlyDotNum();
                if (c < 0) continue;
                const int p = spriteInCell(c);
                if (p < 0) continue;
                const int base = classic::BonusFairyBase(j, [this] { return m.draws_.next(); });
                float x = 0, y = 0;
                position(p, x, y);
                const int a = newActor(0, 0);
                addEvent(Ev::FairyArrive, a, true, framesFor(classic::FairyFlightTime(x, y)), base + c);
            }
            return;
        }
        unschedule(Tm::BlastTimeCheck);
        schedule(Tm::LevelShowOver, classic::kLevelShowInterval, true);
    }
    int blastTimeCheckBow() {
        // Rainbows and thunder fruit go one at a time, and the return value of 1 makes the caller
        // wait for the next check.
        const int first = classic::FirstBonusSpecial(m.board_.m_cell, [this](int c) {
            const int p = spriteInCell(c);
            return p >= 0 && (piece(p).marks & kMarkThunder);
        });
        if (first >= 0) {
            // In the bonus a rainbow has no partner, so a draw picks one of the kinds 1 to 4.
            if (cell(first).kind == 7)
                cutAllSameType(first, static_cast<int>(m.draws_.next() % 4) + 1, -1);
            else
                fruitCutedBow(spriteInCell(first));
            return 1;
        }
        // Stripes go off together. They are collected first because cutting one changes the
        // records this loop reads.
        std::vector<int> striped;
        for (int c = 0; c < kCells; ++c) {
            const int p = spriteInCell(c);
            if (p >= 0 && (piece(p).marks & (kMarkAcross | kMarkDown))) striped.push_back(p);
        }
        for (int p : striped) fruitCutedBow(p);
        return static_cast<int>(striped.size());
    }
    void hightLightFlyDot(int tag) {
        if (tag < 600) return;
        const bool vertical = tag >= 650;
        const int c = vertical ? tag - 650 : tag - 600;
        const int p = spriteInCell(c);
        if (p < 0) return;
        piece(p).lock = false;
        piece(p).marks |= vertical ? kMarkDown : kMarkAcross;
    }
    void levelShowOver() {
        // This timer was made after the bar's, so the bar's tick of this frame belongs to the past
        // and is included.
        runBar(true);
        bool ready = m.starLevel_ == 3;
        if (!ready) {
            const float head = m.barX_;
            // The offset is 384 where barTick uses 356, so the bar counts as arrived up to 28
            // pixels before the place it is heading for.
            const int target = static_cast<int>((m.starX_[2] - 384.f) +
                                                static_cast<float>(m.board_.m_nScore) * m.scoreScale_);
            ready = head > m.starX_[2] || head >= static_cast<float>(target);
        }
        if (!ready) return;
        unschedule(Tm::LevelShowOver);
        m.bonusOver_ = true;
    }

    // ---- the frame loop -------------------------------------------------------------------------------
    bool gravityActs() const {
        if ((m.board_.m_bSpecialCheck == 1 || m.board_.m_bBoardSettled == 1) && m.board_.m_bLevelDone == 0)
            return m.board_.m_nCombo > 2;
        return m.knife_ < 0;
    }
    // Lets the clock jump over ticks that would do nothing. Their count is not lost: normalise
    // moves the base along when the timer is next looked at.
    bool timerActs(const M::Timer& t) const {
        switch (t.key) {
            case Tm::HitTest:
                return m.knife_ >= 0 || m.touchActive_;
            case Tm::Gravity:
                return gravityActs();
            case Tm::Bar:
                return false;  // run lazily before the score changes
            case Tm::ReshuffleCheck:
                // The same question the stuck check asks before it works, so an idle check costs
                // no frame.
                return !classic::StuckCheckWaits(m.board_, m.touchActive_, m.knife_ >= 0);
            default:
                return true;
        }
    }
    // The earliest frame after now with something to do, or kForever. Events and inputs give their
    // frame directly; timers count only when their tick would act.
    int32_t nextFrame() {
        int32_t best = kForever;
        for (const auto& e : m.events_) best = std::min(best, e.frame);
        for (const auto& in : m.inputs_) best = std::min(best, in.frame);
        for (auto& t : m.timers_) {
            if (t.removed || !timerActs(t)) continue;
            int32_t f = fireFrame(t);
            // Finds the next tick of a repeating timer whose own fire frame has passed: base 10,
            // period 6 and now 20 give 10 + (10 / 6 + 1) * 6 = 22.
            if (t.repeat && f <= now()) {
                const int32_t p = t.frames;
                f = t.base + ((now() - t.base) / p + 1) * p;
            }
            // An overdue one-shot timer, for example one whose interval was shortened, fires in
            // the next frame and not in one already run.
            best = std::min(best, std::max(f, now() + 1));
        }
        return best;
    }

    void fireTimer(M::Timer& t) {
        switch (t.key) {
            case Tm::HitTest:
                checkFruitCut();
                break;
            case Tm::Gravity:
                checkBlankData();
                break;
            case Tm::Bar:
                runBar(true);
                break;
            case Tm::ReshuffleCheck:
                switchCheckBlank();
                break;
            case Tm::SetStartDrop:
                setStartDrop();
                break;
            // Two keys lead to the same test. Since schedule finds timers by key, a test waiting
            // after a key's flight and one waiting after a move keep separate delays.
            case Tm::CheckTargetOver:
            case Tm::CheckTargetOverAfterKey:
                checkTargetOver();
                break;
            case Tm::RecheckTargetOver:
                recheckTargetOver();
                break;
            case Tm::LightBowType:
                lightBowType();
                break;
            case Tm::CheckBlankBow:
                checkBlankBow();
                break;
            case Tm::SwitchOverFly:
                switchOverFly();
                break;
            case Tm::LevelCompleteNext:
                levelCompleteNext();
                break;
            case Tm::BlastTimeBow:
                blastTimeBow();
                break;
            case Tm::BlastTimeCheck:
                blastTimeCheck();
                break;
            case Tm::LevelShowOver:
                levelShowOver();
                break;
        }
    }

    void handle(const M::Event& e) {
        switch (e.type) {
            case Ev::FallEnd:
                moveOverSetBlank(e.owner);
                break;
            case Ev::SwapMid:
                fruitMoveCheck(e.owner);
                break;
            case Ev::SwapBack:
                // Both pieces of a swap have this event, but only the first one's (argument 0)
                // runs the way back for the pair. The second one's just ends its motion.
                if (e.arg == 0)
                    fruitMoveOver(e.owner);
                else
                    piece(e.owner).motion = 0;
                break;
            case Ev::BlastCut:
                fruitCutedBow(e.owner);
                break;
            case Ev::LightArrive:
                flyToSameType(e.owner);
                break;
            case Ev::FlightEnd:
                targetUpdate(e.arg, false);
                break;
            case Ev::KeyFlightEnd:
                // Ground stays shown until its flight arrives; a key's flight carries -1 and skips
                // this.
                if (e.arg >= 0 && e.arg < kCells) m.groundShown_[static_cast<size_t>(e.arg)] = false;
                targetUpdate(0, true);
                break;
            case Ev::KnifeEnd:
                knifeRemoveItself(e.owner);
                break;
            case Ev::ImpulseEnd:
                // Gives gravity its reason to scan again after a blast.
                m.board_.m_bBoardSettled = 0;
                break;
            case Ev::GatherEnd:
                switchRemoveItself(e.owner);
                break;
            case Ev::FairyArrive:
                hightLightFlyDot(e.arg);
                break;
        }
    }

    // Stricter than m_bBoardSettled alone: no knife, no special at work and no hole. It does not
    // look at pieces in motion, which quiet() tests separately.
    bool settledNow() const {
        if (m.board_.m_bBoardSettled == 0 || m.knife_ >= 0 || m.board_.m_bSpecialCheck != 0) return false;
        for (const auto& c : m.board_.m_cell)
            if (c.state == 0) return false;
        return true;
    }

    void runFrame(int32_t f) {
        m.frame_ = static_cast<uint64_t>(f);
        // Input first, as the director dispatches it.
        m.phase_ = M::Phase::Input;
        // The index stays where it is after an erase, because the next input has moved into its
        // place. Inputs for later frames are kept.
        for (size_t i = 0; i < m.inputs_.size();) {
            if (m.inputs_[i].frame != f) {
                ++i;
                continue;
            }
            const M::Input in = m.inputs_[i];
            // Taken out before it is handled, so the input cannot be seen again.
            m.inputs_.erase(m.inputs_.begin() + static_cast<long>(i));
            if (in.type == 0)
                touchBegan(in.x, in.y);
            else if (in.type == 1)
                touchMoved(in.x, in.y);
            else
                touchEnded();
        }
        // Then every action, node by node in the order the nodes got their actions.
        m.phase_ = M::Phase::Actions;
        for (;;) {
            // Picks the due event with the lowest node place, then the lowest seq. The list is
            // searched anew after each one, because a handler may cancel events that were due in
            // this same frame.
            size_t pick = m.events_.size();
            for (size_t i = 0; i < m.events_.size(); ++i) {
                const auto& e = m.events_[i];
                if (e.frame != f) continue;
                if (pick == m.events_.size() || e.entry < m.events_[pick].entry ||
                    (e.entry == m.events_[pick].entry && e.seq < m.events_[pick].seq))
                    pick = i;
            }
            if (pick == m.events_.size()) break;
            const M::Event e = m.events_[pick];
            m.events_.erase(m.events_.begin() + static_cast<long>(pick));
            // position() compares against this to tell which falling pieces have already been
            // stepped in this frame.
            m.processingEntry_ = e.entry;
            handle(e);
        }
        m.processingEntry_ = -1;
        // Then the board's timers in the order they were made.
        m.phase_ = M::Phase::Timers;
        // Timers made by a callback in this loop have a higher seq and wait for the next frame.
        // The loop uses indices because such additions can move the vector.
        const uint32_t lastSeq = m.timerSeq_;
        for (size_t i = 0; i < m.timers_.size(); ++i) {
            M::Timer& t = m.timers_[i];
            if (t.removed || t.seq > lastSeq || t.base >= f) continue;
            normalise(t);
            // Reached after normalise, so a repeating timer whose earlier ticks were skipped is
            // measured from its latest one.
            if (f < fireFrame(t)) continue;
            m.currentTimerSeq_ = t.seq;
            // The timer is restarted or marked as spent before its callback runs. A callback that
            // schedules its own key, as the out-of-moves test does, then gets a new timer instead
            // of changing the spent one.
            if (t.repeat)
                t.base = f;
            else
                t.removed = true;
            const M::Tm key = t.key;
            // A copy goes to the callback, since adding a timer there can leave the reference t
            // dangling.
            M::Timer copy = t;
            copy.key = key;
            fireTimer(copy);
        }
        m.currentTimerSeq_ = 0;
        m.timers_.erase(
            std::remove_if(m.timers_.begin(), m.timers_.end(), [](const M::Timer& t) { return t.removed; }),
            m.timers_.end());
        // The player counts the frames the board stays settled.
        const bool settled = settledNow();
        // Only the change from unsettled to settled sets the start, so settledSince_ marks the
        // first frame of an unbroken rest.
        if (settled && !m.settledNow_) m.settledSince_ = f;
        m.settledNow_ = settled;
    }

    // Frames up to `until` (inclusive) with nothing due need no visit.
    bool step(int32_t until) {
        // Runs one due frame and answers true, or moves the clock to `until` and answers false.
        // The clock is not set back when `until` already lies in the past.
        const int32_t f = nextFrame();
        if (f > until) {
            m.frame_ = static_cast<uint64_t>(std::max<int32_t>(now(), until));
            return false;
        }
        runFrame(f);
        return true;
    }

    // Pieces that left the board and have nothing pending are forgotten, so copies stay small.
    void compact() {
        // Events hold indices of pieces and actors. Renumbering is therefore allowed only when
        // none are pending.
        if (!m.events_.empty()) return;
        size_t dead = 0;
        for (const auto& q : m.pieces_) dead += q.inMap ? 0 : 1;
        // Waits until 48 pieces are dead, so that the copying is not repeated after each move.
        if (dead < 48) return;
        std::vector<int> remap(m.pieces_.size(), -1);
        std::vector<M::Piece> kept;
        kept.reserve(m.pieces_.size() - dead);
        for (size_t i = 0; i < m.pieces_.size(); ++i)
            if (m.pieces_[i].inMap) {
                remap[i] = static_cast<int>(kept.size());
                kept.push_back(m.pieces_[i]);
            }
        m.pieces_ = std::move(kept);
        // Cell records are turned into the new indices. A record that still named a dead piece
        // becomes -1.
        for (int& c : m.pieceAt_)
            if (c >= 0) c = remap[static_cast<size_t>(c)];
        m.actors_.clear();
        // The knife is an index into the actors that were just cleared.
        m.knife_ = -1;
    }
};

// The model's pieces as the node-free steps see them: a piece is its record, what it carries
// are its marks, and an effect is an event or a timer of the model's timeline.
struct ModelView {
    using Piece = int;
    using Ev = BoardModel::Ev;
    ModelSim& s;
    BoardModel& m;
    // Set by crackIce and read by iceFlies and breakIce, so it means something only within one
    // cut. A cut started from inside another has a view, and so a value, of its own.
    int iceLayers = 0;  // the ice of the cut in progress

    ModelView(ModelSim& sim, BoardModel& model) : s(sim), m(model) {}

    static Piece none() { return -1; }
    static bool valid(Piece p) { return p >= 0; }
    Piece pieceIn(int c) const { return s.spriteInCell(c); }
    int cellOf(Piece p) { return s.piece(p).tag; }
    engine::Vec2 positionOf(Piece p) {
        engine::Vec2 at;
        s.position(p, at.x, at.y);
        return at;
    }
    bool standsFor(Piece p, int c) const { return m.pieceAt_[static_cast<size_t>(c)] == p; }
    // Empty bodies such as this one stand for steps that change no record of the model.
    static void cutStarts(Piece) {}
    // True means that the piece had a lock and that it is now broken; a second call on the same
    // piece answers false.
    bool cutLock(Piece p, engine::Vec2) {
        if (!s.piece(p).lock) return false;
        s.piece(p).lock = false;
        return true;
    }
    bool inMap(Piece p) { return s.piece(p).inMap; }
    int typeOf(Piece p) { return s.piece(p).type; }
    void endSwapOf(Piece p) { s.endSwapOf(p); }
    bool hasBomb(Piece p) { return s.piece(p).bomb; }
    static void cutEffects(Piece, engine::Vec2, int, bool) {}
    // Place and value are not needed. What counts is the moment: the bar has to catch up before
    // the score changes.
    void scoring(engine::Vec2, int) { s.beforeScore(); }
    // Must come before iceFlies or breakIce in the same cut, since both write iceLayers - 1. A
    // cell with 2 layers is left with 1.
    bool crackIce(int c, engine::Vec2) {
        iceLayers = m.ice_[static_cast<size_t>(c)];
        return iceLayers > 0;
    }
    // ---- the hit test and the swap --------------------------------------------------------------
    bool knifeFlies() const { return m.knife_ >= 0; }
    // This returns time, not a size: the seconds since the launch, read from the summed table and
    // held at its last entry.
    float knifeGrown() {
        // The frame times the knife has seen since its launch, summed as its flight sums them.
        const auto& k = m.actors_[static_cast<size_t>(m.knife_)];
        const int32_t steps = std::clamp<int32_t>(s.now() - k.startFrame, 0, 4095);
        return sums().s[static_cast<size_t>(steps)];
    }
    // Puts the finger on the spot where the knife was launched, so the hit test looks there. The
    // stored place of the knife does not change during its flight.
    void touchAtKnife() {
        const auto& k = m.actors_[static_cast<size_t>(m.knife_)];
        m.touchActive_ = true;
        m.touchX_ = k.x;
        m.touchY_ = k.y;
    }
    bool touchPoint(engine::Vec2& touch) const {
        touch = {m.touchX_, m.touchY_};
        return m.touchActive_;
    }
    // Visits the pieces in index order until f answers false. The size is read again on each
    // round, so f may add pieces.
    template <class F>
    void eachInMap(F f) {
        for (int p = 0; p < static_cast<int>(m.pieces_.size()); ++p)
            if (m.pieces_[static_cast<size_t>(p)].inMap && !f(p)) return;
    }
    bool swapping(Piece p) const { return s.swapping(p); }
    bool swapRunning() const { return s.swapRunning(); }
    static void picked(Piece) {}
    Piece recordOf(int c) const { return m.pieceAt_[static_cast<size_t>(c)]; }
    static void swapRings(int, int) {}
    // Only the cell records change places. The pieces' own tags are set separately through
    // setCell.
    void recordsSwapped(int a, int b) {
        std::swap(m.pieceAt_[static_cast<size_t>(a)], m.pieceAt_[static_cast<size_t>(b)]);
    }
    void setCell(Piece p, int c) { s.piece(p).tag = c; }
    // Starts the visible swap. The decision falls after one leg and the way back ends after two,
    // and SwapMid is given to the first piece alone, so the swap is decided once.
    void swapStarts(Piece first, Piece second, int, int) {
        for (int p : {first, second}) {
            // Motion 2 keeps gravity and new touches off the pair until the swap is settled,
            // refused or cut short.
            s.piece(p).motion = 2;
            s.piece(p).moveFrame = s.now();
        }
        s.addEvent(Ev::SwapMid, first, false, framesFor(classic::kSwapLeg));
        s.addEvent(Ev::SwapBack, first, false, framesFor(classic::kSwapLeg + classic::kSwapLeg));
        s.pieceAction(second, s.now() + framesFor(classic::kSwapLeg + classic::kSwapLeg));
        s.addEvent(Ev::SwapBack, second, false, framesFor(classic::kSwapLeg + classic::kSwapLeg), 1);
    }

    // ---- the swap's decision and its way back ---------------------------------------------------
    int across[2][kCols];  // the line lists of the swap's two scans, written by each scan
    int down[2][kRows];
    void settleAt(Piece p, int c) { s.settleAt(p, c); }
    void keyDown(int c) { s.theKeyIsDown(c); }
    static void moveSpent() {}
    // The tag is a bit position: tag 2 clears the bit with value 4. addStripe sets bits the same
    // way.
    void unmark(Piece p, int tag) { s.piece(p).marks &= static_cast<uint8_t>(~(1u << tag)); }
    // Changes a stripe to the other direction. A piece without this stripe is left as it is.
    void turnStripe(Piece p, int tag) {
        const auto bit = static_cast<uint8_t>(1u << tag);
        uint8_t& marks = s.piece(p).marks;
        if (marks & bit)
            marks = static_cast<uint8_t>((marks & ~bit) | (bit == kMarkAcross ? kMarkDown : kMarkAcross));
    }
    void swapBack(Piece p) {
        if (p >= 0) s.piece(p).motion = 0;
    }
    void pointRecord(int c, Piece p) { m.pieceAt_[static_cast<size_t>(c)] = p; }
    // Restores the piece only. The cell's record is put right by pointRecord, and both are needed,
    // since spriteInCell wants them to agree.
    void backHome(Piece p, int c) {
        auto& q = s.piece(p);
        q.tag = c;
        q.motion = 0;
        q.x = static_cast<float>(m.cellX_[static_cast<size_t>(c)]);
        q.y = static_cast<float>(m.cellY_[static_cast<size_t>(c)]);
    }
    int (&lineAcross(int set))[kCols] { return across[set == 2 ? 1 : 0]; }
    int (&lineDown(int set))[kRows] { return down[set == 2 ? 1 : 0]; }

    // ---- the rainbow's end, the board's line check, the end of move ---------------------------
    bool lit(Piece p) { return (s.piece(p).marks & kMarkLight) != 0; }
    void unlight(Piece p) { s.piece(p).marks &= static_cast<uint8_t>(~kMarkLight); }
    void lightGone(int c) {
        // A plain light still on its way to this cell is taken away.
        for (size_t i = 0; i < m.events_.size();) {
            const auto& e = m.events_[i];
            // Only lights with base 1100 are taken away; those with another base still arrive.
            if (e.actor && e.type == Ev::LightArrive && m.actors_[static_cast<size_t>(e.owner)].cell == c &&
                m.actors_[static_cast<size_t>(e.owner)].base == 1100)
                m.events_.erase(m.events_.begin() + static_cast<long>(i));
            else
                ++i;
        }
    }
    static void praise(int) {}
    void uncoverGround() { s.judgeBigFlyBow(); }
    bool bombsCount() const { return m.level_.bomb > 0; }
    void bombExplodes(int c) { s.bombFruitBow(c); }
    static void bombShows(int, int) {}
    // Clears the knife only if it is the one that ended, so the end of an earlier knife does not
    // remove a later one.
    void knifeGone(int knife) {
        if (m.knife_ == knife) m.knife_ = -1;
    }
    void touchLifts() { m.touchActive_ = false; }
    void checkTargetsAfter(float seconds) { s.schedule(BoardModel::Tm::CheckTargetOver, seconds, false); }

    // ---- the reshuffle --------------------------------------------------------------------------
    bool touching() const { return m.touchActive_; }
    void stopStuckCheck() { s.unschedule(BoardModel::Tm::ReshuffleCheck); }
    // If stopStuckCheck has marked the old timer, schedule does not find it and makes a new one
    // with a fresh count; if not, the running timer only gets the new interval.
    void stuckCheckAfter(float seconds) { s.schedule(BoardModel::Tm::ReshuffleCheck, seconds, true); }
    void reshuffleShows() {
        m.reshuffling_ = true;
        m.reshuffles_ += 1;
    }
    void reshuffleHides() { m.reshuffling_ = false; }
    // Each gathered piece has its own event, and its fresh fruit is made when that event is
    // handled.
    void gather(Piece p) { s.addEvent(Ev::GatherEnd, p, false, framesFor(classic::kGatherTime)); }
    void returnAfter(float seconds) { s.schedule(BoardModel::Tm::SwitchOverFly, seconds, false); }
    void removePiece(Piece p) { s.removePiece(p); }
    std::span<const int, 6> levelKinds() const { return m.kinds_; }
    // A script entry wins but passes through PlainFruitKind; without one the kind is drawn from
    // the level's list.
    int freshKind() {
        int kind = 0;
        if (m.draws_.scriptedReshuffle(kind)) return classic::PlainFruitKind(kind);
        return classic::DrawReshuffleKind(m.kinds_, [this] { return m.draws_.next(); });
    }
    // Makes the replacement and points the cell at it. The old piece is not removed here; that is
    // a step of its own.
    Piece freshPiece(int c, int kind, engine::Vec2) {
        // The gathered piece's record never moved: the fresh one stands where the gather ends.
        const int fresh = s.newPiece(kind, classic::kGatherX, classic::kGatherY);
        s.piece(fresh).tag = c;
        m.pieceAt_[static_cast<size_t>(c)] = fresh;
        return fresh;
    }
    // The piece is put on its cell at once and only its time is used up, so a position asked for
    // during the return is already the final one.
    void sendHome(Piece p, int c) {
        s.piece(p).x = static_cast<float>(m.cellX_[static_cast<size_t>(c)]);
        s.piece(p).y = static_cast<float>(m.cellY_[static_cast<size_t>(c)]);
        s.pieceAction(p, s.now() + framesFor(classic::kReshuffleReturn));
    }
    void linesAfter(float seconds) { s.schedule(BoardModel::Tm::CheckBlankBow, seconds, false); }

    std::uint8_t markers(Piece p) {
        return static_cast<std::uint8_t>(s.piece(p).marks & (kMarkAcross | kMarkDown | kMarkThunder));
    }
    void fireStripe(engine::Vec2 at, int c, int direction) { s.crossFruitBow(at.x, at.y, c, direction); }
    void cutAllSameType(int c, int kind, int marker) { s.cutAllSameType(c, kind, marker); }
    // The model keeps one knife at a time, and gravity waits while it is set. KnifeEnd, after
    // growth and linger, is what releases it.
    bool launchKnife(Piece, engine::Vec2 at) {
        const int k = s.newActor(at.x, at.y);
        m.knife_ = k;
        s.addEvent(Ev::KnifeEnd, k, true, framesFor(classic::kKnifeGrow + classic::kKnifeLinger));
        return true;
    }
    void fruitFlies(Piece p, int target) {
        // The tag is cleared after the call, because fruitFlyToTarget reads the cell from it.
        s.fruitFlyToTarget(p, target);
        s.piece(p).tag = -1;
    }
    void iceFlies(int c, engine::Vec2, int target) {
        s.flight(target, false);  // the ice, or a copy of its top layer
        m.ice_[static_cast<size_t>(c)] = iceLayers - 1;
    }
    void cellFreed(int c) { m.pieceAt_[static_cast<size_t>(c)] = -1; }
    void cutApart(Piece p, engine::Vec2, int) { s.removePiece(p); }
    void breakIce(int c) { m.ice_[static_cast<size_t>(c)] = iceLayers - 1; }
    void hitWood(int c) { s.setObscaleBow(c); }
    void eraseFromMap(Piece p) { s.eraseFromMap(p); }

    static void specialMade(Piece, engine::Vec2, int) {}
    void breakLock(Piece p) { s.piece(p).lock = false; }
    void dropIfInMap(Piece p) {
        if (s.piece(p).inMap) s.removePiece(p);
    }
    // The rainbow is a new piece, placed straight on its cell without a fall. Whatever stood there
    // before has to be dropped separately.
    Piece newRainbow(int c) {
        const int r = s.newPiece(7, static_cast<float>(m.cellX_[static_cast<size_t>(c)]),
                                 static_cast<float>(m.cellY_[static_cast<size_t>(c)]));
        s.piece(r).tag = c;
        // Busy without end, so the rainbow keeps the place it gets now in the action order, also
        // for later falls and cuts.
        s.pieceAction(r, kForever);  // it wobbles for ever
        m.pieceAt_[static_cast<size_t>(c)] = r;
        return r;
    }
    void addStripe(Piece p, int tag) { s.piece(p).marks |= static_cast<uint8_t>(1u << tag); }
    void addThunder(Piece p) {
        s.piece(p).marks |= kMarkThunder;
        s.pieceAction(p, kForever);
    }
};

// This and the methods below make a new view for each call. Its scratch values, the ice layers and
// the line lists, are therefore not shared between nested rule calls.
void ModelSim::fruitCutedBow(int p) {
    ModelView view{*this, m};
    classic::CutFruit(m.board_, view, p);
}

void ModelSim::lineFruitBow(int code, int c, int (&across)[kCols], int (&down)[kRows]) {
    ModelView view{*this, m};
    classic::LineFruitBow(m.board_, view, code, c, across, down);
}

// Reached from SwapMid, half-way through the swap, with the first piece of the pair.
void ModelSim::fruitMoveCheck(int p) {
    ModelView view{*this, m};
    classic::DecideSwap(m.board_, view, p);
}

// Reached from the first piece's SwapBack, after both legs.
void ModelSim::fruitMoveOver(int p) {
    ModelView view{*this, m};
    classic::SwapBack(m.board_, view, p);
}

void ModelSim::lightBowType() {
    ModelView view{*this, m};
    classic::CutLitFruit(m.board_, view);
}

void ModelSim::knifeRemoveItself(int knife) {
    ModelView view{*this, m};
    classic::KnifeLands(m.board_, view, knife);
}

// Runs after a reshuffle, once the fruit has had time to return, to look for lines the new board
// already contains.
void ModelSim::checkBlankBow() {
    ModelView view{*this, m};
    classic::CheckAllLines(m.board_, view);
}

void ModelSim::switchCheckBlank() {
    ModelView view{*this, m};
    classic::ReshuffleIfStuck(m.board_, view);
}

void ModelSim::switchRemoveItself(int p) {
    ModelView view{*this, m};
    classic::FreshFruitFor(m.board_, view, p);
}

void ModelSim::switchOverFly() {
    ModelView view{*this, m};
    classic::SendReshuffledHome(m.board_, view);
}

// Shared by several causes: the lifted finger, the end of a blast and the pause after a combo.
// They use one timer key, so a cause that comes while it waits changes the delay but does not add
// a second run.
void ModelSim::setStartDrop() {
    ModelView view{*this, m};
    classic::EndOfMove(m.board_, view);
}

void ModelSim::checkFruitCut() {
    ModelView view{*this, m};
    classic::HitTest(m.board_, view);
}

void ModelSim::addCutedTag(int c) {
    ModelView view{*this, m};
    classic::SwapWithPicked(m.board_, view, c);
}

void ModelSim::switchFruitTag(int a, int b) {
    ModelView view{*this, m};
    classic::StartSwap(m.board_, view, a, b);
}

void ModelSim::creatSpecialFruit(int type, int c) {
    ModelView view{*this, m};
    classic::CreateSpecial(m.board_, view, type, c);
}

// ---------------------------------------------------------------------------------------
// BoardModel

namespace {

// Makes the four repeating timers. Their order here is their order within a frame: the hit test
// comes before gravity, then the bar, then the stuck check.
void placeTimers(BoardModel& m, std::vector<BoardModel::Timer>& timers, uint32_t& seq, int32_t startBase,
                 int32_t reshuffleBase) {
    auto add = [&](BoardModel::Tm key, float interval, int32_t base) {
        BoardModel::Timer t;
        t.key = key;
        t.repeat = true;
        t.interval = interval;
        t.frames = framesFor(interval);
        // The base is the last frame not counted: with base -1 a timer of 3 frames first fires in
        // frame 2.
        t.base = base;
        t.seq = ++seq;
        timers.push_back(t);
    };
    (void)m;
    add(BoardModel::Tm::HitTest, classic::kHitTestInterval, startBase);
    add(BoardModel::Tm::Gravity, classic::kGravityInterval, startBase);
    add(BoardModel::Tm::Bar, classic::kScoreBarInterval, startBase);
    add(BoardModel::Tm::ReshuffleCheck, classic::kStuckCheckInterval, reshuffleBase);
}

// Chosen by how many integers the target list has: one pair (2) gives 4, two pairs (4) give 3,
// three pairs (6) give 4 and four pairs (8) give 3.
int targetDrawMod(size_t integers) {
    return (integers < 4 || integers == 6 || integers == 7) ? 4 : 3;
}

// Works out the bar's left end (62), the pixels for a point and the places of the stars. With
// scores 1000, 2000 and 3560 the scale is 0.1 and the stars stand at about 162, 262 and 418.
void setUpBar(BoardModel& m, const std::vector<int>& scores, float& barX, float& scale,
              std::array<float, 3>& stars) {
    (void)m;
    barX = 240.f - 356.f / 2.f;
    const bool thresholds = scores.size() >= 3 && scores[2] > 0;
    // Without three scores, or with a top score of 0, the scale is 0 and all stars stand at the
    // end; the bar then stays where it starts.
    scale = thresholds ? 356.f / static_cast<float>(scores[2]) : 0.f;
    stars[2] = barX + 356.f;
    for (int i = 0; i < 2; ++i)
        stars[static_cast<size_t>(i)] =
            thresholds ? barX + static_cast<float>(scores[static_cast<size_t>(i)]) * scale : stars[2];
}

}  // namespace

BoardModel BoardModel::start(const ClassicLevel& level, uint64_t seed) {
    BoardModel m;
    m.level_ = level;
    m.draws_ = ModelDraws(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull);
    ModelSim sim(m);
    for (int c = 0; c < kCells; ++c) {
        m.cellX_[static_cast<size_t>(c)] = m.board_.m_cell[static_cast<size_t>(c)].x = cellX(colOf(c));
        m.cellY_[static_cast<size_t>(c)] = m.board_.m_cell[static_cast<size_t>(c)].y = cellCentreY(rowOf(c));
    }
    // Targets come in pairs of kind and count, of which at most four are used. The list {3, 20,
    // 15, 2} gives two targets with 20 and 2 left. A single number above 100 is a score to reach
    // instead.
    m.targetDataCount_ = static_cast<int>(level.targets.size());
    m.targetCount_ = std::min(m.targetDataCount_ / 2, 4);
    m.scoreLevel_ = m.targetDataCount_ == 1 && level.targets[0] > 100;
    if (m.scoreLevel_) {
        m.targetLeft_[0] = level.targets[0];
        m.targetCount_ = 0;
    } else {
        for (int i = 0; i < m.targetCount_; ++i)
            m.targetLeft_[static_cast<size_t>(i)] = level.targets[static_cast<size_t>(2 * i + 1)];
    }
    m.drawMod_ = targetDrawMod(level.targets.size());
    m.board_.m_nMoves = level.moves;
    m.board_.m_vecTarget = level.targets;
    // The cells in the level file's order, each fruit drawing its bomb and lock as it is made.
    for (int c = 0; c < kCells; ++c) {
        if (!level.exists(c)) continue;
        const int code = level.code[static_cast<size_t>(c)];
        auto& cell = m.board_.m_cell[static_cast<size_t>(c)];
        cell.state = 1;
        cell.cube = level.cube[static_cast<size_t>(c)];
        // The last digit is the kind and the tens carry the specials: 23 is kind 3 with a stripe
        // down, 43 has both stripes. Remainders keep their sign in C++, so the wood code -2 gives
        // kind -2.
        cell.kind = code % 10;
        int type = 0;
        bool sprite = false;
        bool isBomb = false, lock = false;
        uint8_t marks = 0;
        if (code == 99) {
            type = 99;
            sprite = true;
        } else if (code < 0) {
            type = code;
            sprite = true;
            m.board_.m_bHasWood = 1;
        } else if (code >= 1 && code <= 98) {
            const int kind = code % 10;
            type = kind;
            sprite = true;
            // The order of draws within a cell is bomb, lock, bomb count, and a draw is made only
            // if the level uses that feature. Another order would give the same seed another
            // board.
            if (level.bomb >= 1) isBomb = m.draws_.next() % level.bomb == 0;
            // Collects the different kinds in the order they first appear. Zero marks a free slot,
            // and once all the slots are taken further kinds are not added.
            for (int& k : m.kinds_) {
                if (k == kind) break;
                if (k == 0) {
                    k = kind;
                    break;
                }
            }
            auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
            if (in(11, 19) || in(41, 49)) marks |= kMarkAcross;
            if (in(21, 29) || in(41, 49)) marks |= kMarkDown;
            if (in(31, 39)) marks |= kMarkThunder;
            if (level.lock > 0) lock = m.draws_.next() % level.lock == 0;
            if (isBomb)
                m.board_.m_nBombCount[static_cast<size_t>(c)] = static_cast<int>(m.draws_.next() % 6) + 15;
        }
        // Code 0 leaves an existing cell with state 1 but without a piece.
        if (!sprite) continue;
        const int p = sim.newPiece(type, static_cast<float>(m.cellX_[static_cast<size_t>(c)]),
                                   static_cast<float>(m.cellY_[static_cast<size_t>(c)]));
        auto& q = m.pieces_[static_cast<size_t>(p)];
        q.tag = c;
        q.marks = marks;
        q.lock = lock;
        q.bomb = isBomb;
        q.band = code == -2;
        m.pieceAt_[static_cast<size_t>(c)] = p;
    }
    // Ice, ground and portals go under the cells that show a piece.
    for (int c = 0; c < kCells; ++c) {
        // Cells without a piece keep no ice and no ground, whatever their cube says.
        if (m.pieceAt_[static_cast<size_t>(c)] < 0) continue;
        const int cube = m.board_.m_cell[static_cast<size_t>(c)].cube;
        m.ice_[static_cast<size_t>(c)] = iceLayers(cube);
        if (cube == 5 || cube == 6) {
            m.groundShown_[static_cast<size_t>(c)] = true;
            m.board_.m_bHasGround = 1;
        }
    }
    for (const auto& c : m.board_.m_cell) m.hasPortal_ = m.hasPortal_ || (c.state >= 0 && c.cube == 2);
    setUpBar(m, level.scores, m.barX_, m.scoreScale_, m.starX_);
    // Play starts in frame 0, from the end of the target popup's slide (an action's end, so
    // the board's timers count that frame already).
    m.frame_ = 0;
    placeTimers(m, m.timers_, m.timerSeq_, -1, -1);
    // The same anchor as the timer's base, so the bar's late ticks fall on the frames where its
    // timer would have fired.
    m.barAnchor_ = -1;
    m.barDoneUpTo_ = 0;
    const int tips = static_cast<int>(std::min<size_t>(3, level.tips.size()));
    // Three tips leave 2 to come. Zero or one tip leaves none, and the target test then does not
    // wait for a first score.
    m.tipsLeft_ = tips > 0 ? tips - 1 : 0;
    m.settledSince_ = 0;
    m.settledNow_ = true;
    return m;
}

// Rebuilds a resting board from a dump. Everything goes into a local model that is moved to `out`
// at the end, so a refused dump leaves `out` as it was. A missing field or a wrong type throws and
// ends in the handler below.
bool BoardModel::fromDump(const engine::DumpJson& j, const ClassicLevel& level, uint64_t frame,
                          uint64_t startFrame, int64_t reshuffleFrame, BoardModel& out, std::string& error) {
    try {
        BoardModel m;
        m.level_ = level;
        ModelSim sim(m);
        const auto& cells = j.at("m_cell");
        // Checked before the loop, which reads one record for each cell.
        if (!cells.is_array() || cells.size() != kCells) {
            error = "m_cell is not 56 records";
            return false;
        }
        for (int c = 0; c < kCells; ++c) {
            const auto& r = cells[static_cast<size_t>(c)];
            auto& cell = m.board_.m_cell[static_cast<size_t>(c)];
            cell.state = r.at("state").get<int>();
            cell.kind = r.at("kind").get<int>();
            cell.cube = r.at("cube").get<int>();
            m.cellX_[static_cast<size_t>(c)] = cell.x = r.at("x").get<int>();
            m.cellY_[static_cast<size_t>(c)] = cell.y = r.at("y").get<int>();
            m.ice_[static_cast<size_t>(c)] = r.at("ice").get<int>();
            m.groundShown_[static_cast<size_t>(c)] = r.at("ground").get<bool>();
            m.board_.m_nBombCount[static_cast<size_t>(c)] =
                j.at("m_nBombCount")[static_cast<size_t>(c)].get<int>();
        }
        for (const auto& e : j.at("m_mapFruit")) {
            const int tag = e.at("tag").get<int>();
            const int p =
                sim.newPiece(e.at("type").get<int>(), e.at("x").get<float>(), e.at("y").get<float>());
            auto& q = m.pieces_[static_cast<size_t>(p)];
            q.tag = tag;
            // Only a piece whose cell shows a sprite gets marks, lock and bomb and is entered in
            // pieceAt_. Others still go into the list with their type and place.
            if (tag >= 0 && tag < kCells && !cells[static_cast<size_t>(tag)].at("sprite").is_null()) {
                const auto& r = cells[static_cast<size_t>(tag)];
                for (const auto& mk : r.at("marks")) {
                    const int t = mk.get<int>();
                    q.marks |= t == 0 ? kMarkAcross : t == 1 ? kMarkDown : kMarkThunder;
                }
                q.lock = r.at("lock").get<bool>();
                q.bomb = r.at("bomb").get<bool>();
                q.band = q.type == -2;
                m.pieceAt_[static_cast<size_t>(tag)] = p;
                // Rainbows and thunder fruit wobble for ever.
                if (q.type == 7 || (q.marks & kMarkThunder)) q.entry = ++m.entries_, q.busyUntil = kForever;
            }
        }
        for (int i = 0; i < 6; ++i)
            m.kinds_[static_cast<size_t>(i)] = j.at("m_nKinds")[static_cast<size_t>(i)].get<int>();
        for (int i = 0; i < 5; ++i)
            m.targetLeft_[static_cast<size_t>(i)] = j.at("m_nTargetLeft")[static_cast<size_t>(i)].get<int>();
        m.targetDataCount_ = static_cast<int>(level.targets.size());
        m.scoreLevel_ = m.targetDataCount_ == 1 && level.targets[0] > 100;
        m.targetCount_ = m.scoreLevel_ ? 0 : std::min(m.targetDataCount_ / 2, 4);
        m.drawMod_ = targetDrawMod(level.targets.size());
        m.board_.m_bHasWood = j.at("m_bHasWood").get<int>() != 0 ? 1 : 0;
        m.board_.m_vecTarget = level.targets;
        for (const auto& c : m.board_.m_cell) m.hasPortal_ = m.hasPortal_ || (c.state >= 0 && c.cube == 2);
        m.board_.m_bHasGround = j.at("m_bHasGround").get<int>() != 0 ? 1 : 0;
        m.board_.m_nMoves = j.at("m_nMoves").get<int>();
        m.board_.m_nScore = j.at("m_nScore").get<int>();
        m.board_.m_nCombo = j.at("m_nCombo").get<int>();
        m.board_.m_nCutCount = j.at("m_nCutCount").get<int>();
        m.board_.m_nLastTouchTag = j.at("m_nLastTouchTag").get<int>();
        m.board_.m_bSwapDone = j.at("m_bSwapDone").get<int>() != 0 ? 1 : 0;
        m.board_.m_bBoardSettled = j.at("m_bBoardSettled").get<int>();
        m.board_.m_bSpecialCheck = j.at("m_bSpecialCheck").get<int>();
        m.board_.m_bLevelDone = j.at("m_bLevelDone").get<int>();
        m.gameOver_ = j.at("m_bGameOver").get<int>();
        m.keyColumn_ = j.at("m_nKeyColumn").get<int>();
        m.tipsLeft_ = j.at("m_nTipsLeft").get<int>();
        m.board_.m_nLastMatchKind = j.at("m_nLastMatchKind").get<int>();
        m.board_.m_nSelectFirst = j.at("m_nSelectFirst").get<int>();
        m.board_.m_nSelectSecond = j.at("m_nSelectSecond").get<int>();
        m.starLevel_ = j.at("m_nStarLevel").get<int>();
        setUpBar(m, level.scores, m.barX_, m.scoreScale_, m.starX_);
        // Comes after setUpBar, which sets the bar to its starting place.
        m.barX_ = j.at("m_pProgress").get<float>();
        // Knives and flights are actors with pending events, and none of these are rebuilt here. A
        // board that has one in the air is therefore refused.
        if (j.at("m_pKnife").get<bool>() || j.at("m_bKeyFlying").get<int>() != 0) {
            error = "the board is not at rest (a knife or a key in the air)";
            return false;
        }
        m.frame_ = frame;
        // The frame before play began, matching the base of -1 that start() uses for a game
        // beginning in frame 0.
        const int32_t start = static_cast<int32_t>(startFrame) - 1;
        placeTimers(m, m.timers_, m.timerSeq_, start,
                    reshuffleFrame >= 0 ? static_cast<int32_t>(reshuffleFrame) : start);
        m.barAnchor_ = start;
        // The bar's place in the dump already contains the ticks up to this frame, so they must
        // not run again.
        m.barDoneUpTo_ = static_cast<int32_t>(frame);
        // Set back so that the waiting time is over at once: quiet() asks for frame >=
        // settledSince_ + kQuietFrames - 1, which is then exactly this frame.
        m.settledSince_ = static_cast<int32_t>(frame) - (kQuietFrames - 1);
        m.settledNow_ = sim.settledNow();
        out = std::move(m);
        return true;
    } catch (const std::exception& e) {
        error = std::string("bad board dump: ") + e.what() + " in " + j.at("m_cell")[0].dump();
        return false;
    }
}

// Like the three readers below it, takes a cell that must be on the board. An empty cell answers 0
// or false.
uint8_t BoardModel::marks(int c) const {
    const int p = pieceAt_[static_cast<size_t>(c)];
    return p >= 0 ? pieces_[static_cast<size_t>(p)].marks : 0;
}
bool BoardModel::locked(int c) const {
    const int p = pieceAt_[static_cast<size_t>(c)];
    return p >= 0 && pieces_[static_cast<size_t>(p)].lock;
}
bool BoardModel::bomb(int c) const {
    const int p = pieceAt_[static_cast<size_t>(c)];
    return p >= 0 && pieces_[static_cast<size_t>(p)].bomb;
}
int BoardModel::pieceType(int c) const {
    const int p = pieceAt_[static_cast<size_t>(c)];
    return p >= 0 ? pieces_[static_cast<size_t>(p)].type : 0;
}

double BoardModel::progress() const {
    // The share of the goal reached. A score level is capped at 1, and a goal of 0 counts as no
    // progress.
    if (scoreLevel_)
        return level_.targets[0] > 0 ? std::min(1.0, static_cast<double>(board_.m_nScore) / level_.targets[0])
                                     : 0.0;
    // Targets are weighted by their size: 20 and 10 asked with 5 and 10 left give 15 of 30, so
    // 0.5.
    double want = 0, got = 0;
    for (int i = 0; i < targetCount_; ++i) {
        want += targetAsked(i);
        got += targetAsked(i) - targetLeft_[static_cast<size_t>(i)];
    }
    return want > 0 ? got / want : 0.0;
}

// True when a player would take the board as ready for the next move. It needs an open level, an
// unbroken rest of kQuietFrames frames, no piece in motion and none of the timers below pending.
bool BoardModel::quiet() const {
    if (gameOver_ != 0 || !settledNow_ || reshuffling_ || keyFlights_ > 0) return false;
    if (static_cast<int64_t>(frame_) < static_cast<int64_t>(settledSince_) + kQuietFrames - 1) return false;
    // The listed timers can still cut, drop or decide something. Those that run all through play,
    // such as gravity, are passed over, or the board could not become quiet.
    for (const auto& t : timers_) {
        if (t.removed) continue;
        switch (t.key) {
            case Tm::SetStartDrop:
            case Tm::CheckTargetOver:
            case Tm::CheckTargetOverAfterKey:
            case Tm::RecheckTargetOver:
            case Tm::LightBowType:
            case Tm::CheckBlankBow:
            case Tm::SwitchOverFly:
                return false;
            default:
                break;
        }
    }
    for (int p : pieceAt_)
        if (p >= 0 && pieces_[static_cast<size_t>(p)].motion != 0) return false;
    return true;
}

int BoardModel::swapResult(int a, int b) const {
    ModelSim sim(const_cast<BoardModel&>(*this));
    // A cell off the board gives 0 before any record is read.
    if (a < 0 || b < 0 || a >= kCells || b >= kCells) return 0;
    const auto r = sim.records();
    const bool bothMarked = (marks(a) & 7) && (marks(b) & 7);
    return classic::SwapResult(r, a, b, bothMarked);
}

std::vector<Swap> BoardModel::acceptedSwaps() const {
    std::vector<Swap> out;
    acceptedSwaps(out);
    return out;
}

// Empties and refills the caller's list, so a search can reuse one vector's memory over many
// boards.
void BoardModel::acceptedSwaps(std::vector<Swap>& out) const {
    out.clear();
    std::array<bool, kCells> marked;
    for (int c = 0; c < kCells; ++c) marked[static_cast<size_t>(c)] = (marks(c) & 7) != 0;
    std::array<classic::Move, classic::kNeighbourPairs> found;
    const int n = classic::AcceptedSwaps(board_.m_cell, marked, found);
    for (int i = 0; i < n; ++i)
        out.push_back({found[static_cast<size_t>(i)].a, found[static_cast<size_t>(i)].b});
}

// Foretells what a swap cuts directly, without playing it: falls and chain reactions are not
// followed. The result is 0 for none, 4 with a rainbow, 5 for two specials, or otherwise the
// higher line code of the two cells.
int BoardModel::swapCuts(Swap s, std::vector<int>& cut) const {
    cut.clear();
    if (s.a < 0 || s.b < 0 || s.a >= kCells || s.b >= kCells) return 0;
    const int ka = kind(s.a), kb = kind(s.b);
    if (ka == 7 || kb == 7) {
        // Lists the cells of the partner's kind. With two rainbows that kind is 7, and the first
        // swapped cell is left out.
        const int other = ka == 7 ? kb : ka;
        for (int c = 0; c < kCells; ++c)
            if (board_.m_cell[static_cast<size_t>(c)].state > 0 && kind(c) == other &&
                (other != 7 || c != s.a))
                cut.push_back(c);
        return 4;
    }
    const uint8_t ma = marks(s.a) & 7, mb = marks(s.b) & 7;
    if (ma && mb) {
        // Two specials fire along their rows and columns.
        for (int c = 0; c < kCells; ++c) {
            if (board_.m_cell[static_cast<size_t>(c)].state != 1) continue;
            bool hit = false;
            for (int p : {s.a, s.b}) {
                const uint8_t mk = marks(p);
                // Both specials fire from the second cell. With s.b at 24, row 3 and column 3, a
                // stripe across hits cells 21 to 27 and a thunder fruit the nine cells in rows 2
                // to 4 and columns 2 to 4.
                if ((mk & kMarkAcross) && c / 7 == s.b / 7) hit = true;
                if ((mk & kMarkDown) && c % 7 == s.b % 7) hit = true;
                if ((mk & kMarkThunder) && std::abs(c / 7 - s.b / 7) <= 1 && std::abs(c % 7 - s.b % 7) <= 1)
                    hit = true;
            }
            if (hit) cut.push_back(c);
        }
        return 5;
    }
    int code = 0;
    for (int c : {s.a, s.b}) {
        int across[kCols], down[kRows];
        // Scans as if the two cells had changed places, for each of them in turn. The lists end at
        // the first -1 and are joined as they are, so repeats are not taken out.
        const int k = classic::ScanLineAfterSwap(board_.m_cell, s.a, s.b, c, across, down);
        if (k <= 0) continue;
        code = std::max(code, k);
        for (int i = 0; i < 7 && across[i] != -1; ++i) cut.push_back(across[i]);
        for (int i = 0; i < 8 && down[i] != -1; ++i) cut.push_back(down[i]);
    }
    return code;
}

// Runs until the board waits for a move or the level is over, and answers true for both. False
// means that nothing was due before the limit; stalled_ then stays set as a sign for the caller.
bool BoardModel::settle(int maxFrames) {
    ModelSim sim(*this);
    const int32_t limit = static_cast<int32_t>(frame_) + maxFrames;
    while (!quiet() && gameOver_ == 0) {
        const int32_t quietAt = settledSince_ + kQuietFrames - 1;
        const int32_t next = sim.nextFrame();
        if (next > limit) {
            stalled_ = true;
            return false;
        }
        // Jumps the clock to the end of the wait when no work comes before it. The last condition
        // keeps this from repeating: if a pending timer still prevents quiet, the next round runs
        // the due frame instead.
        if (settledNow_ && quietAt < next && static_cast<int32_t>(frame_) < quietAt) {
            // Nothing happens before the player's wait is over.
            frame_ = static_cast<uint64_t>(quietAt);
            continue;
        }
        sim.runFrame(next);
    }
    // Safe for indices because compact does nothing while events are pending.
    sim.compact();
    return true;
}

// Plays one move as a finger would: down on s.a, over to s.b, up, then waits for the board to
// rest. A refused swap also costs its frames, so the model has moved on even when the answer is
// false.
bool BoardModel::play(Swap s) {
    ModelSim sim(*this);
    if (gameOver_ != 0 || touchOff_ || s.a < 0 || s.b < 0 || s.a >= kCells || s.b >= kCells) return false;
    // Runs the due frames up to f and puts the clock on f, also when the last stretch was empty.
    // Needed because selection is polled frame by frame.
    auto runTo = [&](int32_t f) {
        while (static_cast<int32_t>(frame_) < f) {
            const int32_t next = sim.nextFrame();
            if (next > f) {
                frame_ = static_cast<uint64_t>(f);
                break;
            }
            sim.runFrame(next);
        }
    };
    auto centre = [&](int c, float& x, float& y) {
        x = static_cast<float>(cellX_[static_cast<size_t>(c)]);
        y = static_cast<float>(cellY_[static_cast<size_t>(c)]);
    };
    // The finger goes down on the first fruit and waits for the board to select it.
    float x = 0, y = 0;
    centre(s.a, x, y);
    int32_t f = static_cast<int32_t>(frame_) + 1;
    // The second value is the input's type: 0 puts the finger down, 1 moves it and 2 lifts it. The
    // frame is the next one, since the present frame has already run.
    inputs_.push_back({f, 0, x, y});
    bool seen = false;
    for (int i = 0; i < kSeenFrames && !seen; ++i) {
        runTo(f + i);
        seen = board_.m_nSelectFirst == s.a;
    }
    if (!seen) {
        // The finger is lifted on this way out too, or the touch would still be active in the next
        // move.
        inputs_.push_back({static_cast<int32_t>(frame_) + 1, 2, 0, 0});
        runTo(static_cast<int32_t>(frame_) + 1);
        settle();
        return false;
    }
    // Onto the neighbour's centre, held until the swap has begun, then lifted.
    centre(s.b, x, y);
    f = static_cast<int32_t>(frame_) + 1;
    inputs_.push_back({f, 1, x, y});
    seen = false;
    for (int i = 0; i < kSeenFrames && !seen; ++i) {
        runTo(f + i);
        seen = board_.m_nSelectSecond == s.b;
    }
    // Lifted before the result is known. The swap runs on its own events and does not need the
    // finger any more.
    inputs_.push_back({static_cast<int32_t>(frame_) + 1, 2, 0, 0});
    runTo(static_cast<int32_t>(frame_) + 1);
    if (!seen) {
        settle();
        return false;
    }
    // The board decides half-way through the swap: accepted when it closed the swap as a move.
    bool accepted = false;
    for (int i = 0; i < 60; ++i) {
        // Both selections at -1 mean the swap is closed. m_bSwapDone was cleared when the finger
        // went down, so 1 here belongs to this move; after 60 frames without an end the move
        // counts as refused.
        if (board_.m_nSelectFirst == -1 && board_.m_nSelectSecond == -1) {
            accepted = board_.m_bSwapDone == 1;
            break;
        }
        runTo(static_cast<int32_t>(frame_) + 1);
    }
    // Lets the cascade finish before returning. The answer is about the swap alone; whether the
    // board came to rest is seen in stalled_.
    settle();
    return accepted;
}

// Lets time pass with no finger on the board, for example to let the stuck check do its work.
// Unlike settle, it does not stop when the board is quiet or the level ends.
void BoardModel::idle(int frames) {
    ModelSim sim(*this);
    const int32_t until = static_cast<int32_t>(frame_) + frames;
    while (sim.step(until)) {
    }
    frame_ = static_cast<uint64_t>(until);
}

// Plays the bonus after a win. settle stops as soon as gameOver_ is set, so the bonus needs this
// loop of its own; false means the level is not won or the limit came first, and the model then
// stays where it got to.
bool BoardModel::finishBonus(int maxFrames) {
    ModelSim sim(*this);
    if (board_.m_bLevelDone == 0) return false;
    const int32_t limit = static_cast<int32_t>(frame_) + maxFrames;
    while (!bonusOver_) {
        const int32_t next = sim.nextFrame();
        if (next > limit) return false;
        sim.runFrame(next);
    }
    return true;
}

// Uses the field names that fromDump reads, so the two can be compared. It leaves out others, such
// as x, y and m_mapFruit, so its result cannot be loaded with fromDump.
engine::DumpJson BoardModel::describe() const {
    engine::DumpJson j;
    j["m_nMoves"] = board_.m_nMoves;
    j["m_nScore"] = board_.m_nScore;
    j["m_nTargetLeft"] = std::vector<int>(targetLeft_.begin(), targetLeft_.end());
    j["m_nKeyColumn"] = keyColumn_;
    j["m_bGameOver"] = gameOver_;
    j["m_bLevelDone"] = board_.m_bLevelDone;
    engine::DumpJson cells = engine::DumpJson::array();
    for (int c = 0; c < kCells; ++c) {
        const auto& k = board_.m_cell[static_cast<size_t>(c)];
        engine::DumpJson r;
        r["state"] = k.state;
        r["kind"] = k.kind;
        r["cube"] = k.cube;
        engine::DumpJson mk = engine::DumpJson::array();
        const uint8_t m = marks(c);
        // Marks are written as the tags 0, 1 and 2, not as bits: a fruit with both stripes gives
        // [0, 1].
        if (m & kMarkAcross) mk.push_back(0);
        if (m & kMarkDown) mk.push_back(1);
        if (m & kMarkThunder) mk.push_back(2);
        r["marks"] = mk;
        r["lock"] = locked(c);
        r["bomb"] = bomb(c);
        r["ice"] = ice_[static_cast<size_t>(c)];
        r["ground"] = groundShown_[static_cast<size_t>(c)];
        cells.push_back(r);
    }
    j["m_cell"] = cells;
    j["m_nBombCount"] = std::vector<int>(std::begin(board_.m_nBombCount), std::end(board_.m_nBombCount));
    return j;
}

}  // namespace levels
