/*
 * Turns parsed plist trees into ClassicLevel and SliceLevel lists, stopping at the first value
 * that does not fit. The helpers and single-level readers leave a bare reason in `why`, the list
 * readers put the file name and level number in front, and the file readers load the plist first.
 * After a failure the output may hold the levels read so far, so callers must go by the return
 * value. The two text functions go the other way, through the writers of LevelFiles.h.
 */
#include "tools/levels/LevelFileRead.h"

#include <filesystem>

#include "engine/io/PlistReader.h"
#include "tools/levels/Checker.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/PlistWriter.h"

namespace levels {

namespace {

// A list under `key`; absent is an empty list unless required.
bool listAt(const engine::PlistValue& d, const char* key, bool required, std::vector<int>& out,
            std::string& why) {
    // Cleared first so that an absent optional key yields an empty list, not the caller's old
    // contents.
    out.clear();
    const engine::PlistValue* v = d.get(key);
    if (!v) {
        if (required) why = std::string(key) + ": missing required key";
        return !required;
    }
    // Number lists are stored as strings in these files, so a real plist array or integer is
    // refused by its type name.
    if (!v->isString()) {
        why = std::string(key) + ": is " + v->typeName() + ", not a string";
        return false;
    }
    std::string reason;
    if (!parseIntList(v->asString(), out, reason)) {
        why = std::string(key) + ": " + reason;
        return false;
    }
    return true;
}

bool oneAt(const engine::PlistValue& d, const char* key, int& out, std::string& why) {
    std::vector<int> v;
    if (!listAt(d, key, false, v, why)) return false;
    // Absent and present must be told apart here: listAt gives an empty list for an absent key,
    // which the size check below would refuse. An absent key leaves `out` as the caller set it.
    if (!d.has(key)) return true;
    if (v.size() != 1) {
        why = std::string(key) + ": must be one decimal integer";
        return false;
    }
    out = v[0];
    return true;
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

bool readClassicBoard(const engine::PlistValue& d, int level, ClassicLevel& out, std::string& why) {
    out = ClassicLevel{};
    out.number = level;
    std::vector<int> line;
    // The || chain stops at the first failure, so `why` describes that key and later ones are not
    // read.
    if (!oneAt(d, "Moves", out.moves, why) || !listAt(d, "LineData", true, line, why) ||
        !listAt(d, "NumOfTarget", true, out.targets, why) || !listAt(d, "Scores", true, out.scores, why) ||
        !oneAt(d, "Bomb", out.bomb, why) || !oneAt(d, "FruitLock", out.lock, why))
        return false;
    // oneAt accepts an absent key, so the requirement is checked separately. It comes after the
    // chain: a board lacking both LineData and Moves is reported for LineData.
    if (!d.has("Moves")) {
        why = "Moves: missing required key";
        return false;
    }
    if (line.size() % 5 != 0) {
        why =
            "LineData: " + std::to_string(line.size()) + " numbers is not a whole number of 5-number records";
        return false;
    }
    // Of each five numbers the first is the cell, the fourth its code and the fifth its cube; the
    // second and third are not kept.
    for (size_t i = 0; i < line.size(); i += 5) {
        const int cell = line[i];
        // The range test must come before exists(), which would otherwise be asked about a cell
        // off the board. exists() catches repeats because earlier records have already stored
        // their codes. A fault at i = 10 is reported as record 3.
        if (cell < 0 || cell >= kCells || out.exists(cell)) {
            why = "LineData: record " + std::to_string(i / 5 + 1) + " names cell " + std::to_string(cell) +
                  (cell < 0 || cell >= kCells ? ", outside 0..55" : " a second time");
            return false;
        }
        out.code[static_cast<size_t>(cell)] = line[i + 3];
        out.cube[static_cast<size_t>(cell)] = line[i + 4];
    }
    static const char* tipKeys[3] = {"Tips", "Tips2", "Tips3"};
    for (const char* key : tipKeys) {
        // Steps count only while the keys run without a gap: with Tips and Tips3 but no Tips2, one
        // step is read.
        if (!d.has(key)) break;
        TipStep step;
        if (!listAt(d, key, false, step.cells, why)) return false;
        out.tips.push_back(step);
    }
    return true;
}

bool readSliceEntry(const engine::PlistValue& entry, int level, SliceLevel& out, std::string& why) {
    out = SliceLevel{};
    out.number = level;
    if (!entry.isArray()) {
        why = "LevelDataList: the level is not an array of variants";
        return false;
    }
    // An empty array passes and gives a level with no variants.
    for (size_t v = 0; v < entry.size(); ++v) {
        const engine::PlistValue& d = *entry.at(v);
        const std::string at = "variant " + std::to_string(v + 1) + ": ";
        if (!d.isDict()) {
            why = at + "not a dictionary";
            return false;
        }
        SliceVariant sv;
        std::vector<int> line;
        // Kept apart from `why` so the variant's number can be put in front of the key's message.
        std::string reason;
        if (!listAt(d, "NumOfTarget", true, sv.targets, reason) ||
            !listAt(d, "LineData", true, line, reason)) {
            why = at + reason;
            return false;
        }
        if (line.size() % 4 != 0) {
            why = at + "LineData: " + std::to_string(line.size()) +
                  " numbers is not a whole number of 4-number records";
            return false;
        }
        // Each fruit takes four numbers, in the order sliceEntryNode writes them: x, y, kind,
        // group. Eight numbers make two fruits.
        for (size_t k = 0; k < line.size(); k += 4)
            sv.fruits.push_back({line[k], line[k + 1], line[k + 2], line[k + 3]});
        out.variants.push_back(std::move(sv));
    }
    return true;
}

bool readClassicLevels(const engine::PlistValue& root, const std::string& name,
                       std::vector<ClassicLevel>& out, std::string& error) {
    out.clear();
    auto list = root.getArray("LevelDataList");
    if (!list) {
        error = name + ": LevelDataList: " + list.message;
        return false;
    }
    for (size_t i = 0; i < list.value->size(); ++i) {
        const engine::PlistValue& entry = *list.value->at(i);
        const int n = static_cast<int>(i) + 1;
        std::string why;
        ClassicLevel L;
        if (!entry.isArray() || entry.size() == 0 || !entry.at(0)->isDict())
            why = "LevelDataList: the level is not an array of board dictionaries";
        else
            readClassicBoard(*entry.at(0), n, L, why);
        // The result of readClassicBoard is not used above; a non-empty `why` is the only sign of
        // failure. Every failing path in it must therefore set a message, or a half-read level
        // would be added.
        if (!why.empty()) {
            error = name + ": level " + std::to_string(n) + ": " + why;
            return false;
        }
        out.push_back(std::move(L));
    }
    return true;
}

bool readSliceLevels(const engine::PlistValue& root, const std::string& name, std::vector<SliceLevel>& out,
                     std::string& error) {
    out.clear();
    auto list = root.getArray("LevelDataList");
    if (!list) {
        error = name + ": LevelDataList: " + list.message;
        return false;
    }
    for (size_t i = 0; i < list.value->size(); ++i) {
        // The level number is its position in the list counted from 1, since the file stores no
        // number of its own.
        const int n = static_cast<int>(i) + 1;
        std::string why;
        SliceLevel L;
        if (!readSliceEntry(*list.value->at(i), n, L, why)) {
            error = name + ": level " + std::to_string(n) + ": " + why;
            return false;
        }
        out.push_back(std::move(L));
    }
    return true;
}

bool readClassicFile(const std::string& path, std::vector<ClassicLevel>& out, std::string& error) {
    engine::PlistResult r = engine::PlistReader::readFile(path);
    if (!r.ok()) {
        error = r.error;
        return false;
    }
    return readClassicLevels(r.value, fileName(path), out, error);
}

bool readSliceFile(const std::string& path, std::vector<SliceLevel>& out, std::string& error) {
    engine::PlistResult r = engine::PlistReader::readFile(path);
    if (!r.ok()) {
        error = r.error;
        return false;
    }
    return readSliceLevels(r.value, fileName(path), out, error);
}

// Writes a whole file holding just this level. The wrapping is the same for every level, so two
// texts differ only where the written fields do; number and arc are not written.
std::string classicLevelText(const ClassicLevel& level) {
    return classicFileText({level});
}

std::string sliceLevelText(const SliceLevel& level) {
    return sliceFileText({level});
}

}  // namespace levels
