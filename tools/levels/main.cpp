// zindlemark-levels: writes the two level files (and the tutorial table) from the design
// tables, checks them, and plays the classic levels headless.
//
//   zindlemark-levels generate [--out DIR] [--hand-made FILE]
//   zindlemark-levels check [--classic FILE] [--slice FILE]
//   zindlemark-levels show LEVEL
//   zindlemark-levels play [--mode classic] [--classic FILE] [--levels LIST] [--runs N] [--jobs N]
//                          [--out FILE] [--screenshots DIR]
//   zindlemark-levels play --mode slice [--levels A-B] [--runs N] [--in-order M] [--store-init FILE]
//                          [--slice FILE] [--player expert|casual|novice] [--checks] [--jobs J] [--out FILE]
//   zindlemark-levels lab [--classic FILE] [--levels LIST] [--players NAME=RUNS,...] [--moves-runs N]
//   [--game-runs N]
//                         [--fixtures] [--check] [--jobs N] [--out FILE] [--plot FILE] [--refit FILE]
//                         [--shard K/N] [--calibrate CSV] [--report N [--report-out PNG]]
//   zindlemark-levels lab merge PARTS... [--out FILE] [--plot FILE] [--check]
//   zindlemark-levels fidelity [--classic FILE] [--levels LIST] [--samples N] [--jobs N] [--show N]
//                              [--min-share S]
//   zindlemark-levels gate [--classic FILE] [--baseline FILE] [--write-baseline] [--jobs N]
//   zindlemark-levels diff A B [--lab] [--lab-runs G,M] [--jobs N]
//   zindlemark-levels slice-runs FILE DATADIR LEVEL FIRST STEP TOTAL   (the editor's slice quick-lab worker)
//   zindlemark-levels edit [--mode classic|slice] [--level N] [--variant V] [--file F] [--headless ...]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/base/NumberText.h"
#include "engine/io/OutputFile.h"
#include "tools/levels/Checker.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/EditorCommand.h"
#include "tools/levels/EditorLab.h"
#include "tools/levels/HandMadeLevels.h"
#include "tools/levels/Lab.h"
#include "tools/levels/LevelDiff.h"
#include "tools/levels/LevelFileRead.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/Play.h"
#include "tools/levels/SliceDesign.h"

