/*
 * Compares two level files by position and reports in words what changed in each level.
 * diffCommand reads its arguments, loads both plists, has isClassicFile choose the mode, and
 * passes the parsed levels to diffClassic or diffSlice, whose lines it prints. With --lab it takes
 * the level number back out of each classic line and plays both versions of that level. The exit
 * status is 2 for bad usage or files of different modes, 1 when a file cannot be read or the lab
 * fails, and 0 otherwise, even when levels differ.
 */
#include "tools/levels/LevelDiff.h"

#include <cstdio>
#include <filesystem>

#include "engine/io/PlistReader.h"
#include "tools/levels/EditorLab.h"
#include "tools/levels/Jobs.h"
#include "tools/levels/LabRun.h"
#include "tools/levels/LevelFileRead.h"
#include "tools/levels/PlistWriter.h"

namespace levels {

namespace {

std::string listOf(const std::vector<int>& v) {
    return v.empty() ? "none" : joinInts(v);
}

// Adds nothing when the two texts are equal, so callers can pass every field in turn and only the
// changed ones reach the line.
void change(std::vector<std::string>& parts, const char* what, const std::string& a, const std::string& b) {
    if (a != b) parts.push_back(std::string(what) + " " + a + " -> " + b);
}

std::string cellList(const std::vector<int>& cells) {
    std::string s;
    // At most 12 cells are spelled out: a list of 15 prints the first 12 and then " and 3 more".
    for (size_t i = 0; i < cells.size() && i < 12; ++i) {
        if (i) s += ", ";
        s += std::to_string(cells[i]);
    }
    if (cells.size() > 12) s += " and " + std::to_string(cells.size() - 12) + " more";
    return s;
}

std::string joinParts(const std::vector<std::string>& parts) {
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) s += "; ";
        s += parts[i];
    }
    return s;
}

}  // namespace

std::vector<std::string> diffClassic(const std::vector<ClassicLevel>& a, const std::vector<ClassicLevel>& b) {
    std::vector<std::string> out;
    // Levels are paired by index, so one inserted in the middle shows every later pair that no
    // longer matches as changed, and the last level as added.
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string head = "level " + std::to_string(i + 1) + ": ";
        if (i >= a.size()) {
            out.push_back(head + "added");
            continue;
        }
        if (i >= b.size()) {
            out.push_back(head + "removed");
            continue;
        }
        const ClassicLevel &x = a[i], &y = b[i];
        // The written text decides whether a level changed, so a field the file does not carry,
        // such as the arc, never produces a line.
        if (classicLevelText(x) == classicLevelText(y)) continue;
        std::vector<std::string> parts;
        change(parts, "moves", std::to_string(x.moves), std::to_string(y.moves));
        change(parts, "targets", listOf(x.targets), listOf(y.targets));
        change(parts, "scores", listOf(x.scores), listOf(y.scores));
        change(parts, "bomb", std::to_string(x.bomb), std::to_string(y.bomb));
        change(parts, "lock", std::to_string(x.lock), std::to_string(y.lock));
        std::vector<int> cells;
        // A cell counts as changed when its code differs, or when x has the cell and the cube
        // differs; a cube value left on a cell x lacks is ignored.
        for (int c = 0; c < kCells; ++c)
            if (x.code[static_cast<size_t>(c)] != y.code[static_cast<size_t>(c)] ||
                (x.exists(c) && x.cube[static_cast<size_t>(c)] != y.cube[static_cast<size_t>(c)]))
                cells.push_back(c);
        if (!cells.empty()) parts.push_back("cells " + cellList(cells));
        std::string tipsA, tipsB;
        // Each step gets its own brackets, so moving a cell from one tip step to the next still
        // shows as a change.
        for (const TipStep& t : x.tips) tipsA += std::string("[") + listOf(t.cells) + "]";
        for (const TipStep& t : y.tips) tipsB += std::string("[") + listOf(t.cells) + "]";
        change(parts, "tips", tipsA.empty() ? "none" : tipsA, tipsB.empty() ? "none" : tipsB);
        out.push_back(head + joinParts(parts));
    }
    return out;
}

