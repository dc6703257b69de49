/*
 * Reads one classic level from a plist into a ClassicLevelEntry and stops at the first bad value
 * with a message naming file, level and key. LoadClassicLevel obtains the document and passes its
 * root to ReadClassicLevel, which finds the level's first dictionary and pulls each key through a
 * Reader. Values are stored as they are read, so a refused entry may be partly filled and only a
 * true return makes it usable. Levels count from 0 in calls and from 1 in messages.
 */
#include "game/classic/ClassicLevelFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/base/NumberText.h"
#include "engine/io/PlistCache.h"
#include "engine/io/PlistReader.h"
#include "game/shell/IntegerList.h"

bool CheckClassicTargets(const std::vector<int>& target, std::string& why) {
    if (target.empty()) {
        why = "is empty";
        return false;
    }
    // The length of the list chooses its meaning: one number is a score target, more are pairs of
    // kind and count.
    if (target.size() == 1) {
        if (target[0] >= kClassicMinScoreTarget && target[0] <= kClassicMaxScoreTarget) return true;
        why = "a single number is a score target from " + std::to_string(kClassicMinScoreTarget) + " to " +
              std::to_string(kClassicMaxScoreTarget) + ", got " + std::to_string(target[0]);
        return false;
    }
    // At most four pairs are checked, and an odd last number is ignored. The list 1, 20, 3, 15, 9
    // has 5 / 2 = 2 pairs, so the counts 20 and 15 are tested and the 9 is not.
    const size_t played = std::min<size_t>(target.size() / 2, 4);
    for (size_t i = 0; i < played; ++i) {
        const int count = target[2 * i + 1];
        if (count < 1 || count > kClassicMaxTargetCount) {
            why = "target " + std::to_string(i + 1) + " (kind " + std::to_string(target[2 * i]) +
                  "): count must be 1 to " + std::to_string(kClassicMaxTargetCount) + ", got " +
                  std::to_string(count);
            return false;
        }
    }
    return true;
}

namespace {

// The text of a value that the level file keeps as a string (an integer is accepted too,
// as a hand-edited file may hold one).
bool valueText(const engine::PlistValue& v, std::string& text) {
    if (v.isString()) {
        text = v.asString();
        return true;
    }
    if (v.isInteger()) {
        text = std::to_string(*v.asInt());
        return true;
    }
    return false;
}

// Holds references only, so it must not outlive the dictionary, name and error string it was built
// from. Its methods return false only after setting error.
struct Reader {
    const std::string& file;
    int level;
    const engine::PlistValue& dict;
    std::string& error;

    // Always returns false, so a caller can report and refuse in one return statement.
    bool fail(const std::string& key, const std::string& what) {
        error = file + ": level " + std::to_string(level + 1) + ": key '" + key + "': " + what;
        return false;
    }
    // present = false when the key is absent; a present value that is not text refuses.
    bool text(const std::string& key, std::string& out, bool& present) {
        const engine::PlistValue* v = dict.get(key);
        present = v != nullptr;
        // Absence is a success at this level; integer and list decide whether the key was
        // required.
        if (!v) return true;
        if (!valueText(*v, out)) return fail(key, std::string("is ") + v->typeName() + ", not a string");
        return true;
    }
    bool integer(const std::string& key, bool required, int& out) {
        std::string t;
        bool present = false;
        if (!text(key, t, present)) return false;
        // An absent optional key leaves out untouched, so the default in ClassicLevelEntry stands.
        if (!present) return required ? fail(key, "is missing") : true;
        auto n = engine::parsePlistInteger(t);
        if (!n) return fail(key, engine::quotedExcerpt(t) + " is not a decimal integer");
        // Tested before the cast, which would otherwise change the value: 3000000000 is refused
        // because it exceeds 2147483647.
        if (*n < INT32_MIN || *n > INT32_MAX)
            return fail(key, engine::quotedExcerpt(t) + " is beyond the 32-bit range");
        out = static_cast<int>(*n);
        return true;
    }
    bool list(const std::string& key, bool required, size_t maxItems, std::vector<int>& out,
              bool* present = nullptr) {
        std::string t, why;
        bool has = false;
        if (!text(key, t, has)) return false;
        // Reports that the key exists, before its text has been parsed as a list.
        if (present) *present = has;
        if (!has) return required ? fail(key, "is missing") : true;
        if (!shell::ParseIntegerList(t, maxItems, out, why)) return fail(key, why);
        return true;
    }
};

}  // namespace

bool LoadClassicLevel(const std::string& file, int level, ClassicLevelEntry& out, std::string& error) {
    // Clears what an earlier load left in the entry, even if the file then cannot be read.
    out = ClassicLevelEntry{};
    const std::string name = std::filesystem::path(file).filename().string();
    // An absolute path (a tool or a test) is read as it is, a bare name through the assets.
    // Read once a session (again only when the file changes): every level start asks for it.
    std::shared_ptr<const engine::PlistResult> cached = std::filesystem::path(file).is_absolute()
                                                            ? engine::PlistCache::readFile(file)
                                                            : engine::PlistCache::readAsset(file);
    // doc refers into the result that cached holds, so cached must stay in scope until
    // ReadClassicLevel returns.
    const engine::PlistResult& doc = *cached;
    if (!doc.ok()) {
        error = name + ": level " + std::to_string(level + 1) + ": key 'LevelDataList': file not read (" +
                doc.error + ")";
        return false;
    }
    return ReadClassicLevel(doc.value, name, level, out, error);
}

