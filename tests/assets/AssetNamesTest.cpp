// The manifest against the names the game uses: every quoted asset name in the game's
// sources, and every name on the asset list, must be something the generator makes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/TempDir.h"
#include "tools/assetgen/Levels.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Tutorials.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// A new kind of asset file needs its suffix here, or the source scan passes over its names without
// a failure. The match is case-sensitive.
const char* kExtensions[] = {".png", ".plist", ".fnt", ".ExportJson", ".mp3", ".ogg"};

bool isAssetName(const std::string& s) {
    for (const char* e : kExtensions) {
        std::string ext = e;
        // The strict size test keeps the subtraction from wrapping below zero and means a bare
        // ".png", a suffix with no name before it, does not count as an asset.
        if (s.size() > ext.size() && s.compare(s.size() - ext.size(), ext.size(), ext) == 0) return true;
    }
    return false;
}

// Every string literal of a C++ source that names an asset (escapes honoured, comments skipped).
std::vector<std::string> quotedAssetNames(const std::string& src) {
    std::vector<std::string> out;
    // Each branch leaves i on the last character it consumed, because the loop's own ++i then
    // steps past it.
    for (size_t i = 0; i < src.size(); ++i) {
        if (src.compare(i, 2, "//") == 0) {
            i = src.find('\n', i);
            // An unterminated comment must end the scan here: npos plus the loop's ++i would wrap
            // to 0 and start the source over.
            if (i == std::string::npos) break;
            continue;
        }
        if (src.compare(i, 2, "/*") == 0) {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
            continue;
        }
        // Without this branch the quote inside such a literal would open a string, and text and
        // real names after it would swap roles.
        if (src[i] == '\'') {  // a character literal such as '"'
            size_t j = i + 1;
            while (j < src.size() && src[j] != '\'') j += src[j] == '\\' ? 2 : 1;
            i = j;
            continue;
        }
        if (src[i] != '"') continue;
        std::string lit;
        size_t j = i + 1;
        for (; j < src.size() && src[j] != '"'; ++j) {
            // The backslash is dropped and the next character kept as it stands, so an escaped
            // quote neither ends the literal nor loses its quote mark.
            if (src[j] == '\\' && j + 1 < src.size()) ++j;
            lit += src[j];
        }
        i = j;
        if (isAssetName(lit)) out.push_back(lit);
    }
    return out;
}

// Flattens the manifest into one set for exact lookups, but keeps a reference to it because
// patterns are expanded on demand. The manifest must therefore outlive this object.
struct Provided {
    const Manifest& m;
    std::set<std::string> names;
    explicit Provided(const Manifest& man) : m(man) {
        for (const std::string& n : gameNames(m)) names.insert(n);
        // Data files are joined to the game's names so that a quoted "LevelOfClassic.plist" passes
        // the same lookup as a picture.
        for (const std::string& n : m.dataFiles) names.insert(n);
    }
    // Empty when fine, else what is missing.
    std::vector<std::string> missing(const std::string& name) const {
        // A percent sign marks a printf-style name, which is expanded first; a name without one
        // must be in the set exactly.
        if (name.find('%') == std::string::npos)
            return names.count(name) ? std::vector<std::string>{} : std::vector<std::string>{name};
        std::vector<std::string> expanded = expandPattern(m, name);
        // A listed pattern may stand for nothing yet: tutorial pictures exist only for levels
        // that have tutorial steps.
        bool listed = std::any_of(m.patterns.begin(), m.patterns.end(),
                                  [&](const NamePattern& p) { return p.pattern == name; });
        // No expansion and no listing yields one message for the whole pattern, since there are no
        // numbers to report one by one.
        if (expanded.empty() && !listed) return {name + " (a numbered name with no known range)"};
        std::vector<std::string> out;
        // Expanded names are checked singly, so a gap in a numbered series is reported by its
        // concrete name together with the pattern it came from.
        for (const std::string& e : expanded)
            if (!names.count(e)) out.push_back(e + " (from " + name + ")");
        return out;
    }
};

std::vector<TutorialLevel> classicTutorials() {
    std::vector<TutorialLevel> t;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one. A failed read is recorded and the caller carries on
    // with what t holds.
    EXPECT_TRUE(readTutorials(std::string(ZM_SOURCE_DIR) + "/data/LevelOfClassic.plist", t));
    return t;
}

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

TEST(AssetNames, ScannerFindsQuotedNamesAndIgnoresCommentsAndEscapes) {
    std::string src =
        "// \"Commented.png\" is not used\n"
        "auto a = \"Fruit%d.png\"; char q = '\"'; auto b = \"Music/buttonSub.mp3\";\n"
        "/* \"Nope.plist\" */ auto c = \"say \\\"hi\\\".png\"; auto d = \"not an asset\";\n";
    // The scanner sees a commented line, a char literal holding a quote, and a block comment.
    // Results keep source order, and "not an asset" is read as a literal but dropped for its
    // suffix.
    EXPECT_EQ(quotedAssetNames(src),
              (std::vector<std::string>{"Fruit%d.png", "Music/buttonSub.mp3", "say \"hi\".png"}));
}