std::vector<std::string> diffSlice(const std::vector<SliceLevel>& a, const std::vector<SliceLevel>& b) {
    std::vector<std::string> out;
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string head = "level " + std::to_string(i + 1) + ": ";
        if (i >= a.size() || i >= b.size()) {
            out.push_back(head + (i >= a.size() ? "added" : "removed"));
            continue;
        }
        if (sliceLevelText(a[i]) == sliceLevelText(b[i])) continue;
        std::vector<std::string> parts;
        change(parts, "variants", std::to_string(a[i].variants.size()), std::to_string(b[i].variants.size()));
        // Only variants present on both sides are compared; extra ones show up in the "variants"
        // count alone.
        for (size_t v = 0; v < a[i].variants.size() && v < b[i].variants.size(); ++v) {
            const SliceVariant &x = a[i].variants[v], &y = b[i].variants[v];
            const std::string name = "variant " + std::to_string(v + 1);
            if (x.targets != y.targets)
                parts.push_back(name + " targets " + listOf(x.targets) + " -> " + listOf(y.targets));
            std::vector<int> fx, fy;
            // Flattening each fruit to x, y, kind lets plain vector comparison do the work. The
            // order counts too: the same fruits listed in another order are reported, with equal
            // numbers, as in "fruit 12 -> 12 (placed differently)".
            for (const SliceFruit& f : x.fruits) fx.insert(fx.end(), {f.x, f.y, f.kind});
            for (const SliceFruit& f : y.fruits) fy.insert(fy.end(), {f.x, f.y, f.kind});
            if (fx != fy)
                parts.push_back(name + " fruit " + std::to_string(x.fruits.size()) + " -> " +
                                std::to_string(y.fruits.size()) + " (placed differently)");
        }
        out.push_back(head + joinParts(parts));
    }
    return out;
}

namespace {

// Returns the usage exit status, so a caller can print the message and leave in one statement.
int bad(const std::string& what) {
    std::fprintf(stderr, "zindlemark-levels diff: %s\n", what.c_str());
    return 2;
}

// A classic file's levels have "Moves"; a slice file's variants do not.
bool isClassicFile(const engine::PlistValue& root) {
    auto list = root.getArray("LevelDataList");
    // A missing or empty list counts as classic. When both files pass as classic,
    // readClassicLevels then reports the missing key with the file's name.
    if (!list || list.value->size() == 0) return true;
    const engine::PlistValue* entry = list.value->at(0);
    // Only the first dictionary of the first level is looked at. The shape tests come first
    // because at(0) needs an array with something in it.
    return entry->isArray() && entry->size() > 0 && entry->at(0)->isDict() && entry->at(0)->has("Moves");
}

std::string labFigure(const editor::QuickLabFigures& f) {
    std::string s;
    for (const editor::QuickLabPlayer& p : f.players) {
        const Interval ci = p.tally.ci();
        char t[96];
        // A rate of 0.42 with an interval of 0.30 to 0.55 prints as "greedy 42% (30-55)". snprintf
        // cuts a very long player name at the buffer's size.
        std::snprintf(t, sizeof t, "%s%s %.0f%% (%.0f-%.0f)", s.empty() ? "" : ", ", p.name.c_str(),
                      100 * p.tally.rate(), 100 * ci.low, 100 * ci.high);
        s += t;
    }
    return s;
}

}  // namespace

