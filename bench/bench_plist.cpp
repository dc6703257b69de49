// Parsing a level file: a 1 MB property list shaped like the classic level file (a dict
// holding an array of 260 levels, each an array of board dicts of strings).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/io/PlistReader.h"

namespace {

// Makes the text of a large property list in memory and times how fast the plist reader turns it
// into values. boardDict writes one board, levelFile joins the boards into a document once, and
// the benchmark parses that same string on every iteration, so neither disk access nor text
// building is in the measured time.
std::string boardDict(int level, int stage) {
    std::string cells;
    // Five numbers a cell, in 8 rows of 7. Cell 8 of level 0, stage 0 is "8,120,675,3,0": column 1
    // gives 60 + 60, row 1 gives 735 - 60.
    for (int c = 0; c < 56; ++c) {
        if (c) cells += ',';
        cells += std::to_string(c) + ',' + std::to_string(60 * (c % 7) + 60) + ',' +
                 std::to_string(735 - 60 * (c / 7)) + ',' + std::to_string((c * 7 + level + stage) % 6 + 1) +
                 ',' + std::to_string((c + level) % 4);
    }
    auto entry = [](const char* key, const std::string& value) {
        return "\t\t\t\t<key>" + std::string(key) + "</key>\n\t\t\t\t<string>" + value + "</string>\n";
    };
    return "\t\t\t<dict>\n" + entry("Bomb", std::to_string(level % 9)) +
           entry("FruitLock", std::to_string(level % 5)) + entry("LineData", cells) +
           entry("Moves", std::to_string(20 + level % 15)) +
           entry("NumOfTarget", "1," + std::to_string(10 + level % 30) + ",20,6") +
           entry("Scores", "3000,6000,9000") + entry("Tips", "17,18,24,0,3") + "\t\t\t</dict>\n";
}

// The static is filled on the first call, and the benchmark makes that call before its loop.
const std::string& levelFile() {
    static const std::string text = [] {
        std::string s =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n<dict>\n\t<key>LevelDataList</key>\n\t<array>\n";
        for (int level = 0; level < 260; ++level) {
            s += "\t\t<array>\n";
            // Three or four boards a level: 1.09 MB (1.04 MiB) in all.
            int stages = level % 2 == 0 ? 4 : 3;
            // 130 even levels of 4 boards and 130 odd ones of 3 make 910 boards.
            for (int stage = 0; stage < stages; ++stage) s += boardDict(level, stage);
            s += "\t\t</array>\n";
        }
        return s + "\t</array>\n</dict>\n</plist>\n";
    }();
    return text;
}

void BM_ParseLevelFile(benchmark::State& state) {
    const std::string& text = levelFile();
    for (auto _ : state) {
        auto result = engine::PlistReader::readString(text, "LevelOfClassic.plist");
        // A reader that stopped early would look fast, so the level count is checked too.
        if (!result.ok() || result.value.getArray("LevelDataList").value->size() != 260) {
            state.SkipWithError("the level file did not parse");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    // Bytes of one parse times the number of parses, from which the library works out the
    // throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseLevelFile)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
