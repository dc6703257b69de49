/*
 * Keeps a whole level file in memory and edits the one level, or slice variant, that level_ and
 * variant_ point at. An edit takes a snapshot, writes through classicRef() or sliceRef() and ends
 * in changed(), which records the undo step and rechecks the level; undo and redo put snapshots
 * back through restore(). recheck() writes the level as file text and has the checker judge it,
 * and save() looks at those verdicts before it overwrites the shipped file. open() must succeed
 * first, because the accessors index with the 1-based level_ and variant_ without a range check.
 */
#include "tools/levels/EditorDocument.h"

#include <algorithm>
#include <filesystem>

#include "engine/io/OutputFile.h"
#include "engine/io/PlistReader.h"
#include "game/classic/ClassicLevelFile.h"
#include "game/slice/SliceLevelFile.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/HandMadeLevels.h"
#include "tools/levels/LevelFileRead.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/SliceDesign.h"

namespace levels::editor {

namespace {

// The name is built from the kind, "fruit3" for 3, and is what brushNamed() looks for.
Brush fruit(int kind, char key, std::string picture) {
    return {Brush::Layer::Fruit, kind, "fruit" + std::to_string(kind), key, std::move(picture)};
}

// A brush's value is what paint() works with: a whole code for fruits and pieces, a tens digit for
// markers, a cube code for cubes. The first entry is the brush a freshly opened document holds.
std::vector<Brush> classicPalette() {
    std::vector<Brush> p;
    for (int k = 1; k <= 6; ++k)
        p.push_back(fruit(k, static_cast<char>('0' + k), "Fruit" + std::to_string(k) + ".png"));
    p.push_back({Brush::Layer::Marker, 1, "across", 'h', "KX_GameEffect_Horizontal.png"});
    p.push_back({Brush::Layer::Marker, 2, "down", 'v', "KX_GameEffect_Vertical.png"});
    p.push_back({Brush::Layer::Marker, 3, "thunder", 't', "GameEffect_Thunder.png"});
    p.push_back({Brush::Layer::Marker, 4, "both", 'x', "KX_GameEffect_Horizontal.png"});
    // Pieces replace the cell's whole code, so a marker or fruit that was there is gone.
    p.push_back({Brush::Layer::Piece, 99, "key", 'k', "Game_Key_Gold.png"});
    p.push_back({Brush::Layer::Piece, -1, "wood", 'w', "Ground23.png"});
    p.push_back({Brush::Layer::Piece, -2, "bigwood", 'b', "obstacleBig.png"});
    p.push_back({Brush::Layer::Cube, kCubeIce, "ice", 'i', "ice_cube.png"});
    p.push_back({Brush::Layer::Cube, kCubeDoubleIce, "doubleice", 'd', "ice_cube_double.png"});
    p.push_back({Brush::Layer::Cube, kCubePortal, "portal", 'o', "Game_Portal.png"});
    p.push_back({Brush::Layer::Cube, kCubeGroundIce, "ground", 'g', "Ground24.png"});
    p.push_back({Brush::Layer::Cube, kCubeGroundDoubleIce, "grounddouble", 'f', "Ground24.png"});
    // Cube code 0 takes the cube off and leaves the fruit code alone.
    p.push_back({Brush::Layer::Cube, 0, "nocube", 'n', "kx_cube1.png"});
    return p;
}

std::vector<Brush> slicePalette() {
    std::vector<Brush> p;
    for (int k = 1; k <= 9; ++k) {
        const char* picture = zm::slice::KindPicture(k);
        // The null check is needed because a std::string must not be built from a null pointer.
        p.push_back(fruit(k, static_cast<char>('0' + k), picture ? picture : ""));
    }
    return p;
}

// True for codes that can carry a marker: 3, 13 and 43 pass; 99, 10, 7 and the negative pieces do
// not.
bool isFruitCode(int code) {
    return code >= 1 && code <= 98 && code % 10 >= 1 && code % 10 <= 6;
}

// The change per step and the inclusive limits of a value.
struct FieldRule {
    int step, lo, hi;
};
// For Bomb and Lock, lo is the smallest rate above "none"; adjust() goes to "none" when a step
// leads below it. Targets land in the default case, but adjust() holds them within limits of its
// own.
FieldRule ruleOf(Field f) {
    switch (f) {
        case Field::Moves:
            return {1, 1, 99};
        case Field::Bomb:
            return {1, 10, 99};
        case Field::Lock:
            return {1, 4, 99};
        case Field::Score1:
        case Field::Score2:
        case Field::Score3:
            return {100, 100, 999900};
        default:
            return {1, 1, 999};
    }
}

// One cell as text: "." for a hole, "5" for a plain fruit, "13/3" for code 13 under cube code 3.
std::string codeToken(const ClassicLevel& L, int c) {
    if (!L.exists(c)) return ".";
    std::string t = std::to_string(L.code[static_cast<size_t>(c)]);
    if (int cube = L.cube[static_cast<size_t>(c)]; cube != 0) {
        t += '/';
        t += std::to_string(cube);
    }
    return t;
}

}  // namespace

const std::vector<Brush>& palette(Mode mode) {
    // Built on the first call and kept until the program ends, so pointers from brushNamed() stay
    // valid.
    static const std::vector<Brush> classic = classicPalette(), slice = slicePalette();
    return mode == Mode::Classic ? classic : slice;
}

// Returns null when the mode's palette has no such name.
const Brush* brushNamed(Mode mode, const std::string& name) {
    for (const Brush& b : palette(mode))
        if (b.name == name) return &b;
    return nullptr;
}

const char* fieldName(Field f) {
    // Indexed by the enum's value, so the names must stand in the order of Field.
    static const char* names[] = {"moves",  "bomb",    "lock",    "score1",  "score2",
                                  "score3", "target1", "target2", "target3", "target4"};
    return names[static_cast<int>(f)];
}

// 0 stands for an empty slot, and cycling onto it removes the target. In classic mode the last
// entry, 101, stands for a score.
std::vector<int> targetChoices(Mode mode) {
    if (mode == Mode::Classic)
        return {0, 1, 2, 3, 4, 5, 6, kTargetKey, kTargetGround, kTargetIce, kFirstScoreTarget};
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14};
}

