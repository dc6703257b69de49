// Asset lookup: the order of the search roots, the audio extension fallback, refused
// names, and reading an asset's contents.
#include <gtest/gtest.h>

#include "engine/io/FileUtils.h"
#include "engine/io/PlistReader.h"
#include "test_services_support.h"

using engine::FileUtils;
using services_test::LogCapture;
using services_test::TempDir;
using services_test::writeFile;

namespace {

// Three roots like the game's: a player's override, the generated assets, the data.
class AssetRoots : public ::testing::Test {
protected:
    // The order of the arguments is the order of lookup: override is asked before generated, and
    // generated before data. GoogleTest builds a new fixture for each test, so files put down by
    // one test are not seen by the next.
    void SetUp() override { files.setSearchRoots(dir / "override", dir / "generated", dir / "data"); }
    // The name may carry a folder: put("data", "Music/Lock.mp3") writes data/Music/Lock.mp3 under
    // the temporary directory. The default content will do where a test only asks whether a file
    // is found.
    void put(const std::string& root, const std::string& name, const std::string& content = "x") {
        writeFile(dir / root + "/" + name, content);
    }
    // Declared before files, so it is built first and destroyed last.
    TempDir dir;
    // The constructor has already chosen default roots, partly from the environment; SetUp puts
    // the test's own in place before a test body runs.
    FileUtils files;
};

}  // namespace

// Each name is held by a different set of roots. a.png is in override and generated, so override
// wins; b.png is a real file in generated and data only, so generated wins; the plist is found in
// the last root; c.png is nowhere and gives an empty path.
TEST_F(AssetRoots, FirstRootHoldingTheNameWins) {
    put("override", "a.png", "player");
    put("generated", "a.png", "generated");
    put("generated", "b.png", "generated");
    put("data", "b.png", "data");
    put("data", "LevelOfClassic.plist", "levels");
    // Override is asked first, so a lookup that only tested for existence would stop at this
    // directory instead of going on to generated/b.png.
    std::filesystem::create_directories(dir / "override/b.png");  // a directory is not a file

    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"a.png", dir / "override/a.png"},
        {"b.png", dir / "generated/b.png"},
        {"LevelOfClassic.plist", dir / "data/LevelOfClassic.plist"},
        {"c.png", ""},
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected);
        // Both calls have to agree: a name exists exactly when its lookup gives a path.
        EXPECT_EQ(files.isFileExist(c.name), !c.expected.empty());
    }
    // The copies differ in content, so the text read back tells which root was opened, not merely
    // that a read worked.
    EXPECT_EQ(*files.getStringFromFile("a.png"), "player");
    auto data = files.getDataFromFile("b.png");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(std::string(data->begin(), data->end()), "generated");
}

// Three failing lookups of one name, two for the path and one for the contents, share a single log
// line, so a miss is remembered across both kinds of call.
TEST_F(AssetRoots, MissingNameLogsOnceAndIsFileExistIsQuiet) {
    LogCapture log;
    // Has to come before the lookups that log, or the empty capture on the next line would prove
    // nothing.
    EXPECT_FALSE(files.isFileExist("Music/none.mp3"));
    EXPECT_TRUE(log.lines.empty()) << log.joined();
    EXPECT_EQ(files.fullPathForFilename("Music/none.mp3"), "");
    EXPECT_EQ(files.fullPathForFilename("Music/none.mp3"), "");
    EXPECT_FALSE(files.getStringFromFile("Music/none.mp3").has_value());
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();
    EXPECT_NE(log.lines[0].find("'Music/none.mp3'"), std::string::npos);
    EXPECT_NE(log.lines[0].find(dir / "override"), std::string::npos) << "says where it looked";
}