int diffCommand(int argc, char** argv) {
    std::vector<std::string> files;
    bool lab = false;
    editor::QuickLabOptions o;
    o.jobs = processorCount();
    // Counting starts at 0, so argv must hold only what follows the verb, without the program
    // name.
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--lab") {
            lab = true;
        } else if (a == "--jobs" && i + 1 < argc) {
            // The ++i consumes the value. A trailing --jobs with no value fails the i + 1 < argc
            // test above and ends up as an unknown argument.
            if (!parseJobs(argv[++i], o.jobs))
                return bad(std::string("bad --jobs '") + argv[i] + "' (want 1-4096)");
        } else if (a == "--lab-runs" && i + 1 < argc) {
            // Both numbers are required: "200,50" sets 200 greedy and 50 MCTS runs, while "200"
            // alone converts one field and is refused. MCTS runs may be 0, but greedy needs at
            // least 1.
            if (std::sscanf(argv[++i], "%d,%d", &o.greedyRuns, &o.mctsRuns) != 2 || o.greedyRuns < 1 ||
                o.greedyRuns > 100000 || o.mctsRuns < 0 || o.mctsRuns > 10000)
                return bad(std::string("bad --lab-runs '") + argv[i] + "' (want GREEDY,MCTS)");
        } else if (!a.empty() && a[0] == '-') {
            return bad("unknown argument '" + a + "'");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return bad("want two level files: diff A B [--lab]");
    engine::PlistResult ra = engine::PlistReader::readFile(files[0]),
                        rb = engine::PlistReader::readFile(files[1]);
    // The comma operator discards fprintf's result, so the value returned is 1.
    if (!ra.ok()) return std::fprintf(stderr, "zindlemark-levels diff: %s\n", ra.error.c_str()), 1;
    if (!rb.ok()) return std::fprintf(stderr, "zindlemark-levels diff: %s\n", rb.error.c_str()), 1;
    const bool classic = isClassicFile(ra.value);
    if (classic != isClassicFile(rb.value))
        return bad("one file is a classic level file, the other a slice one");
    const std::string na = std::filesystem::path(files[0]).filename().string(),
                      nb = std::filesystem::path(files[1]).filename().string();
    std::string error;
    std::vector<std::string> lines;
    // Declared outside the branch because the lab loop below plays these levels; the slice lists
    // are needed only for the diff.
    std::vector<ClassicLevel> ca, cb;
    if (classic) {
        if (!readClassicLevels(ra.value, na, ca, error) || !readClassicLevels(rb.value, nb, cb, error))
            return std::fprintf(stderr, "zindlemark-levels diff: %s\n", error.c_str()), 1;
        lines = diffClassic(ca, cb);
    } else {
        std::vector<SliceLevel> sa, sb;
        if (!readSliceLevels(ra.value, na, sa, error) || !readSliceLevels(rb.value, nb, sb, error))
            return std::fprintf(stderr, "zindlemark-levels diff: %s\n", error.c_str()), 1;
        lines = diffSlice(sa, sb);
    }
    if (lines.empty()) {
        std::printf("%s and %s: no level differs\n", files[0].c_str(), files[1].c_str());
        return 0;
    }
    for (const std::string& line : lines) {
        std::printf("%s\n", line.c_str());
        if (!lab) continue;
        if (!classic) {
            std::printf("  (the quick lab plays classic levels)\n");
            continue;
        }
        // Relies on the head diffClassic writes: "level " is 6 characters, and stoi stops at the
        // colon, so "level 12: moves 20 -> 22" gives 12. Changing that prefix means changing this
        // offset.
        const int n = std::stoi(line.substr(6));
        // An added or removed level exists on one side only, so it has no before and after to
        // play.
        if (n > static_cast<int>(ca.size()) || n > static_cast<int>(cb.size())) continue;
        std::string figures[2];
        // Side 0 is the first file and prints as "before", side 1 the second. Each gets its own
        // QuickLab, which is started, finished and only then asked for figures; null figures mean
        // the run failed.
        for (int side = 0; side < 2; ++side) {
            editor::QuickLab q;
            const ClassicLevel& L = (side ? cb : ca)[static_cast<size_t>(n - 1)];
            if (!q.start(L, false, o, error))
                return std::fprintf(stderr, "zindlemark-levels diff: %s\n", error.c_str()), 1;
            q.finish();
            if (!q.figures())
                return std::fprintf(stderr, "zindlemark-levels diff: %s\n", q.error().c_str()), 1;
            figures[side] = labFigure(*q.figures());
        }
        std::printf("  before: %s\n  after:  %s\n", figures[0].c_str(), figures[1].c_str());
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace levels
