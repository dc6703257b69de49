// Recordings: read or refused with "NAME:LINE: message"; and what the recorder writes of a
// read event reads back as the very same event, bit for bit.
#include <bit>
#include <sstream>

#include "FuzzSupport.h"
#include "engine/platform/ReplayFile.h"
#include "engine/platform/RunLimits.h"

// Reads the input as a recording, writes each accepted event back as a line, then parses those
// lines and requires the same events in the same order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zmfuzz::quietLog();
    std::istringstream in{std::string(zmfuzz::text(data, size))};
    std::vector<engine::ReplayEvent> events;
    std::string error;
    if (!engine::parseReplay(in, "fuzz.rec", events, &error)) {
        ZM_FUZZ_REQUIRE(error.rfind("fuzz.rec:", 0) == 0);
        // A refusal leaves no events behind, even when good lines came before the bad one.
        ZM_FUZZ_REQUIRE(events.empty());
        return 0;
    }
    std::string written;
    for (const auto& e : events) {
        ZM_FUZZ_REQUIRE(e.frame <= static_cast<uint64_t>(engine::kMaxRunFrames));
        written += engine::formatReplayLine(e.frame, e.event) + "\n";
    }
    std::istringstream again(written);
    std::vector<engine::ReplayEvent> back;
    // The second parse has to succeed, since its input is the recorder's own output.
    ZM_FUZZ_REQUIRE(engine::parseReplay(again, "again.rec", back, &error));
    ZM_FUZZ_REQUIRE(back.size() == events.size());
    for (size_t i = 0; i < back.size(); ++i) {
        ZM_FUZZ_REQUIRE(back[i].frame == events[i].frame);
        ZM_FUZZ_REQUIRE(back[i].event.type == events[i].event.type);
        ZM_FUZZ_REQUIRE(back[i].event.id == events[i].event.id);
        // Compared as bits: == on floats would refuse a NaN that came back unchanged, and would
        // take 0.0 for -0.0.
        ZM_FUZZ_REQUIRE(std::bit_cast<uint32_t>(back[i].event.location.x) ==
                        std::bit_cast<uint32_t>(events[i].event.location.x));
        ZM_FUZZ_REQUIRE(std::bit_cast<uint32_t>(back[i].event.location.y) ==
                        std::bit_cast<uint32_t>(events[i].event.location.y));
    }
    return 0;
}