// ---------------------------------------------------------------------------------------

bool Document::open(const OpenOptions& options, std::string& error) {
    // Stored first because levelCount(), showLevel() and recheck() all read the mode or the file
    // name from it.
    o_ = options;
    if (o_.mode == Mode::Classic) {
        if (!readClassicFile(o_.file, classic_, error)) return false;
    } else if (!readSliceFile(o_.file, slice_, error)) {
        return false;
    }
    // Caught before showLevel(), whose refusal would be reported as "levels 1 to 0".
    if (levelCount() == 0) {
        error = o_.file + ": the file has no levels";
        return false;
    }
    if (!showLevel(options.level)) {
        error = "--level " + std::to_string(options.level) + ": the file has levels 1 to " +
                std::to_string(levelCount());
        return false;
    }
    // Must follow showLevel(), which sets the variant back to 1.
    if (!showVariant(options.variant)) {
        error = "--variant " + std::to_string(options.variant) + ": level " + std::to_string(level_) +
                " has " + std::to_string(variantCount()) + " variants";
        return false;
    }
    brush_ = palette(o_.mode).front();
    // Old snapshots would otherwise be written into levels of the newly opened file.
    undo_.clear();
    redo_.clear();
    dirty_ = false;
    status_ = "opened " + std::filesystem::path(o_.file).filename().string();
    return true;
}

int Document::levelCount() const {
    return static_cast<int>(o_.mode == Mode::Classic ? classic_.size() : slice_.size());
}

int Document::variantCount() const {
    // A classic level has a single board here, so showVariant() accepts just 1.
    if (o_.mode == Mode::Classic) return 1;
    return static_cast<int>(slice_[static_cast<size_t>(level_ - 1)].variants.size());
}

const SliceVariant& Document::slice() const {
    return slice_[static_cast<size_t>(level_ - 1)].variants[static_cast<size_t>(variant_ - 1)];
}

SliceVariant& Document::sliceRef() {
    return slice_[static_cast<size_t>(level_ - 1)].variants[static_cast<size_t>(variant_ - 1)];
}