// A name is refused for its form, whatever it would reach. "sub/.." ends inside the root and the
// absolute path names a file that exists in one, yet both are refused; "a..b.png" passes because
// its dots are not a whole path component.
TEST_F(AssetRoots, NamesThatWouldLeaveTheirRootAreRefused) {
    // Files that a ".." or an absolute name would reach if it were let through.
    put("generated", "secret.txt");
    // Sits beside the three roots, so "../outside.txt" would reach it from an existing root.
    writeFile(dir / "outside.txt", "x");
    // The name is a std::string because one case holds a NUL: 10 characters, the NUL and 4 more
    // make its length of 15. As a C string it would end at "secret.txt", which exists and would be
    // found.
    struct Case {
        std::string name;
        bool refused;
    };
    const Case cases[] = {
        {"../outside.txt", true},
        {"sub/../../outside.txt", true},
        {"..", true},
        {"sub/..", true},
        {dir / "generated/secret.txt", true},
        {"/etc/passwd", true},
        {"", true},
        {std::string("secret.txt\0../x", 15), true},
        // Dots that are part of a name are fine.
        {"a..b.png", false},
        {"..hidden", false},
        {"./secret.txt", false},
    };
    // The accepted names need real files, since the loop expects a path for them; "./secret.txt"
    // finds the one written above.
    put("generated", "a..b.png");
    put("generated", "..hidden");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::string found = files.fullPathForFilename(c.name);
        // Counted before the other two calls below, so it covers this one lookup. The capture is
        // new for each name.
        bool refusedLine = log.count("refused") == 1;
        EXPECT_EQ(refusedLine, c.refused) << log.joined();
        if (c.refused) {
            EXPECT_EQ(found, "");
            EXPECT_FALSE(files.isFileExist(c.name));
            EXPECT_FALSE(files.getStringFromFile(c.name).has_value());
        } else {
            EXPECT_NE(found, "");
        }
    }
}

// The extensions are tried within one root before the next root is asked. For
// "Music1/BlastSm-1.mp3", override has only the .wav and generated has the exact .mp3, and the
// .wav wins because its root comes first.
TEST_F(AssetRoots, AudioNamesFallBackToAnotherExtensionRootByRoot) {
    put("generated", "Music/MainBGM.ogg");
    put("generated", "Music/buttonSub.wav");
    put("data", "Music/Lock.mp3");
    put("override", "Music1/BlastSm-1.wav");  // the player's replacement, in another format
    put("generated", "Music1/BlastSm-1.mp3");
    put("generated", "Music/both.mp3");
    put("generated", "Music/both.ogg");
    // Shares its stem with "pic.png" below, so it would be found if the fallback also served
    // picture names.
    put("generated", "pic.ogg");

    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"Music/MainBGM.mp3", dir / "generated/Music/MainBGM.ogg"},
        {"Music/MainBGM.ogg", dir / "generated/Music/MainBGM.ogg"},
        {"Music/buttonSub.mp3", dir / "generated/Music/buttonSub.wav"},
        {"Music/Lock.ogg", dir / "data/Music/Lock.mp3"},
        {"Music/LOCK.OGG", ""},  // names are case-sensitive, like the files
        {"Music1/BlastSm-1.mp3", dir / "override/Music1/BlastSm-1.wav"},
        {"Music/both.mp3", dir / "generated/Music/both.mp3"},  // the exact name first
        {"pic.png", ""},                                       // only sound names fall back
        {"Music/none.mp3", ""},
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.fullPathForAudioFile(c.name), c.expected);
    }
    // Not for other lookups: the plain lookup asks for that exact file.
    EXPECT_EQ(files.fullPathForFilename("Music/MainBGM.mp3"), "");
}

// An effect plays hundreds of times a level: a sound found is not looked for again while
// the roots stay, a missing one is looked for at every play (it may still come), and new
// roots look again.
TEST_F(AssetRoots, ASoundIsLookedUpOncePerNameUntilTheRootsChange) {
    put("generated", "Music/Drop.ogg");
    const std::string found = dir / "generated/Music/Drop.ogg";
    EXPECT_EQ(files.fullPathForAudioFile("Music/Drop.mp3"), found);
    put("override", "Music/Drop.wav");  // comes mid-level: the next level's lookup sees it
    EXPECT_EQ(files.fullPathForAudioFile("Music/Drop.mp3"), found);
    LogCapture log;
    EXPECT_EQ(files.fullPathForAudioFile("Music/Late.mp3"), "");
    put("generated", "Music/Late.ogg");
    EXPECT_EQ(files.fullPathForAudioFile("Music/Late.mp3"), dir / "generated/Music/Late.ogg");
    files.setSearchRoots(dir / "override", dir / "generated", dir / "data");
    EXPECT_EQ(files.fullPathForAudioFile("Music/Drop.mp3"), dir / "override/Music/Drop.wav");
}

