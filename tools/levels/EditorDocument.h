// EditorDocument: what the level editor edits, without a window: a whole level file (all
// classic or all slice levels), the level and variant on show, the brush, the panel's
// numbers, undo and redo without limit, the checker's verdicts on the level as it stands,
// and saving through the atomic writer with a read-back by the game's own loader. The
// editor's scene draws it and turns touches into its operations; tests drive it directly
// or through a scripted session.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Dump.h"
#include "tools/levels/Checker.h"
#include "tools/levels/ClassicLevel.h"
#include "tools/levels/SliceLevel.h"

namespace levels::editor {

enum class Mode { Classic, Slice };

// One palette entry: what the brush puts into a cell.
struct Brush {
    enum class Layer { Fruit, Marker, Piece, Cube } layer = Layer::Fruit;
    int value = 1;        // Fruit: kind (slice 1..9); Marker: tens digit 1..4; Piece: code; Cube: code
    std::string name;     // "fruit3", "across", "key", "ice", ...
    char key = 0;         // the window's key for it
    std::string picture;  // the game's picture that shows it
};
const std::vector<Brush>& palette(Mode mode);
const Brush* brushNamed(Mode mode, const std::string& name);

// The panel's numbers, each with its step and its range.
enum class Field { Moves, Bomb, Lock, Score1, Score2, Score3, Target1, Target2, Target3, Target4 };
const char* fieldName(Field f);

// What the target slots of the panel can hold, in the order a tap cycles through them:
// none, fruit 1..6, keys, ground, ice, a score to reach (classic); none, fruit 1..9,
// colours 11..13, all (slice).
std::vector<int> targetChoices(Mode mode);

struct OpenOptions {
    Mode mode = Mode::Classic;
    std::string file;          // the level file
    std::string shippedFile;   // the game's own file of that mode (saving over it asks twice when in error)
    std::string handMadeFile;  // hand-made levels that `generate` keeps; "" for none
    int level = 1;             // 1-based
    int variant = 1;           // slice: 1-based
};

class Document {
public:
    // Reads the file; false with one line naming what was wrong.
    bool open(const OpenOptions& options, std::string& error);

    Mode mode() const { return o_.mode; }
    const std::string& file() const { return o_.file; }
    int level() const { return level_; }
    int variant() const { return variant_; }
    int levelCount() const;
    int variantCount() const;
    const ClassicLevel& classic() const { return classic_[static_cast<size_t>(level_ - 1)]; }
    const SliceVariant& slice() const;
    const std::vector<ClassicLevel>& classicLevels() const { return classic_; }
    const std::vector<SliceLevel>& sliceLevels() const { return slice_; }
    bool inShippedFile() const;

    // ---- choosing --------------------------------------------------------------------------
    bool showLevel(int level);  // 1-based; false when there is no such level
    bool showVariant(int variant);
    void setBrush(const Brush& b) { brush_ = b; }
    const Brush& brush() const { return brush_; }

    // ---- editing (each one undo step; a stroke is one step however many cells it paints) ----
    // Paints the brush into the cell (classic 0..55, slice 0..48); false when nothing changed.
    bool paint(int cell);
    // Right button: the cell becomes a hole (classic) or loses its fruit (slice).
    bool clear(int cell);
    void beginStroke();
    void endStroke();
    // Adds `steps` of the field's step (targets: the count; a score target: its score).
    bool adjust(Field f, int steps);
    // Cycles a target slot's kind (classic: score targets stand alone in slot 1).
    bool cycleTarget(int slot, int direction = 1);

    bool undo();
    bool redo();
    size_t undoDepth() const { return undo_.size(); }
    size_t redoDepth() const { return redo_.size(); }
    bool dirty() const { return dirty_; }

    // ---- the checker -----------------------------------------------------------------------
    const std::vector<Problem>& verdicts() const { return verdicts_; }
    // Cells a verdict points at.
    std::set<int> verdictCells() const;

    // ---- saving ----------------------------------------------------------------------------
    // Writes the whole file through the atomic writer and reads the level back with the
    // game's loader. A level in error over the shipped file needs `save` twice in a row.
    // True when written; the message says what happened either way.
    bool save(std::string& message);
    // A copy of the file as it stands, for the playtest; false with the reason.
    bool writeCopy(const std::string& path, std::string& error) const;
    const std::string& status() const { return status_; }
    void setStatus(std::string s) { status_ = std::move(s); }

    // {"mode", "file", "level", "variant", "brush", the board, the panel, "verdicts",
    //  "undo", "redo", "dirty", "status"}.
    engine::DumpJson describe() const;

private:
    struct Snapshot {
        int level = 0, variant = 0;
        ClassicLevel classic;
        SliceVariant slice;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& s);
    bool sameContent(const Snapshot& a, const Snapshot& b) const;
    void changed(Snapshot before);  // records an undo step (unless inside a stroke)
    void recheck();
    std::string fileText() const;
    ClassicLevel& classicRef() { return classic_[static_cast<size_t>(level_ - 1)]; }
    SliceVariant& sliceRef();
    bool updateHandMade(std::string& error) const;

    OpenOptions o_;
    std::vector<ClassicLevel> classic_;
    std::vector<SliceLevel> slice_;
    int level_ = 1, variant_ = 1;
    Brush brush_;
    std::vector<Snapshot> undo_, redo_;
    std::optional<Snapshot> strokeStart_;
    bool dirty_ = false;
    bool confirmPending_ = false;
    std::set<int> touchedLevels_;
    std::vector<Problem> verdicts_;
    std::string status_;
};

}  // namespace levels::editor
