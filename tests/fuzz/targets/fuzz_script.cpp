// The automation script: every line is run or refused with one line, whatever it holds.
// Nothing here writes a file or steps a frame: dumps go to memory, and the frames a line
// asks for are only counted.
#include <sstream>

#include "FuzzSupport.h"
#include "engine/director/Director.h"
#include "engine/platform/RunLimits.h"
#include "engine/platform/ScriptRunner.h"

namespace {

// Thrown when a line steps frame by frame for longer than a fuzz input should take: a
// `drag` over 16,666,666 seconds is a billion steps by design, each queueing a touch.
struct LongEnough {};

class CountingTarget : public engine::ScriptTarget {
public:
    uint64_t frames = 0;
    int steps = 0;
    void advanceFrames(uint64_t n) override {
        ZM_FUZZ_REQUIRE(n <= static_cast<uint64_t>(engine::kMaxRunFrames));
        frames += n;
        if (++steps > 20000) throw LongEnough{};
    }
    void enterBackground() override {}
    void enterForeground() override {}
    bool screenshot(const std::string&, std::string*) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zmfuzz::quietLog();
    CountingTarget target;
    std::ostringstream out;
    engine::ScriptRunner runner(target, out);
    // The file-writing commands keep their checks and lose their files.
    for (const char* kind : {"scene", "store", "audio", "board", "host"})
        runner.registerCommand(std::string("dump ") + kind, [](engine::ScriptCall& c) {
            if (!c.expectCount(0, 1, "dump KIND [FILE]")) return c.error();
            return engine::ScriptResult::ok();
        });
    runner.registerCommand("screenshot", [](engine::ScriptCall& c) {
        if (!c.expectCount(1, 1, "screenshot FILE")) return c.error();
        return engine::ScriptResult::ok();
    });
    std::istringstream in{std::string(zmfuzz::text(data, size))};
    std::string line;
    try {
        for (int number = 1; std::getline(in, line); ++number) {
            engine::ScriptResult r = runner.runLine(line, number);
            if (r.status == engine::ScriptResult::Status::Quit) break;
            if (r.status != engine::ScriptResult::Status::Ok) ZM_FUZZ_REQUIRE(!r.message.empty());
        }
    } catch (const LongEnough&) {
    }
    // The touches the lines queued: dropped with the director.
    engine::Director::reset();
    return 0;
}
