// The level tools measure the level file they are given, not the design table it was
// generated from: a level changed in the file is what the lab plays, and the tools say in
// one line where the file and the table part.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/Lab.h"
#include "tools/levels/LevelFileRead.h"
#include "tools/levels/LevelFiles.h"

namespace {

const std::string kData = std::string(ZM_SOURCE_DIR) + "/data";

using zmtest::readFile;

// The shipped classic file with one level's value of `key` replaced (every level's board
// dictionary has its keys in sorted order, each once).
std::string plantedFile(int level, const std::string& key, const std::string& value) {
    std::string text = readFile(kData + "/" + levels::kClassicFileName);
    size_t at = 0;
    for (int n = 0; n < level; ++n) {
        at = text.find("<key>Moves</key>", at + 1);
        if (at == std::string::npos) return "";
    }
    // Back to the start of this level's dictionary, then to the key.
    const size_t dict = text.rfind("<dict>", at);
    const size_t k = text.find("<key>" + key + "</key>", dict);
    const size_t open = text.find("<string>", k) + 8, close = text.find("</string>", open);
    return text.substr(0, open) + value + text.substr(close);
}

// The lab's main table row of a level: "| N | arc | moves | ..." (a level outside its band
// has a mark after its number).
std::string tableRow(const std::string& table, int level) {
    std::stringstream lines(table);
    const std::string head = "| " + std::to_string(level), arc = " | " + levels::recipeFor(level).arc + " | ";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(head, 0) == 0 && !std::isdigit(static_cast<unsigned char>(line[head.size()])) &&
            line.find(arc) != std::string::npos)
            return line.substr(line.find(arc));
    return "";
}

int lab(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return levels::labCommand(static_cast<int>(argv.size()), argv.data(), kData);
}

TEST(LabFile, TheShippedFileReadsBackAsTheDesignTable) {
    std::vector<levels::ClassicLevel> file;
    std::string error;
    ASSERT_TRUE(levels::readClassicFile(kData + "/" + levels::kClassicFileName, file, error)) << error;
    const auto design = levels::buildClassicLevels();
    ASSERT_EQ(file.size(), design.size());
    EXPECT_EQ(levels::designDisagreement(file, design, "shipped"), "");
    // What the model needs of a level is all read: the tutorial steps' cells included.
    for (size_t i = 0; i < file.size(); ++i) {
        EXPECT_EQ(file[i].tips.size(), design[i].tips.size()) << "level " << i + 1;
        EXPECT_EQ(file[i].lineData(), design[i].lineData()) << "level " << i + 1;
    }
}

TEST(LabFile, ALevelChangedInTheFileIsWhatTheLabPlays) {
    zmtest::TempDir dir("lab-file");
    // Level 30 has 24 moves; the file given to the lab has 12.
    const std::string planted = dir.write("planted.plist", plantedFile(30, "Moves", "12"));
    std::vector<levels::ClassicLevel> file;
    std::string error;
    ASSERT_TRUE(levels::readClassicFile(planted, file, error)) << error;
    EXPECT_EQ(file[29].moves, 12);
    const std::string line = levels::designDisagreement(file, levels::buildClassicLevels(), planted);
    EXPECT_NE(line.find("on 1 level (first: level 30: Moves '12' in the file, '24' in the design table)"),
              std::string::npos)
        << line;

    ASSERT_EQ(lab({"--levels", "30", "--runs", "60", "--jobs", "2", "--brief", "--out", dir / "shipped.md"}),
              0);
    ASSERT_EQ(lab({"--classic", planted, "--levels", "30", "--runs", "60", "--jobs", "2", "--brief", "--out",
                   dir / "planted.md"}),
              0);
    const std::string shipped = tableRow(readFile(dir / "shipped.md"), 30),
                      halved = tableRow(readFile(dir / "planted.md"), 30);
    const std::string arc = " | " + levels::recipeFor(30).arc;
    EXPECT_EQ(shipped.find(arc + " | 24 | "), 0u) << shipped;
    EXPECT_EQ(halved.find(arc + " | 12 | "), 0u) << halved;
    EXPECT_NE(shipped, halved);
}

TEST(LabFile, ABrokenOrShortFileIsOneLineAndNoRun) {
    zmtest::TempDir dir("lab-file-bad");
    const std::string damaged = dir.write("damaged.plist", "<plist><dict><key>LevelDataList</key>");
    const std::string noMoves = dir.write("nomoves.plist", plantedFile(7, "Moves", "x"));
    std::vector<levels::ClassicLevel> file;
    std::string error;
    EXPECT_FALSE(levels::readClassicFile(damaged, file, error));
    EXPECT_EQ(error.find(damaged), 0u) << error;
    EXPECT_FALSE(levels::readClassicFile(noMoves, file, error));
    EXPECT_NE(error.find("level 7"), std::string::npos) << error;
    EXPECT_NE(error.find("Moves"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(lab({"--classic", damaged, "--levels", "3", "--runs", "5", "--jobs", "1"}), 1);
    EXPECT_EQ(lab({"--classic", dir / "missing.plist", "--runs", "5", "--jobs", "1"}), 1);
    // A file of one level cannot be measured at level 30.
    levels::ClassicLevel one = levels::buildClassicLevel(levels::recipeFor(1));
    const std::string single = dir.write("one.plist", levels::classicFileText({one}));
    EXPECT_EQ(lab({"--classic", single, "--levels", "30", "--runs", "5", "--jobs", "1"}), 1);
    EXPECT_EQ(lab({"--classic", single, "--levels", "1", "--runs", "5", "--jobs", "1", "--brief"}), 0);
}

}  // namespace