TEST(FileUtilsDefaults, OverrideDirectoryComesFromTheEnvironment) {
    TempDir dir;
    // The constructor reads the variable, so it has to be set before files is declared.
    services_test::ScopedEnv env("ZINDLEMARK_ASSETS", dir.path().c_str());
    FileUtils files;
    // Stops the test here if there are no roots, because front() on an empty vector is undefined.
    ASSERT_FALSE(files.searchRoots().empty());
    EXPECT_EQ(files.searchRoots().front(), dir.path());
    EXPECT_EQ(files.searchRoots().size(), 3u);
    files.addSearchRoot(FileUtils::executableDirectory() + "/../assets");
    EXPECT_EQ(files.searchRoots().size(), 4u);
    EXPECT_NE(FileUtils::executableDirectory(), "");
}

// Covers both ways to be wrong: a path that is a plain file and one that does not exist. Either
// leaves two roots instead of three.
TEST(FileUtilsDefaults, AnOverrideThatIsNoDirectoryIsSaidOnceAndLeftOut) {
    TempDir dir;
    writeFile(dir / "a-file", "x");
    for (const std::string& bad : {dir / "a-file", dir / "missing"}) {
        SCOPED_TRACE(bad);
        services_test::ScopedEnv env("ZINDLEMARK_ASSETS", bad.c_str());
        // Has to be in place before files is built, since the line is logged by the constructor.
        LogCapture log;
        FileUtils files;
        ASSERT_EQ(log.lines.size(), 1u) << log.joined();
        EXPECT_NE(log.lines[0].find("ZINDLEMARK_ASSETS: '" + bad + "'"), std::string::npos) << log.lines[0];
        EXPECT_EQ(files.searchRoots().size(), 2u) << "the generated assets and the data remain";
    }
}

TEST(FileUtilsReading, AFileOverTheCapIsRefusedBeforeItIsRead) {
    TempDir dir;
    // Sparse: 3 GiB on paper, nothing on the disk. Reading it would take seconds and gigabytes.
    const std::string huge = dir / "LevelOfClassic.plist";
    // resize_file works only on a file that exists, so an empty one is made first.
    writeFile(huge, "");
    // The ull suffix matters: 3 << 30 is 3221225472, too large for a 32-bit int.
    std::filesystem::resize_file(huge, 3ull << 30);
    std::string error;
    EXPECT_FALSE(FileUtils::readWholeFile(huge, &error, 16u << 20));
    EXPECT_EQ(error, "the file is 3221225472 bytes, more than the 16777216 allowed");
    // No cap is passed here, so the size in the message shows that the plist reader sets a limit
    // of its own.
    engine::PlistResult r = engine::PlistReader::readFile(huge);
    EXPECT_NE(r.error.find("3221225472 bytes"), std::string::npos) << r.error;
    // The cap is exact.
    writeFile(dir / "small", std::string(100, 'x'));
    EXPECT_FALSE(FileUtils::readWholeFile(dir / "small", &error, 99));
    EXPECT_TRUE(FileUtils::readWholeFile(dir / "small", &error, 100));
}

TEST(FileUtilsReading, ADirectoryIsNoInputFile) {
    TempDir dir;
    std::ifstream in;
    std::string why;
    // On Linux an ifstream can open a directory without complaint and fail only when read, so the
    // helper has to check for one itself.
    EXPECT_FALSE(FileUtils::openInputFile(dir.path(), in, why));
    EXPECT_EQ(why, "cannot open (Is a directory)");
    EXPECT_FALSE(FileUtils::openInputFile(dir / "absent", in, why));
    EXPECT_EQ(why, "cannot open (No such file or directory)");
    writeFile(dir / "s.txt", "frames 1\n");
    // The same stream is passed in after two refusals, so a failed open must not spoil the next
    // one.
    EXPECT_TRUE(FileUtils::openInputFile(dir / "s.txt", in, why)) << why;
}