namespace {

int usage() {
    std::fprintf(
        stderr,
        "usage: zindlemark-levels generate [--out DIR] [--hand-made FILE]\n"
        "       zindlemark-levels check [--classic FILE] [--slice FILE]\n"
        "       zindlemark-levels show LEVEL\n"
        "       zindlemark-levels play [--mode classic] [--classic FILE] [--levels LIST] [--runs N] [--jobs "
        "N] [--out FILE] "
        "[--screenshots DIR]\n"
        "       zindlemark-levels play --mode slice [--levels A-B] [--runs N] [--in-order M] "
        "[--store-init FILE] [--slice FILE] [--player expert|casual|novice] [--checks] [--jobs J] [--out "
        "FILE]\n"
        "       zindlemark-levels lab [--classic FILE] [--levels LIST] [--players NAME=RUNS,...] "
        "[--moves-runs N] "
        "[--game-runs N] [--fixtures] [--check] [--jobs N] [--out FILE] [--plot FILE] [--refit FILE] "
        "[--shard K/N] [--calibrate CSV] [--report N [--report-out PNG]]\n"
        "       zindlemark-levels lab merge PARTS... [--out FILE] [--plot FILE] [--check]\n"
        "       zindlemark-levels fidelity [--classic FILE] [--levels LIST] [--samples N] [--jobs N] [--show "
        "N] "
        "[--min-share S]\n"
        "       zindlemark-levels gate [--classic FILE] [--baseline FILE] [--write-baseline] [--jobs N]\n"
        "       zindlemark-levels diff A B [--lab] [--lab-runs G,M] [--jobs N]\n"
        "       zindlemark-levels edit [--mode classic|slice] [--level N] [--variant V] [--file F] "
        "[--hand-made FILE] [--data-dir DIR] [--jobs N] [--lab-runs G,M] [--headless [--script FILE|-] "
        "[--screenshot FILE]]\n"
        "       --jobs N: worker processes, 1-4096 in every verb\n");
    return 2;
}

// Whole or not at all: a full disk must not leave a committed level file cut short.
bool writeFile(const std::string& path, const std::string& text) {
    std::string error;
    if (engine::writeWholeFile(path, text, error)) return true;
    std::fprintf(stderr, "zindlemark-levels: %s\n", error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    std::string dataDir = ZM_LEVELS_DATA_DIR;
    if (cmd == "generate") {
        std::string out = dataDir, handMade = levels::defaultHandMadePath();
        for (int i = 2; i < argc; ++i) {
            if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
                out = argv[++i];
            else if (!std::strcmp(argv[i], "--hand-made") && i + 1 < argc)
                handMade = argv[++i];
            else
                return usage();
        }
        auto classic = levels::buildClassicLevels();
        auto slice = levels::buildSliceLevels();
        // Levels made by hand in the editor replace their designs.
        levels::HandMadeLevels hand;
        std::string handError;
        if (!levels::readHandMade(handMade, hand, handError) ||
            !levels::applyHandMade(hand, classic, slice, handError)) {
            std::fprintf(stderr, "zindlemark-levels generate: %s\n", handError.c_str());
            return 1;
        }
        bool ok = writeFile(out + "/" + levels::kClassicFileName, levels::classicFileText(classic)) &&
                  writeFile(out + "/" + levels::kSliceFileName, levels::sliceFileText(slice)) &&
                  writeFile(out + "/" + levels::kTutorialFileName, levels::tutorialTable(classic));
        if (ok)
            std::printf("wrote %zu classic and %zu slice levels to %s (%zu hand-made)\n", classic.size(),
                        slice.size(), out.c_str(), hand.classic.size() + hand.slice.size());
        return ok ? 0 : 1;
    }
    if (cmd == "check") {
        std::string classic = dataDir + "/" + levels::kClassicFileName;
        std::string slice = dataDir + "/" + levels::kSliceFileName;
        for (int i = 2; i < argc; ++i) {
            if (!std::strcmp(argv[i], "--classic") && i + 1 < argc)
                classic = argv[++i];
            else if (!std::strcmp(argv[i], "--slice") && i + 1 < argc)
                slice = argv[++i];
            else
                return usage();
        }
        size_t n = 0;
        for (const auto& p : levels::checkClassicFile(classic)) std::printf("%s\n", p.line().c_str()), ++n;
        for (const auto& p : levels::checkSliceFile(slice)) std::printf("%s\n", p.line().c_str()), ++n;
        if (n == 0) std::printf("%s and %s: no problems\n", classic.c_str(), slice.c_str());
        // A valid file may still not be what the design table generates: say so, once.
        std::vector<levels::ClassicLevel> read;
        std::string error;
        if (n == 0 && levels::readClassicFile(classic, read, error)) {
            const std::string apart =
                levels::designDisagreement(read, levels::shippedClassicLevels(), classic);
            if (!apart.empty()) std::printf("note: %s\n", apart.c_str());
        }
        return n == 0 ? 0 : 1;
    }
    if (cmd == "show" && argc == 3) {
        long long number = 0;
        if (engine::parseDecimalInteger(argv[2], 1, levels::kClassicLevelCount, number) !=
            engine::NumberStatus::Ok) {
            std::fprintf(stderr, "zindlemark-levels show: bad level %s (want 1-%d)\n",
                         engine::quotedExcerpt(argv[2]).c_str(), levels::kClassicLevelCount);
            return 2;
        }
        auto level = levels::buildClassicLevel(levels::recipeFor(static_cast<int>(number)));
        std::printf("%s", levels::boardPicture(level).c_str());
        return 0;
    }
    if (cmd == "slice-runs")
        return levels::editor::sliceRunsCommand(argc - 2, argv + 2);  // the quick lab's worker
    if (cmd == "diff") return levels::diffCommand(argc - 2, argv + 2);
    if (cmd == "edit") return levels::editCommand(argc - 2, argv + 2, dataDir);
    if (cmd == "play") return levels::playCommand(argc - 2, argv + 2, dataDir);
    if (cmd == "lab") return levels::labCommand(argc - 2, argv + 2, dataDir);
    if (cmd == "fidelity") return levels::fidelityCommand(argc - 2, argv + 2, dataDir);
    if (cmd == "gate") return levels::gateCommand(argc - 2, argv + 2, dataDir);
    return usage();
}