bool Document::inShippedFile() const {
    std::error_code ec;
    // Compares the files themselves and not the spelling of the paths, so a relative path or a
    // link to the shipped file counts as well. A file that does not exist gives false through ec,
    // without a throw.
    return !o_.shippedFile.empty() && std::filesystem::equivalent(o_.file, o_.shippedFile, ec);
}

bool Document::showLevel(int level) {
    if (level < 1 || level > levelCount()) return false;
    // A level without variants is refused, since slice() would index into an empty list. A refusal
    // leaves the level on show as it was.
    if (o_.mode == Mode::Slice && slice_[static_cast<size_t>(level - 1)].variants.empty()) return false;
    level_ = level;
    variant_ = 1;
    // The question asked by save() was about the level shown then, so it lapses with the move.
    confirmPending_ = false;
    recheck();
    return true;
}

bool Document::showVariant(int variant) {
    if (variant < 1 || variant > variantCount()) return false;
    variant_ = variant;
    confirmPending_ = false;
    recheck();
    return true;
}

// Copies just the level or variant on show, together with its numbers, so that undo can find its
// way back to it.
Document::Snapshot Document::snapshot() const {
    Snapshot s;
    s.level = level_;
    s.variant = variant_;
    if (o_.mode == Mode::Classic)
        s.classic = classic();
    else
        s.slice = slice();
    return s;
}

// Puts a snapshot back but leaves both history stacks to the caller. The level counts as touched
// and the document as unsaved, because the file may hold the state that was just undone.
void Document::restore(const Snapshot& s) {
    level_ = s.level;
    variant_ = s.variant;
    if (o_.mode == Mode::Classic)
        classicRef() = s.classic;
    else
        sliceRef() = s.slice;
    touchedLevels_.insert(level_);
    dirty_ = true;
    confirmPending_ = false;
    recheck();
}

// Every edit ends here, after the level has been altered; before is its state ahead of that.
// During a stroke no step is recorded, and endStroke() later records one for the whole stroke.
void Document::changed(Snapshot before) {
    touchedLevels_.insert(level_);
    dirty_ = true;
    confirmPending_ = false;
    if (!strokeStart_) {
        undo_.push_back(std::move(before));
        // The redo steps led on from a state that this edit has replaced.
        redo_.clear();
    }
    recheck();
}

// Compares what would be written to the file. Slice variants are wrapped in a level with the same
// number 0, so only their content can differ.
bool Document::sameContent(const Snapshot& a, const Snapshot& b) const {
    if (o_.mode == Mode::Classic) return classicLevelText(a.classic) == classicLevelText(b.classic);
    return sliceLevelText(SliceLevel{0, {a.slice}}) == sliceLevelText(SliceLevel{0, {b.slice}});
}

void Document::beginStroke() {
    // A second call within a stroke keeps the first snapshot, so the stroke still undoes to its
    // real start.
    if (!strokeStart_) strokeStart_ = snapshot();
}

void Document::endStroke() {
    if (!strokeStart_) return;
    Snapshot before = std::move(*strokeStart_);
    // Cleared before the early return below, so that later edits record their own steps again.
    strokeStart_.reset();
    const Snapshot now = snapshot();
    // Dragging over three cells leaves one undo step; a stroke that ends with the content it began
    // with leaves none.
    if (sameContent(before, now)) return;
    undo_.push_back(std::move(before));
    redo_.clear();
}

