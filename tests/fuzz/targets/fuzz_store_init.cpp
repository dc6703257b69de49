// --store-init JSON: read or refused with one short line; what is read is exactly what a
// full JSON reader finds in the document (an object of 32-bit integers, the last of a
// repeated key counting).
#include <climits>
#include <map>
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/platform/ScriptSession.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zmfuzz::quietLog();
    const std::string_view text = zmfuzz::text(data, size);
    engine::StoreInitValues values;
    std::string error;
    if (!engine::parseStoreInit(text, values, &error)) {
        ZM_FUZZ_REQUIRE(values.empty());
        ZM_FUZZ_REQUIRE(!error.empty() && error.size() < 200);
        ZM_FUZZ_REQUIRE(error.find('\n') == std::string::npos);
        return 0;
    }
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    ZM_FUZZ_REQUIRE(!doc.is_discarded() && doc.is_object());
    std::map<std::string, int> last;
    for (const auto& [key, value] : values) {
        ZM_FUZZ_REQUIRE(!key.empty());
        last[key] = value;
    }
    ZM_FUZZ_REQUIRE(last.size() == doc.size());
    for (const auto& [key, value] : doc.items()) {
        ZM_FUZZ_REQUIRE(value.is_number_integer());
        ZM_FUZZ_REQUIRE(last.count(key) && value.get<long long>() == last[key]);
    }
    return 0;
}
