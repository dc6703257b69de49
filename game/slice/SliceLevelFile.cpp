#include "game/slice/SliceLevelFile.h"

#include <cstdint>
#include <filesystem>

#include "engine/io/PlistCache.h"
#include "engine/io/PlistReader.h"
#include "game/shell/IntegerList.h"
#include "game/slice/SliceLevelEntry.h"
#include "game/slice/SliceRules.h"

namespace {

// What a refusal names: the file, the level (1-based as the file counts them), the variant.
struct Where {
    std::string file;
    int level = 0;
    int variant = 0;  // 1-based; 0 when the level as a whole is wrong
    std::string& error;

    bool fail(const std::string& key, const std::string& what) {
        error = file + ": level " + std::to_string(level);
        if (variant > 0) error += ", variant " + std::to_string(variant);
        error += ": " + key + ": " + what;
        return false;
    }
};

// The integers of a key that the file keeps as a string (an integer is taken too, as a
// hand-edited file may hold one). No more than maxItems of them: a board holds 49 fruit,
// and a list far longer is refused before it is read.
bool IntList(const engine::PlistValue& dict, const char* key, size_t maxItems, std::vector<int>& out,
             Where& at) {
    const engine::PlistValue* v = dict.get(key);
    if (!v) return at.fail(key, "is missing");
    if (v->isInteger()) {
        const int64_t n = *v->asInt();
        if (n < INT32_MIN || n > INT32_MAX) return at.fail(key, std::to_string(n) + " does not fit an int");
        out.push_back(static_cast<int>(n));
        return true;
    }
    if (!v->isString()) return at.fail(key, std::string("is ") + v->typeName() + ", not a string");
    std::string why;
    if (!shell::ParseIntegerList(v->asString(), maxItems, out, why)) return at.fail(key, why);
    return true;
}

bool CheckFruit(const std::vector<int>& line, Where& at) {
    for (size_t r = 0; r + 4 <= line.size(); r += 4) {
        const int x = line[r], y = line[r + 1], kind = line[r + 2];
        const std::string record =
            "record " + std::to_string(r / 4 + 1) + " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        if (!zm::slice::RecordOnGrid(x, y)) return at.fail("LineData", record + " is off the 7 x 7 grid");
        if (!zm::slice::IsFruitKind(kind))
            return at.fail("LineData", record + ": kind " + std::to_string(kind) + " is not a fruit 1..9");
    }
    return true;
}

}  // namespace

bool LoadSliceLevel(const std::string& file, int storedLevel, const std::function<long()>& draw,
                    SliceLevelVariant& out, std::string& error) {
    out = SliceLevelVariant{};
    const std::filesystem::path path(file);
    // An absolute path (a tool or a test) is read as it is, a bare name through the assets.
    // Parsed once a session (again only when the file changes): every level start asks for it.
    std::shared_ptr<const engine::PlistResult> cached =
        path.is_absolute() ? engine::PlistCache::readFile(file) : engine::PlistCache::readAsset(file);
    const engine::PlistResult& doc = *cached;
    if (!doc.ok()) {
        Where at{path.filename().string(), storedLevel < 1 ? 1 : storedLevel, 0, error};
        return at.fail("LevelDataList", "file not read (" + doc.error + ")");
    }
    return ReadSliceLevel(doc.value, path.filename().string(), storedLevel, draw, out, error);
}

bool ReadSliceLevel(const engine::PlistValue& root, const std::string& name, int storedLevel,
                    const std::function<long()>& draw, SliceLevelVariant& out, std::string& error) {
    out = SliceLevelVariant{};
    Where at{name, storedLevel < 1 ? 1 : storedLevel, 0, error};
    const engine::PlistValue* listValue = root.get("LevelDataList");
    if (!listValue) return at.fail("LevelDataList", "is missing");
    auto list = root.getArray("LevelDataList");
    if (!list) return at.fail("LevelDataList", std::string("is ") + listValue->typeName() + ", not an array");
    const engine::PlistValue& levels = *list.value;
    const int entry = zm::sliceLevelEntry(storedLevel, static_cast<int>(levels.size()));
    if (entry < 0) return at.fail("LevelDataList", "the file has no levels");
    at.level = entry + 1;
    const engine::PlistValue& variants = *levels.at(static_cast<size_t>(entry));
    if (!variants.isArray()) return at.fail("LevelDataList", "the level is not an array of variants");
    if (variants.size() == 0) return at.fail("LevelDataList", "the level has no variant");

    std::vector<SliceLevelVariant> read(variants.size());
    for (size_t v = 0; v < variants.size(); ++v) {
        at.variant = static_cast<int>(v) + 1;
        const engine::PlistValue& dict = *variants.at(v);
        if (!dict.isDict()) return at.fail("LevelDataList", "the variant is not a dictionary");
        // "Target" may be there; nothing reads it.
        if (!IntList(dict, "NumOfTarget", kSliceMaxTargetNumbers, read[v].targets, at)) return false;
        for (int code : read[v].targets)
            if (!zm::slice::IsTargetCode(code))
                return at.fail("NumOfTarget", zm::slice::TargetCodeProblem(code));
        if (!IntList(dict, "LineData", kSliceMaxLineDataNumbers, read[v].lineData, at)) return false;
        if (!CheckFruit(read[v].lineData, at)) return false;
    }
    const int n = static_cast<int>(variants.size());
    const int chosen = zm::slice::DrawMod(draw(), n);
    out = std::move(read[static_cast<size_t>(chosen)]);
    out.entry = entry;
    out.variant = chosen;
    out.variantCount = n;
    return true;
}