TEST(AssetNames, UnknownNamesAndPatternsAreReported) {
    // No tutorial levels are passed, so the names checked below do not depend on the level file.
    Manifest m = buildManifest({});
    Provided p(m);
    EXPECT_TRUE(p.missing("Fruit3.png").empty());
    EXPECT_TRUE(p.missing("Fruit%d_Left.png").empty());
    EXPECT_TRUE(p.missing("Guozhi4_%d.png").empty());
    EXPECT_TRUE(p.missing("LevelOfClassic.plist").empty());
    EXPECT_EQ(p.missing("Fruit11.png").size(), 1u);
    EXPECT_EQ(p.missing("Nothing%d.png").size(), 1u);
    EXPECT_EQ(expandPattern(m, "Game_ScoreAdd-%d.png").size(), 6u);
}

// Names the game writes (screenshots it saves), which are not assets it reads.
const std::set<std::string> kFilesTheGameWrites = {"share-%03d.png"};

TEST(AssetNames, EveryNameInTheGameSourcesIsGenerated) {
    Manifest m = buildManifest(classicTutorials());
    Provided p(m);
    fs::path game = fs::path(ZM_SOURCE_DIR) / "game";
    // Fatal, because the directory iterator below would throw on a folder that does not exist.
    ASSERT_TRUE(fs::is_directory(game));
    for (const auto& e : fs::recursive_directory_iterator(game)) {
        std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        for (const std::string& name : quotedAssetNames(readFile(e.path()))) {
            if (kFilesTheGameWrites.count(name)) continue;
            for (const std::string& miss : p.missing(name))
                ADD_FAILURE() << e.path().string() << ": asset " << miss << " is not generated";
        }
    }
}

TEST(AssetNames, EveryNameOnTheAssetListIsInTheManifest) {
    Manifest m = buildManifest(classicTutorials());
    Provided p(m);
    std::ifstream list(std::string(ZM_SOURCE_DIR) + "/tools/assetgen/asset_list.txt");
    // Stops at once if the list cannot be opened; otherwise the loop would read no lines and only
    // the count at the end would fail.
    ASSERT_TRUE(list.good());
    int n = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty()) continue;
        ++n;
        for (const std::string& miss : p.missing(line))
            ADD_FAILURE() << "asset list names " << miss << ", which the manifest lacks";
    }
    // Guards against a truncated list, which would otherwise pass simply by naming little.
    EXPECT_GT(n, 300);
}

namespace {
const char* kTinyLevels = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>LevelDataList</key><array>
  <array><dict><key>Moves</key><string>20</string>
    <key>LineData</key><string>0,60,700,1,0,1,120,700,2,0</string>
    <key>NumOfTarget</key><string>1,10</string><key>Tips</key><string>0,1</string></dict></array>
  <array><dict><key>Moves</key><string>20</string>
    <key>LineData</key><string>0,60,700,1,1,1,120,700,2,0</string>
    <key>NumOfTarget</key><string>20,1</string><key>Tips2</key><string>0,1</string></dict></array>
  <array><dict><key>Moves</key><string>20</string>
    <key>LineData</key><string>0,60,700,1,1</string><key>NumOfTarget</key><string>20,1</string></dict></array>
</array></dict></plist>)";
}

TEST(AssetNames, TutorialStepsComeFromTheLevelFile) {
    zmtest::TempDir tmp("assets");
    fs::path f = tmp.file("tiny_levels.plist");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before readTutorials opens it.
    std::ofstream(f) << kTinyLevels;
    std::vector<TutorialLevel> t;
    ASSERT_TRUE(readTutorials(f.string(), t));
    ASSERT_EQ(t.size(), 2u);  // the third level teaches nothing
    EXPECT_EQ(t[0].level, 1);
    EXPECT_EQ(t[0].steps, 1);
    // Tips "0,1" names cells 0 and 1, and LineData puts cell 1 at 120,700. The finger's path thus
    // has two points, the second at x 120 and y 700 - 35 = 665.
    ASSERT_EQ(t[0].paths[0].size(), 2u);
    EXPECT_FLOAT_EQ(t[0].paths[0][1].x, 120);
    EXPECT_FLOAT_EQ(t[0].paths[0][1].y, 665);  // the file's y is the centre plus 35
    // Only "Tips2": one step, shown with the picture and no finger (its own list is empty).
    EXPECT_EQ(t[1].level, 2);
    EXPECT_EQ(t[1].steps, 1);
    EXPECT_TRUE(t[1].paths[0].empty());
    // Level 2 brings ice for the first time, so that is its lesson.
    EXPECT_NE(tutorialText(t[1], 1).find("ice"), std::string::npos);
    Manifest m = buildManifest(t);
    // The two numbers are level and step, both counted from 1, and the expansion holds just the
    // pairs that exist: one step each for levels 1 and 2.
    EXPECT_EQ(expandPattern(m, "Tutorial_Black_%d_%d.png"),
              (std::vector<std::string>{"Tutorial_Black_1_1.png", "Tutorial_Black_2_1.png"}));
}

