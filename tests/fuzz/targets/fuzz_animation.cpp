// Animation JSON (.ExportJson): read or refused with a line; a read animation has
// movements of frames whose delays the float clock can count (a millisecond to an hour).
#include <cmath>

#include "FuzzSupport.h"
#include "engine/scene/ArmatureData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zmfuzz::quietLog();
    engine::ArmatureData armature;
    std::string error;
    if (!engine::parseArmatureJson(zmfuzz::text(data, size), "Export/fuzz.ExportJson", armature, error)) {
        ZM_FUZZ_REQUIRE(error.rfind("Export/fuzz.ExportJson: ", 0) == 0);
        return 0;
    }
    ZM_FUZZ_REQUIRE(!armature.movements.empty());
    for (const auto& m : armature.movements) {
        ZM_FUZZ_REQUIRE(!m.frames.empty());
        ZM_FUZZ_REQUIRE(armature.movementIndex(m.name) >= 0);
        for (const auto& f : m.frames) ZM_FUZZ_REQUIRE(f.delay >= 0.0009f && f.delay <= 3600.f);
        ZM_FUZZ_REQUIRE(std::isfinite(m.duration()));
    }
    return 0;
}