// Returns true when the cell changed. Each refusal comes before anything is written, or after
// writing the values that were there already, so no undo step is lost.
bool Document::paint(int cell) {
    Snapshot before = snapshot();
    if (o_.mode == Mode::Classic) {
        if (cell < 0 || cell >= kCells) return false;
        ClassicLevel& L = classicRef();
        // References into the level: the switch below edits the board directly, and the old values
        // are kept to tell whether anything changed.
        int& code = L.code[static_cast<size_t>(cell)];
        int& cube = L.cube[static_cast<size_t>(cell)];
        const int oldCode = code, oldCube = cube;
        switch (brush_.layer) {
            case Brush::Layer::Fruit:
                // Must come before the code is set, as exists() reads the code. A cell that was a
                // hole starts without a cube; an existing cell keeps its own, so a fruit painted
                // on ice stays iced.
                if (!L.exists(cell)) cube = 0;
                code = brush_.value;
                break;
            case Brush::Layer::Marker:
                // Keys, wood and holes have no fruit digit for a marker to be added to.
                if (!L.exists(cell) || !isFruitCode(code)) {
                    status_ = "a stripe or thunder goes on a fruit: paint a fruit in cell " +
                              std::to_string(cell) + " first";
                    return false;
                }
                // Replaces the tens digit and keeps the fruit: the down marker, 2, on code 13
                // gives 2 * 10 + 3 = 23.
                code = brush_.value * 10 + code % 10;
                break;
            case Brush::Layer::Piece:
                if (!L.exists(cell)) cube = 0;
                code = brush_.value;
                break;
            case Brush::Layer::Cube:
                if (!L.exists(cell)) {
                    status_ = "cell " + std::to_string(cell) + " is a hole: paint a fruit there first";
                    return false;
                }
                cube = brush_.value;
                break;
        }
        // Painting the same thing again, as a drag within one cell does, makes no undo step.
        if (code == oldCode && cube == oldCube) return false;
    } else {
        if (cell < 0 || cell >= kSliceGrid * kSliceGrid) return false;
        SliceVariant& v = sliceRef();
        // Slice fruits are a list with positions and not a grid, so the cell number is turned into
        // x and y to find the fruit that stands there.
        const int x = sliceX(cell % kSliceGrid), y = sliceY(cell / kSliceGrid);
        const SliceFruit f{x, y, brush_.value, sliceGroupOf(brush_.value)};
        auto it = std::find_if(v.fruits.begin(), v.fruits.end(),
                               [&](const SliceFruit& g) { return g.x == x && g.y == y; });
        if (it != v.fruits.end()) {
            // A fruit of another kind is replaced in place and keeps its place in the list; a new
            // one goes to the end.
            if (it->kind == f.kind && it->group == f.group) return false;
            *it = f;
        } else {
            v.fruits.push_back(f);
        }
    }
    changed(std::move(before));
    return true;
}

bool Document::clear(int cell) {
    // As in paint(), returns false without an undo step when the cell is outside the board or
    // empty already.
    Snapshot before = snapshot();
    if (o_.mode == Mode::Classic) {
        if (cell < 0 || cell >= kCells || !classic().exists(cell)) return false;
        classicRef().code[static_cast<size_t>(cell)] = kNoCell;
        // Goes with the hole, so that no cube code is left on a cell that is not on the board.
        classicRef().cube[static_cast<size_t>(cell)] = 0;
    } else {
        if (cell < 0 || cell >= kSliceGrid * kSliceGrid) return false;
        SliceVariant& v = sliceRef();
        const int x = sliceX(cell % kSliceGrid), y = sliceY(cell / kSliceGrid);
        auto it = std::find_if(v.fruits.begin(), v.fruits.end(),
                               [&](const SliceFruit& g) { return g.x == x && g.y == y; });
        if (it == v.fruits.end()) return false;
        v.fruits.erase(it);
    }
    changed(std::move(before));
    return true;
}