bool ReadClassicLevel(const engine::PlistValue& root, const std::string& name, int level,
                      ClassicLevelEntry& out, std::string& error) {
    out = ClassicLevelEntry{};
    auto fail = [&](const std::string& key, const std::string& what) {
        error = name + ": level " + std::to_string(level + 1) + ": key '" + key + "': " + what;
        return false;
    };
    auto list = root.getArray("LevelDataList");
    if (!list) return fail("LevelDataList", list.message);
    const engine::PlistValue& levels = *list.value;
    // The index is zero-based: in a file of 60 levels, 59 is the last one accepted.
    if (level < 0 || static_cast<size_t>(level) >= levels.size())
        return fail("LevelDataList", "the file has " + std::to_string(levels.size()) + " levels");
    const engine::PlistValue& entry = *levels.at(static_cast<size_t>(level));
    // The size is tested before at(0) is dereferenced. Only this first dictionary is read below;
    // the others just count towards stageCount.
    if (!entry.isArray() || entry.size() == 0 || !entry.at(0)->isDict())
        return fail("LevelDataList", "the level is not an array of board dictionaries");
    out.stageCount = static_cast<int>(entry.size());

    // Lists longer than a board could use are typos or attacks, refused before reading.
    constexpr size_t kMaxTips = 64, kMaxScores = 16, kMaxTargets = 16;
    Reader r{name, level, *entry.at(0), error};
    bool has = false;
    if (!r.list("Tips", false, kMaxTips, out.tips, &has)) return false;
    // Adds 1 when the key was present, so a level with Tips and Tips3 but no Tips2 ends with a
    // tipsCount of 2.
    out.tipsCount += has;
    if (!r.list("Tips2", false, kMaxTips, out.tips2, &has)) return false;
    out.tipsCount += has;
    if (!r.list("Tips3", false, kMaxTips, out.tips3, &has)) return false;
    out.tipsCount += has;
    if (!r.integer("Moves", true, out.moves)) return false;
    if (out.moves < 1) return r.fail("Moves", "needs at least one move, got " + std::to_string(out.moves));
    if (out.moves > kClassicMaxMoves)
        return r.fail("Moves", "allows at most " + std::to_string(kClassicMaxMoves) + " moves, got " +
                                   std::to_string(out.moves));
    if (!r.integer("Bomb", false, out.bombRate)) return false;
    if (!r.integer("FruitLock", false, out.lockRate)) return false;
    if (!r.list("Scores", true, kMaxScores, out.scores)) return false;
    // Three rising positive thresholds: the stars and the progress bar divide by them.
    bool rising = out.scores.size() >= 3;
    // The size test above keeps the indexing in range, and thresholds after the third are not
    // compared. With 500, 900, 900 the loop stops at i = 2, because 900 is not greater than 900.
    for (size_t i = 0; rising && i < 3; ++i)
        rising = out.scores[i] > 0 && (i == 0 || out.scores[i] > out.scores[i - 1]);
    if (!rising) return r.fail("Scores", "needs three increasing positive thresholds");
    if (!r.list("NumOfTarget", true, kMaxTargets, out.target)) return false;
    std::string why;
    if (!CheckClassicTargets(out.target, why)) return r.fail("NumOfTarget", why);
    if (!r.list("LineData", true, kClassicMaxLineDataNumbers, out.lineData)) return false;
    // Records are five numbers long, and an incomplete one at the end is skipped: 12 numbers give
    // records at 0 and 5, and the last two are not looked at.
    for (size_t i = 0; i + 5 <= out.lineData.size(); i += 5) {
        // Here y still includes the file's offset, so the accepted 35 to 835 stand for centres
        // from 0 to 800.
        const int cell = out.lineData[i], x = out.lineData[i + 1], y = out.lineData[i + 2];
        const std::string record = "record " + std::to_string(i / 5 + 1);
        // The board has 8 rows of 7, so 55 is row 7, column 6, the last cell.
        if (cell < 0 || cell > 55)
            return r.fail("LineData", record + " names cell " + std::to_string(cell) + ", outside 0..55");
        // The board draws and touches its cells on the screen; a centre far off it would
        // put fruit nobody can reach (and y - 35 must not wrap).
        if (x < 0 || x > kClassicMaxCellX || y < kClassicLineDataYOffset ||
            y > kClassicMaxCellY + kClassicLineDataYOffset)
            return r.fail("LineData", record + " (cell " + std::to_string(cell) + ") puts its centre at x " +
                                          std::to_string(x) + ", y " + std::to_string(y) +
                                          ", off the screen (x 0 to 480, y 35 to 835)");
    }
    return true;
}
