// The level gate guards every level: a level made harder in the file, classic or slice, is
// a failing row against the committed baseline, and the shipped files pass.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/Lab.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/SliceDesign.h"

namespace {

const std::string kData = std::string(ZM_SOURCE_DIR) + "/data";

struct GateResult {
    int code = 0;
    std::string out;
};

GateResult gate(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    GateResult r;
    r.code = levels::gateCommand(static_cast<int>(argv.size()), argv.data(), kData);
    r.out = testing::internal::GetCapturedStdout();
    return r;
}

TEST(LabGate, AClassicLevelWithHarderTargetsFailsItsRowAndItsBand) {
    zmtest::TempDir dir("gate-classic");
    // Level 31's targets raised from the tuned share to 400%: the greedy player falls from
    // about 89% to about 20%.
    auto levelsNow = levels::buildClassicLevels();
    levels::Recipe r = levels::recipeFor(31);
    ASSERT_LT(r.tuning.countPercent, 400);
    r.tuning.countPercent = 400;
    levelsNow[30] = levels::buildClassicLevel(r);
    const std::string planted = dir.write("planted.plist", levels::classicFileText(levelsNow));

    const GateResult shipped = gate({"--levels", "31", "--jobs", "2", "--check-bands"});
    EXPECT_EQ(shipped.code, 0) << shipped.out;
    const GateResult harder = gate({"--classic", planted, "--levels", "31", "--jobs", "2"});
    EXPECT_EQ(harder.code, 1) << harder.out;
    EXPECT_NE(harder.out.find("gate: level 31 greedy won "), std::string::npos) << harder.out;
    EXPECT_NE(harder.out.find("1 rows moved"), std::string::npos) << harder.out;
    const GateResult bands = gate({"--classic", planted, "--levels", "31", "--jobs", "2", "--check-bands"});
    EXPECT_NE(bands.out.find("gate: level 31 greedy won"), std::string::npos) << bands.out;
    EXPECT_NE(bands.out.find("outside its band"), std::string::npos) << bands.out;
}

TEST(LabGate, ASliceLevelSwappedForAHardOneFailsItsRow) {
    zmtest::TempDir dir("gate-slice");
    // The shipped slice file with level 3 (won every time) playing level 110's boards, cut
    // from the file's text: designing the 120 levels again takes a minute in this build.
    std::ifstream in(kData + "/" + levels::kSliceFileName, std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<size_t> starts;  // each level's "<array>" of variants, two tabs in
    for (size_t at = shipped.find("\n\t\t<array>\n"); at != std::string::npos;
         at = shipped.find("\n\t\t<array>\n", at + 1))
        starts.push_back(at);
    ASSERT_EQ(starts.size(), static_cast<size_t>(levels::kSliceLevelCount));
    auto level = [&](int n) {
        const size_t from = starts[static_cast<size_t>(n - 1)];
        return shipped.substr(from, shipped.find("\n\t\t</array>", from) - from);
    };
    std::string text = shipped;
    text.replace(starts[2], level(3).size(), level(110));
    const std::string planted = dir.write("planted.plist", text);
    const GateResult harder = gate({"--slice", planted, "--slice-levels", "3", "--jobs", "2"});
    EXPECT_EQ(harder.code, 1) << harder.out;
    EXPECT_NE(harder.out.find("gate: level 3 slice won "), std::string::npos) << harder.out;
    // Level 110 itself is unchanged by the cut, and the shipped level 3 passes.
    const GateResult kept = gate({"--slice", planted, "--slice-levels", "110", "--jobs", "2"});
    EXPECT_EQ(kept.code, 0) << kept.out;
    const GateResult asShipped = gate({"--slice-levels", "3", "--jobs", "2"});
    EXPECT_EQ(asShipped.code, 0) << asShipped.out;
}

TEST(LabGate, ABadBaselineOrLevelIsOneLineAndNoPass) {
    zmtest::TempDir dir("gate-bad");
    const std::string damaged = dir.write("base.txt", "3 greedy 10\n");
    const std::string twice = dir.write("twice.txt", "3 greedy 10 20\n3 greedy 11 20\n");
    const std::string over = dir.write("over.txt", "3 greedy 30 20\n");
    for (const std::string& b : {damaged, twice, over, dir / "missing.txt"})
        EXPECT_EQ(gate({"--baseline", b, "--levels", "3", "--jobs", "1"}).code, 1) << b;
    EXPECT_EQ(gate({"--levels", "0"}).code, 2);
    EXPECT_EQ(gate({"--levels", "3", "--write-baseline", "--baseline", dir / "out.txt"}).code, 2);
    // A level of the run that the baseline lacks fails (level 4: the model's greedy alone).
    const std::string other = dir.write("other.txt", "5 greedy 10 20\n");
    const GateResult lacks = gate({"--baseline", other, "--levels", "4", "--jobs", "2"});
    EXPECT_EQ(lacks.code, 1);
    EXPECT_NE(lacks.out.find("gate: level 4 greedy is not in the baseline"), std::string::npos) << lacks.out;
}

}  // namespace