// Moves a field by a signed number of steps and returns whether it changed; only a change makes an
// undo step.
bool Document::adjust(Field f, int steps) {
    Snapshot before = snapshot();
    if (o_.mode == Mode::Slice) return false;  // a slice level's moves come from its band
    ClassicLevel& L = classicRef();
    const FieldRule r = ruleOf(f);
    auto bump = [&](int& v, int off) {
        // `off` is the value that means "none": one step up from it starts at the low end.
        int n = v;
        // For Bomb, none is -1 and the limits are 10 to 99: one step up from none gives 10, three
        // steps give 12, and one step down from 10 falls below the low end and gives -1 again.
        if (v == off && steps > 0)
            n = r.lo + (steps - 1) * r.step;
        else if (v != off && v + steps * r.step < r.lo)
            n = off;
        else
            n = std::clamp(v + steps * r.step, r.lo, r.hi);
        if (n == v) return false;
        v = n;
        return true;
    };
    bool did = false;
    switch (f) {
        case Field::Moves: {
            // Moves has no "none" value, so it is clamped to 1 to 99.
            const int n = std::clamp(L.moves + steps, r.lo, r.hi);
            did = n != L.moves;
            L.moves = n;
            break;
        }
        case Field::Bomb:
            did = bump(L.bomb, -1);
            break;
        case Field::Lock:
            did = bump(L.lock, 0);
            break;
        case Field::Score1:
        case Field::Score2:
        case Field::Score3: {
            // The distance from Score1 is the index, so the three score fields must follow one
            // another in the enum; the targets below rely on the same.
            const size_t i = static_cast<size_t>(f) - static_cast<size_t>(Field::Score1);
            // Missing thresholds are added as 0, and the clamp lifts the one being adjusted to at
            // least 100.
            if (L.scores.size() < 3) L.scores.resize(3, 0);
            const int n = std::clamp(L.scores[i] + steps * r.step, r.lo, r.hi);
            did = n != L.scores[i];
            L.scores[i] = n;
            break;
        }
        default: {
            const size_t slot = static_cast<size_t>(f) - static_cast<size_t>(Field::Target1);
            if (L.scoreTarget()) {
                if (slot != 0) return false;
                // A score target is one number in the first slot and moves by 100, so 5000 becomes
                // 5100. It stops at 101, because scoreTarget() would no longer take a lower number
                // for a score.
                const int n = std::clamp(L.targets[0] + steps * 100, kFirstScoreTarget, 9'999'999);
                did = n != L.targets[0];
                L.targets[0] = n;
            } else {
                // Targets are kind and count pairs, so slot 1 has its count at index 3. A slot
                // without a pair is refused; cycleTarget() creates it.
                if (2 * slot + 1 >= L.targets.size()) return false;
                const int n = std::clamp(L.targets[2 * slot + 1] + steps, 1, 999);
                did = n != L.targets[2 * slot + 1];
                L.targets[2 * slot + 1] = n;
            }
        }
    }
    if (did) changed(std::move(before));
    return did;
}

// Moves a target slot, 0 to 3, to the next or previous kind in targetChoices(). It may add a
// target, change its kind or remove it.
bool Document::cycleTarget(int slot, int direction) {
    if (slot < 0 || slot > 3) return false;
    Snapshot before = snapshot();
    const std::vector<int> choices = targetChoices(o_.mode);
    auto next = [&](int current) {
        auto it = std::find(choices.begin(), choices.end(), current);
        // A kind that is not in the list counts as the first choice, the empty slot.
        int i = it == choices.end() ? 0 : static_cast<int>(it - choices.begin());
        const int n = static_cast<int>(choices.size());
        // C++ keeps the sign in a remainder, so n is added to wrap backwards: with 11 choices, -1
        // from index 0 gives (-1 + 11) % 11 = 10, the last one.
        return choices[static_cast<size_t>(((i + direction) % n + n) % n)];
    };
    if (o_.mode == Mode::Classic) {
        ClassicLevel& L = classicRef();
        // The slots as (kind, count) pairs; a score target is slot 1's kind 101.
        std::vector<std::pair<int, int>> pairs;
        if (L.scoreTarget())
            pairs.push_back({kFirstScoreTarget, L.targets[0]});
        else
            for (size_t i = 0; i + 1 < L.targets.size(); i += 2)
                pairs.push_back({L.targets[i], L.targets[i + 1]});
        const size_t s = static_cast<size_t>(slot);
        // A slot equal to the size is the first empty one and may be filled; one further on would
        // leave a gap.
        if (s > pairs.size()) return false;  // fill the slots in order
        int kind = next(s < pairs.size() ? pairs[s].first : 0);
        // Steps once more in the same direction: going up, slot 2 passes from 20 over 101 to 0;
        // going down from 0 it lands on 20.
        if (kind == kFirstScoreTarget && s != 0) kind = next(kind);  // a score stands alone, in slot 1
        if (s == pairs.size()) {
            if (kind == 0) return false;
            // A new target begins with a count of 10.
            pairs.push_back({kind, 10});
        } else if (kind == 0) {
            // Later targets move up by one slot.
            pairs.erase(pairs.begin() + static_cast<long>(s));
        } else {
            pairs[s].first = kind;
        }
        L.targets.clear();
        // A score drops all other pairs. A count under 101 is scaled to make a sensible score, so
        // the new target's 10 becomes 1000, and a count of 1 gives 100, lifted to 101. A score
        // that was there already is not scaled.
        if (!pairs.empty() && pairs[0].first == kFirstScoreTarget) {
            L.targets.push_back(
                std::max(kFirstScoreTarget, pairs[0].second * (pairs[0].second < 101 ? 100 : 1)));
        } else {
            // Turning a score back into a fruit kind makes it a count again, cut to 999: 5000
            // becomes 999.
            for (auto [k, n] : pairs) L.targets.insert(L.targets.end(), {k, std::min(n, 999)});
        }
    } else {
        SliceVariant& v = sliceRef();
        const size_t s = static_cast<size_t>(slot);
        // Slice targets are bare codes without counts, but their slots are filled in order too.
        if (s > v.targets.size()) return false;
        const int code = next(s < v.targets.size() ? v.targets[s] : 0);
        if (s == v.targets.size()) {
            if (code == 0) return false;
            v.targets.push_back(code);
        } else if (code == 0) {
            v.targets.erase(v.targets.begin() + static_cast<long>(s));
        } else {
            v.targets[s] = code;
        }
    }
    changed(std::move(before));
    return true;
}

