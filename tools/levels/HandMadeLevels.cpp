/*
 * Reads and writes the plist of levels made by hand and lays them over the designed ones.
 * readHandMade checks the file into maps keyed by level number, handMadeText turns such maps back
 * into plist text, and applyHandMade replaces entries in the full level lists. The two shipped
 * functions join these steps for classic levels; when the file cannot be read they report it on
 * stderr and fall back to the design.
 */
#include "tools/levels/HandMadeLevels.h"

#include <cstdio>
#include <filesystem>

#include "engine/io/PlistReader.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/LevelFileRead.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/PlistWriter.h"

namespace levels {

namespace {

// The numbers of a mode's dictionary: decimal, 1 to 100000.
bool levelNumber(const std::string& key, int& out) {
    // Six digits are enough for 100000 and keep std::stoi from overflowing. Leading zeros pass, so
    // "007" is level 7.
    if (key.empty() || key.size() > 6) return false;
    for (char c : key)
        if (c < '0' || c > '9') return false;
    out = std::stoi(key);
    return out >= 1 && out <= 100000;
}

}  // namespace

// A missing file is no error: the result is true with both maps empty. On a false return, out may
// already hold the levels read before the bad one, so the caller should discard it.
bool readHandMade(const std::string& path, HandMadeLevels& out, std::string& error) {
    out = HandMadeLevels{};
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    const std::string name = std::filesystem::path(path).filename().string();
    engine::PlistResult r = engine::PlistReader::readFile(path);
    if (!r.ok()) {
        error = r.error;
        return false;
    }
    if (!r.value.isDict()) {
        error = name + ": the file is not a dictionary of Classic and Slice";
        return false;
    }
    // Either mode may be absent, but any other key at the top refuses the whole file.
    for (const std::string& mode : r.value.keys()) {
        const engine::PlistValue* byNumber = r.value.get(mode);
        if ((mode != "Classic" && mode != "Slice") || !byNumber->isDict()) {
            error = name + ": " + mode + ": expected Classic or Slice, each a dictionary of levels";
            return false;
        }
        for (const std::string& key : byNumber->keys()) {
            int n = 0;
            if (!levelNumber(key, n)) {
                error = name + ": " + mode + ": '" + key + "' is not a level number";
                return false;
            }
            const engine::PlistValue& entry = *byNumber->get(key);
            std::string why;
            if (mode == "Classic") {
                ClassicLevel L;
                // A classic entry is an array, of which only the first board dictionary is read.
                if (!entry.isArray() || entry.size() == 0 || !entry.at(0)->isDict())
                    why = "not an array of board dictionaries";
                else
                    readClassicBoard(*entry.at(0), n, L, why);
                if (why.empty()) out.classic[n] = std::move(L);
            } else {
                SliceLevel L;
                if (readSliceEntry(entry, n, L, why)) out.slice[n] = std::move(L);
            }
            // One bad level stops the reading, and the message names the file, mode and level.
            if (!why.empty()) {
                error = name + ": " + mode + " level " + key + ": " + why;
                return false;
            }
        }
    }
    return true;
}

std::string handMadeText(const HandMadeLevels& levels) {
    // Both mode dictionaries are written even when empty, in the shape readHandMade accepts.
    PlistNode root = PlistNode::dict();
    PlistNode classic = PlistNode::dict(), slice = PlistNode::dict();
    for (const auto& [n, L] : levels.classic) classic.set(std::to_string(n), classicEntryNode(L));
    for (const auto& [n, L] : levels.slice) slice.set(std::to_string(n), sliceEntryNode(L));
    root.set("Classic", classic);
    root.set("Slice", slice);
    return writePlist(root);
}

// Level n sits at index n - 1, so the numbers must start at 1, as readHandMade ensures. A number
// past the end of a list fails, but the levels replaced before it stay replaced.
bool applyHandMade(const HandMadeLevels& hand, std::vector<ClassicLevel>& classic,
                   std::vector<SliceLevel>& slice, std::string& error) {
    for (const auto& [n, L] : hand.classic) {
        if (n > static_cast<int>(classic.size())) {
            error = "hand-made classic level " + std::to_string(n) + ": there are only " +
                    std::to_string(classic.size()) + " levels";
            return false;
        }
        ClassicLevel& designed = classic[static_cast<size_t>(n - 1)];
        // Works on a copy because the arc and sentences still have to be read from the design
        // being replaced.
        ClassicLevel made = L;
        made.number = n;
        made.arc = designed.arc;
        // Tips are paired by position up to the shorter list. With three made and two designed,
        // the third keeps its own sentence.
        for (size_t s = 0; s < made.tips.size() && s < designed.tips.size(); ++s)
            made.tips[s].sentence = designed.tips[s].sentence;
        designed = std::move(made);
    }
    for (const auto& [n, L] : hand.slice) {
        if (n > static_cast<int>(slice.size())) {
            error = "hand-made slice level " + std::to_string(n) + ": there are only " +
                    std::to_string(slice.size()) + " levels";
            return false;
        }
        // A slice level replaces the design whole; nothing is carried over.
        slice[static_cast<size_t>(n - 1)] = L;
        slice[static_cast<size_t>(n - 1)].number = n;
    }
    return true;
}

ClassicLevel shippedClassicLevel(int n) {
    // Read once a process: the lab asks for a level in every task.
    static const HandMadeLevels hand = [] {
        HandMadeLevels h;
        std::string error;
        if (!readHandMade(defaultHandMadePath(), h, error)) {
            std::fprintf(stderr, "zindlemark-levels: %s (playing the designed levels)\n", error.c_str());
            h = HandMadeLevels{};
        }
        return h;
    }();
    std::vector<ClassicLevel> one{buildClassicLevel(recipeFor(n))};
    auto it = hand.classic.find(n);
    if (it == hand.classic.end()) return one[0];
    // applyHandMade's rule for one level: the design's sentences and arc stay.
    HandMadeLevels just;
    // The list holds a single level, so the entry goes in under 1 whatever n is. applyHandMade
    // then numbers it 1, and the real number is put back afterwards.
    just.classic[1] = it->second;
    std::vector<SliceLevel> none;
    std::string error;
    applyHandMade(just, one, none, error);
    one[0].number = n;
    return one[0];
}

// Unlike shippedClassicLevel, this reads the file afresh on each call.
std::vector<ClassicLevel> shippedClassicLevels() {
    std::vector<ClassicLevel> classic = buildClassicLevels();
    HandMadeLevels hand;
    std::string error;
    if (!readHandMade(defaultHandMadePath(), hand, error)) {
        std::fprintf(stderr, "zindlemark-levels: %s (comparing with the designed levels)\n", error.c_str());
        return classic;
    }
    // The slice list passed below is empty, so any slice entry left here would fail the range
    // check and throw away the classic levels too.
    hand.slice.clear();
    std::vector<SliceLevel> none;
    if (!applyHandMade(hand, classic, none, error)) {
        std::fprintf(stderr, "zindlemark-levels: %s (comparing with the designed levels)\n", error.c_str());
        // Built again because the failed call may have replaced some levels already.
        return buildClassicLevels();
    }
    return classic;
}

std::string defaultHandMadePath() {
    // The source folder is fixed when the program is built, so the path does not depend on the
    // working directory.
    return std::string(ZM_LEVELS_SOURCE_DIR) + "/tools/levels/HandMadeLevels.plist";
}

}  // namespace levels
