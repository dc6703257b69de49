// The classic level loader and the level checker on any level file: a level is read or
// refused with one line naming file, level and key; a read level holds only what the
// board can take. The tools' own reader (the editor's, diff's) reads a file or refuses it
// in one line, and what it writes back reads into the same levels again.
#include "FuzzSupport.h"
#include "engine/io/PlistReader.h"
#include "game/classic/ClassicLevelFile.h"
#include "tools/levels/Checker.h"
#include "tools/levels/LevelFileRead.h"
#include "tools/levels/LevelFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zmfuzz::quietLog();
    engine::PlistResult doc =
        engine::PlistReader::readString(zmfuzz::text(data, size), "LevelOfClassic.plist");
    if (!doc.ok()) return 0;
    for (int level = 0; level < 4; ++level) {
        ClassicLevelEntry entry;
        std::string error;
        if (!ReadClassicLevel(doc.value, "LevelOfClassic.plist", level, entry, error)) {
            ZM_FUZZ_REQUIRE(
                error.rfind("LevelOfClassic.plist: level " + std::to_string(level + 1) + ": key '", 0) == 0);
            ZM_FUZZ_REQUIRE(error.find('\n') == std::string::npos);
            continue;
        }
        ZM_FUZZ_REQUIRE(entry.moves >= 1 && entry.moves <= kClassicMaxMoves);
        ZM_FUZZ_REQUIRE(entry.lineData.size() <= static_cast<size_t>(kClassicMaxLineDataNumbers));
        for (size_t i = 0; i + 5 <= entry.lineData.size(); i += 5) {
            ZM_FUZZ_REQUIRE(entry.lineData[i] >= 0 && entry.lineData[i] <= 55);
            ZM_FUZZ_REQUIRE(entry.lineData[i + 1] >= 0 && entry.lineData[i + 1] <= kClassicMaxCellX);
            ZM_FUZZ_REQUIRE(entry.lineData[i + 2] - kClassicLineDataYOffset >= 0);
        }
        std::string why;
        ZM_FUZZ_REQUIRE(CheckClassicTargets(entry.target, why));
    }
    for (const levels::Problem& p : levels::checkClassic(doc.value, "LevelOfClassic.plist"))
        ZM_FUZZ_REQUIRE(p.line().find('\n') == std::string::npos);
    std::vector<levels::ClassicLevel> read;
    std::string error;
    if (!levels::readClassicLevels(doc.value, "LevelOfClassic.plist", read, error)) {
        ZM_FUZZ_REQUIRE(error.rfind("LevelOfClassic.plist: ", 0) == 0 &&
                        error.find('\n') == std::string::npos);
        return 0;
    }
    const std::string text = levels::classicFileText(read);
    engine::PlistResult again = engine::PlistReader::readString(text, "again");
    ZM_FUZZ_REQUIRE(again.ok());
    std::vector<levels::ClassicLevel> back;
    ZM_FUZZ_REQUIRE(levels::readClassicLevels(again.value, "again", back, error));
    ZM_FUZZ_REQUIRE(levels::classicFileText(back) == text);
    return 0;
}