bool Document::undo() {
    if (undo_.empty()) return false;
    // A copy, since the element is gone after pop_back().
    const Snapshot s = undo_.back();
    undo_.pop_back();
    // The step belongs to the level it was made on: that level is shown again.
    level_ = s.level;
    variant_ = s.variant;
    // Taken after level_ and variant_ are set, so that redo gets the present state of the level
    // being undone and not of the one that was on show.
    redo_.push_back(snapshot());
    restore(s);
    return true;
}

bool Document::redo() {
    if (redo_.empty()) return false;
    const Snapshot s = redo_.back();
    redo_.pop_back();
    // The same order as in undo(): first the step's level, then the snapshot of its present state.
    level_ = s.level;
    variant_ = s.variant;
    undo_.push_back(snapshot());
    restore(s);
    return true;
}

// ---------------------------------------------------------------------------------------

void Document::recheck() {
    const std::string name = std::filesystem::path(o_.file).filename().string();
    // The level alone, as its file would hold it, judged by the checker's own rules.
    const std::string text = o_.mode == Mode::Classic
                                 ? classicLevelText(classic())
                                 : sliceLevelText(slice_[static_cast<size_t>(level_ - 1)]);
    // Going through the text means the checker sees exactly what a save would write for this
    // level.
    engine::PlistResult r = engine::PlistReader::readString(text, name);
    verdicts_.clear();
    // A text that does not parse gives one verdict with the key "file"; there is no entry to check
    // further.
    if (!r.ok()) {
        verdicts_.push_back({name, level_, 0, "file", r.error});
        return;
    }
    // The text holds this level alone, so its entry is at index 0 whatever its number; level_ is
    // passed on for the messages.
    const engine::PlistValue& entry = *r.value.get("LevelDataList")->at(0);
    // A classic entry's first element is its board. For a slice level, problems with another
    // variant's number are dropped, and those with variant 0 are kept whichever variant is on
    // show.
    if (o_.mode == Mode::Classic) {
        verdicts_ = checkClassicBoard(*entry.at(0), level_, name);
    } else {
        // Every variant's problems are the level's, but the ones on show come first.
        for (Problem& p : checkSliceEntry(entry, level_, name))
            if (p.variant == variant_ || p.variant == 0) verdicts_.push_back(std::move(p));
    }
}

// The set holds a cell once even if several problems name it, and problems with a negative cell
// are left out.
std::set<int> Document::verdictCells() const {
    std::set<int> out;
    for (const Problem& p : verdicts_)
        if (p.cell >= 0) out.insert(p.cell);
    return out;
}

