/*
 * Builds the plist text of level files and checks a classic file against the design table. An
 * entry function makes one level's node, and the file functions gather these under "LevelDataList"
 * for writePlist. The key names and number order must match what LevelFileRead.cpp parses, which
 * also compares levels through this text. loadMeasuredClassic joins both directions: it reads a
 * file, fills in each arc, checks the wanted levels and warns where the file and table part.
 */
#include "tools/levels/LevelFiles.h"

#include <algorithm>
#include <cstdio>

#include "engine/io/PlistReader.h"
#include "game/classic/ClassicLevelFile.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/HandMadeLevels.h"
#include "tools/levels/LevelFileRead.h"
#include "tools/levels/PlistWriter.h"

namespace levels {

PlistNode classicEntryNode(const ClassicLevel& L) {
    PlistNode d = PlistNode::dict();
    // Keys in sorted order, as plist editors keep them.
    if (L.bomb >= 1) d.set("Bomb", PlistNode::string(std::to_string(L.bomb)));
    // Bomb and FruitLock are left out when they are off, so a bomb of 0 and one of -1 give the
    // same text.
    if (L.lock > 0) d.set("FruitLock", PlistNode::string(std::to_string(L.lock)));
    d.set("LineData", PlistNode::string(joinInts(L.lineData())));
    d.set("Moves", PlistNode::string(std::to_string(L.moves)));
    d.set("NumOfTarget", PlistNode::string(joinInts(L.targets)));
    d.set("Scores", PlistNode::string(joinInts(L.scores)));
    static const char* tipKeys[3] = {"Tips", "Tips2", "Tips3"};
    // There are three tip keys, so a fourth step would not be written.
    for (size_t s = 0; s < L.tips.size() && s < 3; ++s)
        d.set(tipKeys[s], PlistNode::string(joinInts(L.tips[s].cells)));
    // The board sits in an array of one, because readClassicLevels expects an array and takes its
    // first element.
    PlistNode entry = PlistNode::array();
    entry.add(d);
    return entry;
}

PlistNode sliceEntryNode(const SliceLevel& level) {
    PlistNode entry = PlistNode::array();
    for (const SliceVariant& v : level.variants) {
        std::vector<int> line;
        // Four numbers a fruit, in the order readSliceEntry takes them back.
        for (const SliceFruit& f : v.fruits) line.insert(line.end(), {f.x, f.y, f.kind, f.group});
        PlistNode d = PlistNode::dict();
        d.set("LineData", PlistNode::string(joinInts(line)));
        d.set("NumOfTarget", PlistNode::string(joinInts(v.targets)));
        entry.add(d);
    }
    return entry;
}

std::string classicFileText(const std::vector<ClassicLevel>& levels) {
    PlistNode list = PlistNode::array();
    for (const ClassicLevel& L : levels) list.add(classicEntryNode(L));
    PlistNode root = PlistNode::dict();
    root.set("LevelDataList", list);
    return writePlist(root);
}

std::string sliceFileText(const std::vector<SliceLevel>& levels) {
    PlistNode list = PlistNode::array();
    for (const SliceLevel& level : levels) list.add(sliceEntryNode(level));
    PlistNode root = PlistNode::dict();
    root.set("LevelDataList", list);
    return writePlist(root);
}

namespace {

std::string intsText(const std::vector<int>& v) {
    std::string s = joinInts(v);
    // Texts over 40 characters keep their first 37 and gain "...", so the result is at most 40
    // long.
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// The first key where two levels differ, with both values; empty when they are the same level.
std::string firstDifference(const ClassicLevel& f, const ClassicLevel& d) {
    // The first value is always labelled as the file's and the second as the design's, so the
    // arguments must keep that order.
    auto differ = [](const char* key, const std::string& a, const std::string& b) {
        return std::string(key) + " '" + a + "' in the file, '" + b + "' in the design table";
    };
    if (f.moves != d.moves) return differ("Moves", std::to_string(f.moves), std::to_string(d.moves));
    if (f.lineData() != d.lineData()) {
        // Names only the first differing cell, as code/cube: "cell 12 is 3/0 in the file, 4/0 in
        // the design table". If no cell differs in either, the search goes on to the other keys.
        for (int c = 0; c < kCells; ++c) {
            const size_t i = static_cast<size_t>(c);
            if (f.code[i] != d.code[i] || f.cube[i] != d.cube[i])
                return "LineData: cell " + std::to_string(c) + " is " + std::to_string(f.code[i]) + "/" +
                       std::to_string(f.cube[i]) + " in the file, " + std::to_string(d.code[i]) + "/" +
                       std::to_string(d.cube[i]) + " in the design table";
        }
    }
    if (f.targets != d.targets) return differ("NumOfTarget", intsText(f.targets), intsText(d.targets));
    if (f.scores != d.scores) return differ("Scores", intsText(f.scores), intsText(d.scores));
    // Values below 1 all mean an unwritten key: 0 against -1 is no difference, 0 against 5 is.
    if (f.bomb != d.bomb && (f.bomb >= 1 || d.bomb >= 1))
        return differ("Bomb", std::to_string(f.bomb), std::to_string(d.bomb));
    if (f.lock != d.lock) return differ("FruitLock", std::to_string(f.lock), std::to_string(d.lock));
    const size_t tips = std::max(f.tips.size(), d.tips.size());
    // A step one side lacks compares as an empty list, and the limit of three matches what
    // classicEntryNode writes.
    for (size_t s = 0; s < tips && s < 3; ++s) {
        const std::vector<int> a = s < f.tips.size() ? f.tips[s].cells : std::vector<int>{};
        const std::vector<int> b = s < d.tips.size() ? d.tips[s].cells : std::vector<int>{};
        if (a != b) return differ(s == 0 ? "Tips" : s == 1 ? "Tips2" : "Tips3", intsText(a), intsText(b));
    }
    return "";
}

}  // namespace

std::string designDisagreement(const std::vector<ClassicLevel>& file, const std::vector<ClassicLevel>& design,
                               const std::string& path) {
    int differing = 0;
    std::string first;
    const size_t n = std::max(file.size(), design.size());
    for (size_t i = 0; i < n; ++i) {
        std::string why;
        if (i >= file.size())
            why = "missing from the file";
        else if (i >= design.size())
            why = "not in the design table";
        else
            why = firstDifference(file[i], design[i]);
        if (why.empty()) continue;
        // The post-increment is 0 only for the first level that differs, so its reason is kept and
        // later ones are just counted.
        if (differing++ == 0) first = "level " + std::to_string(i + 1) + ": " + why;
    }
    if (differing == 0) return "";
    return path + " differs from the design table on " + std::to_string(differing) +
           (differing == 1 ? " level" : " levels") + " (first: " + first +
           "); the tools measure the file, `zindlemark-levels generate` rewrites it from the table";
}

bool loadMeasuredClassic(const char* verb, const std::string& path, const std::vector<int>& wanted,
                         std::vector<ClassicLevel>& out) {
    std::string error;
    if (!readClassicFile(path, out, error)) {
        std::fprintf(stderr, "zindlemark-levels %s: %s\n", verb, error.c_str());
        return false;
    }
    // The file has no arc; a level keeps its design's (the lab's intended band).
    for (ClassicLevel& L : out) L.arc = L.number <= kClassicLevelCount ? recipeFor(L.number).arc : "";
    // An empty `wanted` passes, leaving every level of the file to the caller. One number out of
    // range fails the whole load, though `out` is already filled by then.
    for (int n : wanted)
        if (n < 1 || n > static_cast<int>(out.size())) {
            std::fprintf(stderr,
                         "zindlemark-levels %s: %s: level %d is not in the file (it has %zu levels)\n", verb,
                         path.c_str(), n, out.size());
            return false;
        }
    // A disagreement is only a warning on stderr and the load still succeeds, because the file is
    // what gets measured. Keeping it off stdout leaves the verb's own output unmixed.
    const std::string apart = designDisagreement(out, shippedClassicLevels(), path);
    if (!apart.empty()) std::fprintf(stderr, "zindlemark-levels %s: %s\n", verb, apart.c_str());
    return true;
}

}  // namespace levels