TEST(AssetNames, MalformedLevelFileIsRefusedAndMissingOneMeansNoTutorials) {
    zmtest::TempDir tmp("assets");
    fs::path f = tmp.file("bad_levels.plist");
    std::ofstream(f) << "<plist><dict><key>LevelDataList</key><array><string>oops</string>";
    std::vector<TutorialLevel> t;
    // Here the array holds a string where a level's own array belongs, and the tags are never
    // closed. An absent file, by contrast, is a success with an empty list.
    EXPECT_FALSE(readTutorials(f.string(), t));
    EXPECT_TRUE(readTutorials(tmp.file("no_such_levels.plist"), t));
    EXPECT_TRUE(t.empty());
}

TEST(AssetNames, EveryTutorialStepOfTheClassicLevelsHasItsPicture) {
    for (const TutorialLevel& t : classicTutorials())
        for (int s = 1; s <= t.steps; ++s) {
            std::string name = "Tutorial_Black_" + std::to_string(t.level) + "_" + std::to_string(s) + ".png";
            EXPECT_TRUE(fs::exists(fs::path(ZM_TEST_ASSET_DIR) / name)) << name;
        }
}

namespace {
// Two levels with a goal step each: fruit targets, and a score target.
const char* kGoalLevels = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>LevelDataList</key><array>
  <array><dict><key>LineData</key><string>0,60,700,1,0,1,120,700,2,0</string>
    <key>NumOfTarget</key><string>5,55,3,30</string><key>Tips</key><string>0,1</string>
    <key>Tips2</key><string>-1</string></dict></array>
  <array><dict><key>LineData</key><string>0,60,700,1,0,1,120,700,2,0</string>
    <key>NumOfTarget</key><string>800</string><key>Tips</key><string>0,1</string>
    <key>Tips2</key><string>-1</string></dict></array>
</array></dict></plist>)";

// A level file and its tutorials.txt in a directory of their own.
struct GoalFiles {
    fs::path dir;
    explicit GoalFiles(const std::string& sentences) {
        // mkdtemp replaces the six X's in place, so the template must be a writable string, and
        // the path is taken from it after the call. On failure dir stays empty, which a test can
        // check.
        std::string pattern = (fs::temp_directory_path() / "zm-goal-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
        std::ofstream(dir / "LevelOfClassic.plist") << kGoalLevels;
        // The sentences sit beside the level file under this fixed name, since readTutorials is
        // given the level file's path and nothing else.
        std::ofstream(dir / "tutorials.txt") << sentences;
    }
    ~GoalFiles() {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing from a
        // destructor.
        fs::remove_all(dir, ec);
    }
    std::string levels() const { return (dir / "LevelOfClassic.plist").string(); }
};
}  // namespace

TEST(AssetNames, AGoalStepNamesTheTargetsOfTheLevelItIsShownOn) {
    // Each line is level, step and sentence, separated by tabs.
    GoalFiles f("1\t2\tTo win, collect {targets}.\n2\t2\tReach {score} points to win.\n");
    ASSERT_FALSE(f.dir.empty());
    std::vector<TutorialLevel> t;
    ASSERT_TRUE(readTutorials(f.levels(), t));
    ASSERT_EQ(t.size(), 2u);
    // NumOfTarget "5,55,3,30" reads as pairs of kind and amount: 55 of kind 5, green apples, and
    // 30 of kind 3, bananas. The single value 800 of the second level is a score.
    EXPECT_EQ(tutorialText(t[0], 2), "To win, collect 55 green apples and 30 bananas.");
    EXPECT_EQ(tutorialText(t[1], 2), "Reach 800 points to win.");
}

TEST(AssetNames, APlaceholderTheLevelCannotFillIsRefused) {
    for (const char* line : {"2\t2\tTo win, collect {targets}.\n", "1\t2\tReach {score} points.\n",
                             "1\t2\tCollect {fruit}.\n", "1\t2\tCollect {targets.\n"}) {
        SCOPED_TRACE(line);
        GoalFiles f(line);
        std::vector<TutorialLevel> t;
        // The four lines ask for targets on a score level, a score on a target level, an unknown
        // placeholder, and one whose brace is never closed. Each must fail the whole read.
        EXPECT_FALSE(readTutorials(f.levels(), t));
    }
}