// The whole file with all its levels, not just the one on show.
std::string Document::fileText() const {
    return o_.mode == Mode::Classic ? classicFileText(classic_) : sliceFileText(slice_);
}

// Leaves the document's file name, unsaved mark and status as they are.
bool Document::writeCopy(const std::string& path, std::string& error) const {
    return engine::writeWholeFile(path, fileText(), error);
}

bool Document::save(std::string& message) {
    const std::string name = std::filesystem::path(o_.file).filename().string();
    // The first save of a level with problems over the shipped file writes nothing and returns
    // false; a second one in a row goes through. An edit, an undo or a move to another level in
    // between clears the flag, and the question comes again.
    if (!verdicts_.empty() && inShippedFile() && !confirmPending_) {
        confirmPending_ = true;
        message = "level " + std::to_string(level_) + " has " + std::to_string(verdicts_.size()) +
                  (verdicts_.size() == 1 ? " problem" : " problems") +
                  ": save again to write it over the shipped " + name;
        status_ = message;
        return false;
    }
    // Used up by this save, so the next one asks again while problems remain.
    confirmPending_ = false;
    std::string error;
    if (!engine::writeWholeFile(o_.file, fileText(), error)) {
        message = "not saved: " + error;
        status_ = message;
        return false;
    }
    // Cleared only after the write succeeded. What goes wrong from here on is added to the
    // message, and save() still returns true because the file is written.
    dirty_ = false;
    // The game reads it back as it would at a level's start.
    std::string readBack;
    if (o_.mode == Mode::Classic) {
        ClassicLevelEntry e;
        const ClassicLevel& L = classic();
        // The loader counts levels from 0. The values it returns are compared with those in
        // memory, to show up anything the written form does not carry over.
        if (!LoadClassicLevel(std::filesystem::absolute(o_.file).string(), level_ - 1, e, error))
            readBack = "the game refuses it: " + error;
        else if (e.moves != L.moves || e.lineData != L.lineData() || e.target != L.targets ||
                 e.scores != L.scores || e.bombRate != L.bomb || e.lockRate != L.lock)
            readBack = "the game reads level " + std::to_string(level_) + " back differently";
    } else {
        // The file is parsed once, and each variant is then read from that result; the loop ends
        // at the first trouble, when readBack is no longer empty.
        engine::PlistResult r = engine::PlistReader::readFile(o_.file);
        if (!r.ok()) readBack = "the game cannot read it back: " + r.error;
        for (int v = 0; readBack.empty() && v < variantCount(); ++v) {
            SliceLevelVariant got;
            if (!ReadSliceLevel(
                    r.value, name, level_, [v]() { return static_cast<long>(v); }, got, error)) {
                readBack = "the game refuses it: " + error;
                break;
            }
            // got.variant tells which variant the reader took, counted from 0, so the comparison
            // uses that and not v.
            const SliceVariant& want =
                slice_[static_cast<size_t>(level_ - 1)].variants[static_cast<size_t>(got.variant)];
            // The reader gives four numbers per fruit in one flat list, so the fruits are laid out
            // in the same order: x, y, kind, group.
            std::vector<int> line;
            for (const SliceFruit& f : want.fruits) line.insert(line.end(), {f.x, f.y, f.kind, f.group});
            if (got.targets != want.targets || got.lineData != line)
                readBack = "the game reads level " + std::to_string(level_) + " back differently";
        }
    }
    message = "saved " + name;
    // Saving to any other file leaves the hand-made levels alone.
    if (inShippedFile() && !o_.handMadeFile.empty()) {
        if (updateHandMade(error))
            message += " (kept through generate)";
        else
            message += "; " + error;
    }
    if (!readBack.empty()) message += "; " + readBack;
    status_ = message;
    return true;
}

