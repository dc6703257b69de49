// The slice level loader on any slice level file: a variant is read or refused with one
// line naming file, level, variant and key; a read variant stands only on the board's grid.
// (Not the level checker: its stroke search takes tens of milliseconds a variant, which
// would leave the fuzzer a few hundred runs a second.)
#include "FuzzSupport.h"
#include "engine/io/PlistReader.h"
#include "game/slice/SliceLevelFile.h"
#include "game/slice/SliceRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zmfuzz::quietLog();
    engine::PlistResult doc =
        engine::PlistReader::readString(zmfuzz::text(data, size), "LevelOfGuanKaList.plist");
    if (!doc.ok()) return 0;
    for (int stored = 1; stored <= 4; ++stored) {
        SliceLevelVariant v;
        std::string error;
        int draws = 0;
        auto draw = [&] { return static_cast<long>(++draws) * 7919; };
        if (!ReadSliceLevel(doc.value, "LevelOfGuanKaList.plist", stored, draw, v, error)) {
            ZM_FUZZ_REQUIRE(error.rfind("LevelOfGuanKaList.plist: level ", 0) == 0);
            ZM_FUZZ_REQUIRE(error.find('\n') == std::string::npos);
            ZM_FUZZ_REQUIRE(draws == 0);
            continue;
        }
        ZM_FUZZ_REQUIRE(draws == 1);
        ZM_FUZZ_REQUIRE(v.variant >= 0 && v.variant < v.variantCount);
        ZM_FUZZ_REQUIRE(v.lineData.size() <= kSliceMaxLineDataNumbers);
        for (size_t r = 0; r + 4 <= v.lineData.size(); r += 4) {
            ZM_FUZZ_REQUIRE(zm::slice::RecordOnGrid(v.lineData[r], v.lineData[r + 1]));
            ZM_FUZZ_REQUIRE(zm::slice::IsFruitKind(v.lineData[r + 2]));
        }
    }
    return 0;
}
