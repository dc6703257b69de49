// The lab split over machines: shards of one lab merged give the single run's table and plot
// byte for byte, and parts that do not make one lab are refused with one line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/Lab.h"
#include "tools/levels/LabShard.h"
#include "tools/levels/LevelFiles.h"

namespace {

const std::string kData = std::string(ZM_SOURCE_DIR) + "/data";

using zmtest::readFile;

int lab(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return levels::labCommand(static_cast<int>(argv.size()), argv.data(), kData);
}

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

TEST(LabShard, ShardsMergedGiveTheSingleRunByteForByte) {
    zmtest::TempDir dir("lab-shard");
    // Every phase: the fixtures' answers are not asked for (they take long under the
    // sanitizers), the runs of two players with the move and target variants, and a sample
    // of the real game's moves.
    const std::string file = dir.write("levels.plist", readFile(kData + "/" + levels::kClassicFileName));
    const std::vector<std::string> shape = {
        "--classic",    file, "--levels",           "2,9,31", "--players", "greedy=30,random=10",
        "--moves-runs", "10", "--fidelity-samples", "20"};
    ASSERT_EQ(
        lab(with(shape, {"--jobs", "2", "--brief", "--out", dir / "one.md", "--plot", dir / "one.png"})), 0);
    for (int k = 1; k <= 3; ++k)
        ASSERT_EQ(lab(with(shape, {"--shard", std::to_string(k) + "/3", "--jobs", "1", "--out",
                                   dir / ("part" + std::to_string(k))})),
                  0);
    // In any order.
    ASSERT_EQ(lab({"merge", dir / "part3", dir / "part1", dir / "part2", "--brief", "--out",
                   dir / "merged.md", "--plot", dir / "merged.png"}),
              0);
    const std::string one = readFile(dir / "one.md");
    EXPECT_FALSE(one.empty());
    EXPECT_EQ(one, readFile(dir / "merged.md"));
    EXPECT_EQ(readFile(dir / "one.png"), readFile(dir / "merged.png"));
    EXPECT_EQ(one.find("--jobs 2"), std::string::npos);  // how it was made is not in the table

    // Parts that do not make one lab.
    const std::string p1 = dir / "part1", p2 = dir / "part2", p3 = dir / "part3";
    EXPECT_EQ(lab({"merge", p1, p2, "--out", dir / "x.md"}), 1);          // shard 3 missing
    EXPECT_EQ(lab({"merge", p1, p2, p2, p3, "--out", dir / "x.md"}), 1);  // shard 2 twice
    ASSERT_EQ(lab(with({"--classic", file, "--levels", "2,9,31", "--players", "greedy=31"},
                       {"--shard", "2/3", "--jobs", "1", "--out", dir / "other"})),
              0);
    EXPECT_EQ(lab({"merge", p1, dir / "other", p3, "--out", dir / "x.md"}), 1);  // another lab
    const std::string text = readFile(p2);
    const std::string cut = dir.write("cut", text.substr(0, text.size() / 2));
    EXPECT_EQ(lab({"merge", p1, cut, p3, "--out", dir / "x.md"}), 1);
    EXPECT_EQ(lab({"merge", p1, p2, p3, "--out", p2}), 2);  // over a part
    // The level file changed since the shards measured it.
    dir.write("levels.plist", text.substr(0, 10) + readFile(file));
    EXPECT_EQ(lab({"merge", p1, p2, p3, "--out", dir / "x.md"}), 1);
    EXPECT_FALSE(std::ifstream(dir / "x.md").good());
}

TEST(LabShard, TheShardArgumentAndThePartFile) {
    int k = 0, n = 0;
    EXPECT_TRUE(levels::parseShard("3/4", k, n));
    EXPECT_EQ(k, 3);
    EXPECT_EQ(n, 4);
    for (const char* bad : {"0/4", "5/4", "4", "1/0", "a/b", "1/4x", "-1/4", ""})
        EXPECT_FALSE(levels::parseShard(bad, k, n)) << bad;
    // Every task in exactly one shard.
    for (int t = 0; t < 50; ++t) {
        int owners = 0;
        for (int s = 1; s <= 7; ++s) owners += levels::inShard(t, s, 7);
        EXPECT_EQ(owners, 1) << t;
    }
    zmtest::TempDir dir("lab-part");
    levels::LabPart p;
    p.args = {"--levels", "a b\nc"};
    p.fileHash = "0123456789abcdef";
    p.shard = 2;
    p.shards = 3;
    p.phases["runs"].count = 7;
    p.phases["runs"].results = {{1, std::string("\0\n\1", 3)}, {4, ""}};
    const std::string path = dir.write("p", levels::partText(p));
    levels::LabPart back;
    std::string error;
    ASSERT_TRUE(levels::readPart(path, back, error)) << error;
    EXPECT_EQ(back.args, p.args);
    EXPECT_EQ(back.phases["runs"].results, p.phases["runs"].results);
    // A task that is not the shard's, and a length past the end, are refused.
    levels::LabPart wrong = p;
    wrong.phases["runs"].results = {{2, "x"}};
    EXPECT_FALSE(levels::readPart(dir.write("w", levels::partText(wrong)), back, error));
    std::string text = levels::partText(p);
    text.replace(text.find("1 3\n"), 4, "1 999\n");
    EXPECT_FALSE(levels::readPart(dir.write("long", text), back, error));
    EXPECT_NE(error.find("long"), std::string::npos) << error;
}

}  // namespace
