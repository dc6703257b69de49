// The property-list reader: any bytes give a value tree or one error line, never a crash,
// and every leaf answers the typed readers.
#include "FuzzSupport.h"
#include "engine/io/PlistReader.h"

namespace {

void touchAll(const engine::PlistValue& v, int depth) {
    (void)v.asInt();
    (void)v.asReal();
    (void)v.asBool();
    (void)v.asString();
    ZM_FUZZ_REQUIRE(depth <= engine::PlistReader::kMaxDepth + 1);
    if (v.isDict()) ZM_FUZZ_REQUIRE(v.keys().size() == v.items().size());
    for (size_t i = 0; i < v.items().size(); ++i) {
        if (v.isDict()) ZM_FUZZ_REQUIRE(v.get(v.keys()[i]) == &v.items()[i]);
        touchAll(v.items()[i], depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zmfuzz::quietLog();
    engine::PlistResult r = engine::PlistReader::readString(zmfuzz::text(data, size), "fuzz.plist");
    if (r.ok())
        touchAll(r.value, 0);
    else
        ZM_FUZZ_REQUIRE(r.error.find('\n') == std::string::npos);
    return 0;
}