// The shipped file is generated: a level saved over it stays only when it is written down
// as hand-made. A level edited back to its design leaves the hand-made file.
bool Document::updateHandMade(std::string& error) const {
    HandMadeLevels hand;
    // The hand-made file is rewritten whole below, so it is read first to keep the levels that
    // were not touched here.
    if (!readHandMade(o_.handMadeFile, hand, error)) return false;
    bool changedAny = false;
    // Each level edited since is compared again by its text, so going over one that an earlier
    // save has recorded changes nothing.
    for (int n : touchedLevels_) {
        if (o_.mode == Mode::Classic) {
            const ClassicLevel& now = classic_[static_cast<size_t>(n - 1)];
            // The design table ends at 260. A level past it counts as hand-made, and the short
            // circuit keeps recipeFor() from being asked for it.
            const bool designed = n <= kClassicLevelCount &&
                                  classicLevelText(buildClassicLevel(recipeFor(n))) == classicLevelText(now);
            auto it = hand.classic.find(n);
            if (designed && it != hand.classic.end()) {
                hand.classic.erase(it);
                changedAny = true;
            } else if (!designed &&
                       (it == hand.classic.end() || classicLevelText(it->second) != classicLevelText(now))) {
                hand.classic[n] = now;
                changedAny = true;
            }
        } else {
            const SliceLevel& now = slice_[static_cast<size_t>(n - 1)];
            // The text covers all the variants, so a change in one of them records the whole level
            // as hand-made.
            const bool designed = sliceLevelText(buildSliceLevel(n)) == sliceLevelText(now);
            auto it = hand.slice.find(n);
            if (designed && it != hand.slice.end()) {
                hand.slice.erase(it);
                changedAny = true;
            } else if (!designed &&
                       (it == hand.slice.end() || sliceLevelText(it->second) != sliceLevelText(now))) {
                hand.slice[n] = now;
                changedAny = true;
            }
        }
    }
    // With nothing added or removed the file is not written at all.
    if (!changedAny) return true;
    return engine::writeWholeFile(o_.handMadeFile, handMadeText(hand), error);
}

// The state as JSON. The variant keys appear in slice mode alone, and moves, scores, bomb and lock
// in classic mode alone.
engine::DumpJson Document::describe() const {
    engine::DumpJson j;
    j["mode"] = o_.mode == Mode::Classic ? "classic" : "slice";
    j["file"] = std::filesystem::path(o_.file).filename().string();
    j["level"] = level_;
    if (o_.mode == Mode::Slice) {
        j["variant"] = variant_;
        j["variants"] = variantCount();
    }
    j["brush"] = brush_.name;
    if (o_.mode == Mode::Classic) {
        const ClassicLevel& L = classic();
        // A row of the board as text: the fruit code, "/cube" when the cell has one, "." a hole.
        engine::DumpJson rows = engine::DumpJson::array();
        for (int r = 0; r < kRows; ++r) {
            std::string line;
            for (int c = 0; c < kCols; ++c) {
                if (c) line += ' ';
                line += codeToken(L, cellOf(r, c));
            }
            rows.push_back(line);
        }
        j["rows"] = rows;
        j["moves"] = L.moves;
        j["targets"] = L.targets;
        j["scores"] = L.scores;
        j["bomb"] = L.bomb;
        j["lock"] = L.lock;
    } else {
        const SliceVariant& v = slice();
        engine::DumpJson rows = engine::DumpJson::array();
        for (int r = 0; r < kSliceGrid; ++r) {
            std::string line;
            for (int c = 0; c < kSliceGrid; ++c) {
                // The loop does not stop at a match, so of several fruits at one position the last
                // in the list is shown.
                std::string t = ".";
                for (const SliceFruit& f : v.fruits)
                    if (f.x == sliceX(c) && f.y == sliceY(r)) t = std::to_string(f.kind);
                if (c) line += ' ';
                line += t;
            }
            rows.push_back(line);
        }
        j["rows"] = rows;
        j["targets"] = v.targets;
    }
    engine::DumpJson verdicts = engine::DumpJson::array();
    for (const Problem& p : verdicts_) {
        engine::DumpJson e;
        e["key"] = p.key;
        e["cell"] = p.cell;
        e["message"] = p.message;
        verdicts.push_back(e);
    }
    j["verdicts"] = verdicts;
    // The number of steps in each direction, not the steps themselves.
    j["undo"] = undo_.size();
    j["redo"] = redo_.size();
    j["dirty"] = dirty_;
    j["status"] = status_;
    return j;
}

}  // namespace levels::editor
