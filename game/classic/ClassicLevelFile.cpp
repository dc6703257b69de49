#include "game/classic/ClassicLevelFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/io/PlistCache.h"
#include "engine/io/PlistReader.h"
#include "game/shell/IntegerList.h"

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

struct Reader {
    const std::string& file;
    int level;
    const engine::PlistValue& dict;
    std::string& error;

    bool fail(const std::string& key, const std::string& what) {
        error = file + ": level " + std::to_string(level) + ": key '" + key + "': " + what;
        return false;
    }
    // present = false when the key is absent; a present value that is not text refuses.
    bool text(const std::string& key, std::string& out, bool& present) {
        const engine::PlistValue* v = dict.get(key);
        present = v != nullptr;
        if (!v) return true;
        if (!valueText(*v, out)) return fail(key, std::string("is a ") + v->typeName() + ", not a string");
        return true;
    }
    bool integer(const std::string& key, bool required, int& out) {
        std::string t;
        bool present = false;
        if (!text(key, t, present)) return false;
        if (!present) return required ? fail(key, "is missing") : true;
        auto n = engine::parsePlistInteger(t);
        if (!n || *n < INT32_MIN || *n > INT32_MAX) return fail(key, "'" + t + "' is not a decimal integer");
        out = static_cast<int>(*n);
        return true;
    }
    bool list(const std::string& key, bool required, std::vector<int>& out, bool* present = nullptr) {
        std::string t;
        bool has = false;
        if (!text(key, t, has)) return false;
        if (present) *present = has;
        if (!has) return required ? fail(key, "is missing") : true;
        shell::TransferStringToIntArr(t, out);
        return true;
    }
};

}  // namespace

bool LoadClassicLevel(const std::string& file, int level, ClassicLevelEntry& out, std::string& error) {
    out = ClassicLevelEntry{};
    const std::string name = std::filesystem::path(file).filename().string();
    // An absolute path (a tool or a test) is read as it is, a bare name through the assets.
    // Read once a session (again only when the file changes): every level start asks for it.
    std::shared_ptr<const engine::PlistResult> cached = std::filesystem::path(file).is_absolute()
                                                            ? engine::PlistCache::readFile(file)
                                                            : engine::PlistCache::readAsset(file);
    const engine::PlistResult& doc = *cached;
    auto fail = [&](const std::string& key, const std::string& what) {
        error = name + ": level " + std::to_string(level) + ": key '" + key + "': " + what;
        return false;
    };
    if (!doc.ok()) return fail("LevelDataList", "file not read (" + doc.error + ")");
    auto list = doc.value.getArray("LevelDataList");
    if (!list) return fail("LevelDataList", list.message);
    const engine::PlistValue& levels = *list.value;
    if (level < 0 || static_cast<size_t>(level) >= levels.size())
        return fail("LevelDataList", "the file has " + std::to_string(levels.size()) + " levels");
    const engine::PlistValue& entry = *levels.at(static_cast<size_t>(level));
    if (!entry.isArray() || entry.size() == 0 || !entry.at(0)->isDict())
        return fail("LevelDataList", "the level is not an array of board dictionaries");
    out.stageCount = static_cast<int>(entry.size());

    Reader r{name, level, *entry.at(0), error};
    bool has = false;
    if (!r.list("Tips", false, out.tips, &has)) return false;
    out.tipsCount += has;
    if (!r.list("Tips2", false, out.tips2, &has)) return false;
    out.tipsCount += has;
    if (!r.list("Tips3", false, out.tips3, &has)) return false;
    out.tipsCount += has;
    if (!r.integer("Moves", true, out.moves)) return false;
    if (out.moves < 1) return r.fail("Moves", "needs at least one move, got " + std::to_string(out.moves));
    if (!r.integer("Bomb", false, out.bombRate)) return false;
    if (!r.integer("FruitLock", false, out.lockRate)) return false;
    if (!r.list("Scores", true, out.scores)) return false;
    // Three rising positive thresholds: the stars and the progress bar divide by them.
    bool rising = out.scores.size() >= 3;
    for (size_t i = 0; rising && i < 3; ++i)
        rising = out.scores[i] > 0 && (i == 0 || out.scores[i] > out.scores[i - 1]);
    if (!rising) return r.fail("Scores", "needs three increasing positive thresholds");
    if (!r.list("NumOfTarget", true, out.target)) return false;
    if (out.target.empty()) return r.fail("NumOfTarget", "is empty");
    if (!r.list("LineData", true, out.lineData)) return false;
    for (size_t i = 0; i + 5 <= out.lineData.size(); i += 5) {
        int cell = out.lineData[i];
        if (cell < 0 || cell > 55)
            return r.fail("LineData", "record " + std::to_string(i / 5) + " names cell " +
                                          std::to_string(cell) + ", outside 0..55");
    }
    return true;
}
