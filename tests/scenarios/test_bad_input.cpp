// Bad input, run as a user runs the program: a bad flag, script line, recording or
// store-init file, an output that names an input or the store, a full disk, a pipe where
// the store should be, a damaged save, and level files and assets that are missing,
// malformed or hostile. Each case checks the exit code of the contract, that standard
// error holds exactly one line naming the input and the place, that no output was left
// half written, and that the progress stored beforehand is still there afterwards.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "ScenarioProbe.h"

namespace {

using zmtest::ProgramRun;
using zmtest::TempDir;

// What a case may prepare: files, a lock on the store held by another program, and the
// data directory's instance lock held as a game that plays there holds it.
struct Prepare {
    const TempDir& dir;
    sqlite3* lockHolder = nullptr;
    int instanceLock = -1;

    std::string path(const std::string& name) const { return dir.file(name); }
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        dir.write(name, text);
    }
    // The classic level file with level 1's value of key replaced.
    void levelFileWith(const std::string& key, const std::string& value) const {
        std::string s = zmtest::readFile(ZM_SOURCE_DIR "/data/LevelOfClassic.plist");
        size_t at = s.find("<key>" + key + "</key>");
        size_t open = s.find("<string>", at) + 8, close = s.find("</string>", open);
        write("art/LevelOfClassic.plist", s.substr(0, open) + value + s.substr(close));
    }
    void holdInstanceLock() {
        instanceLock = ::open(path("data/instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ::flock(instanceLock, LOCK_EX | LOCK_NB);
    }
    void holdStoreLock() {
        sqlite3_open(path("data/keyvalue.sqlite").c_str(), &lockHolder);
        sqlite3_exec(lockHolder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
};

struct BadInput {
    const char* name;
    std::function<void(Prepare&)> setup;
    std::vector<std::string> args;  // "@" at the start of a word stands for the scratch directory
    int exitCode;
    std::vector<std::string> says;       // the one line names the input and the place
    std::vector<std::string> unchanged;  // files that hold what setup put there, afterwards
    std::string stdinText = "";
    std::vector<std::string> env = {};  // "NAME=@..." as args
    long fileSizeLimit = 0;             // a full disk
    bool storeKept = true;              // the seeded progress is still in the store
};

void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

// The level select's first button, after the main menu's Play.
constexpr const char* kToLevelOne = "wait 2\ntap 240 460\nwait 2\ntap 100 599\nwait 3\nquit\n";
constexpr const char* kToLevelSelect = "wait 2\ntap 240 460\nwait 2\nquit\n";
const std::vector<std::string> kHeadless = {"--headless", "--data-dir", "@data"};
std::vector<std::string> headlessWith(std::vector<std::string> more) {
    std::vector<std::string> args = kHeadless;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}
std::string deepJson() {
    return "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
}

const BadInput kCases[] = {
    // Flags.
    {"flag_value", nullptr, headlessWith({"--frames", "ten"}), 2, {"--frames", "'ten'"}, {}},
    {"flag_value_with_a_blank", nullptr, headlessWith({"--frames", " 5"}), 2, {"--frames", "' 5'"}, {}},
    {"flag_over_the_cap",
     nullptr,
     headlessWith({"--frames", "1000000001"}),
     2,
     {"--frames", "1000000001"},
     {}},
    {"unknown_flag", nullptr, headlessWith({"--scirpt", "s.txt"}), 2, {"'--scirpt'"}, {}},
    // Scripts.
    {"script_line",
     [](Prepare& s) { s.write("s.txt", "frames 2\ntap 10 ten\n"); },
     headlessWith({"--script", "@s.txt"}),
     2,
     {"script:2:", "'ten'"},
     {"s.txt"}},
    {"script_far_tap",
     [](Prepare& s) { s.write("s.txt", "tap 1e300 400\n"); },
     headlessWith({"--script", "@s.txt"}),
     2,
     {"script:1:", "'1e300' for X"},
     {"s.txt"}},
    {"script_is_a_directory",
     nullptr,
     headlessWith({"--script", "@"}),
     2,
     {"--script", "Is a directory"},
     {}},
    {"script_name_with_a_newline", nullptr, headlessWith({"--script", "@a\nb.txt"}), 2, {"a\\nb.txt"}, {}},
    // Store-init files: nothing of a bad one is written.
    {"store_init_nested_deeply",
     [](Prepare& s) { s.write("i.json", deepJson()); },
     headlessWith({"--store-init", "@i.json", "--frames", "1"}),
     2,
     {"--store-init", "i.json", "key \"a\""},
     {}},
    {"store_init_string_value",
     [](Prepare& s) { s.write("i.json", R"({"Mode1_Level": 99, "B": "x"})"); },
     headlessWith({"--store-init", "@i.json", "--frames", "1"}),
     2,
     {"i.json", "key \"B\" is \"x\""},
     {}},
    {"store_init_into_a_locked_store",
     [](Prepare& s) {
         s.write("i.json", R"({"Mode1_Level": 99})");
         s.holdStoreLock();
     },
     headlessWith({"--store-init", "@i.json", "--frames", "1"}),
     1,
     {"--store-init", "could not be written"},
     {}},
    // Recordings.
    {"replay_hex",
     [](Prepare& s) { s.write("s.rec", "1 down 0 0x10 5\n"); },
     headlessWith({"--replay", "@s.rec"}),
     2,
     {"s.rec:1:", "'0x10'"},
     {"s.rec"}},
    {"replay_on_other_files",
     [](Prepare& s) {
         s.write("s.rec", "mode scripted\nfiles 0123456789abcdef\n5 down 0 1 1\n9 up 0 1 1\n");
     },
     headlessWith({"--replay", "@s.rec"}),
     2,
     {"--replay", "s.rec", "other level files", "--replay-any-files"},
     {"s.rec"}},
    {"replay_far_frame",
     [](Prepare& s) { s.write("s.rec", "# far\n1000000000000 down 0 1 1\n"); },
     headlessWith({"--replay", "@s.rec"}),
     2,
     {"s.rec:2:", "1000000000000"},
     {"s.rec"}},
    // Outputs that name an input or the store, under another name.
    {"record_onto_the_replay",
     [](Prepare& s) { s.write("s.rec", "5 down 0 1 1\n9 up 0 1 1\n"); },
     headlessWith({"--replay", "@./s.rec", "--record", "@s.rec"}),
     2,
     {"--record", "--replay file"},
     {"s.rec"}},
    {"record_onto_the_script",
     [](Prepare& s) { s.write("check.txt", "frames 3\n"); },
     headlessWith({"--script", "@check.txt", "--record", "@./check.txt"}),
     2,
     {"--record", "--script file"},
     {"check.txt"}},
    {"record_onto_the_store",
     nullptr,
     headlessWith({"--record", "@data/keyvalue.sqlite", "--frames", "1"}),
     2,
     {"--record", "store's database"},
     {}},
    {"record_onto_the_instance_lock",
     nullptr,
     headlessWith({"--record", "@data/instance.lock", "--frames", "1"}),
     2,
     {"--record", "data directory's lock"},
     {}},
    {"screenshot_onto_the_store",
     nullptr,
     headlessWith({"--screenshot", "@data/../data/keyvalue.sqlite", "--frames", "1"}),
     2,
     {"--screenshot", "store's database"},
     {}},
    {"dump_onto_the_store",
     [](Prepare& s) { s.write("s.txt", "frames 1\ndump scene " + s.path("data/keyvalue.sqlite") + "\n"); },
     headlessWith({"--script", "@s.txt"}),
     2,
     {"script:2:", "store's database"},
     {}},
    {"dump_onto_the_store_log",
     [](Prepare& s) { s.write("s.txt", "dump store " + s.path("data/keyvalue.sqlite-wal") + "\n"); },
     headlessWith({"--script", "@s.txt"}),
     2,
     {"script:1:", "store's wal file"},
     {}},
    // A full disk: the earlier file stays whole, the run fails on one line.
    {"full_disk_screenshot",
     [](Prepare& s) {
         s.write("shot.png", "the good old picture");
         s.write("s.txt", "frames 1\nscreenshot " + s.path("shot.png") + "\n");
     },
     headlessWith({"--script", "@s.txt"}),
     1,
     {"script:2:", "shot.png", "File too large"},
     {"shot.png"},
     "",
     {},
     48 * 1024},
    {"full_disk_final_screenshot",
     [](Prepare& s) { s.write("shot.png", "the good old picture"); },
     headlessWith({"--frames", "1", "--screenshot", "@shot.png"}),
     1,
     {"--screenshot", "shot.png", "File too large"},
     {"shot.png"},
     "",
     {},
     48 * 1024},
    {"full_disk_dump",
     [](Prepare& s) {
         s.write("scene.json", "{\"the\": \"good old dump\"}\n");
         // The level select's scene is big: well over the room left on the disk.
         s.write("s.txt", "wait 2\ntap 240 460\nwait 2\ndump scene " + s.path("scene.json") + "\n");
     },
     headlessWith({"--script", "@s.txt"}),
     1,
     {"script:4:", "scene.json", "File too large"},
     {"scene.json"},
     "",
     {},
     48 * 1024},
    {"full_disk_recording",
     [](Prepare& s) {
         s.write("s.rec", "1 down 0 1 1\n2 up 0 1 1\n");
         s.write("s.txt", "drag 0 0 400 400 40\n");
     },
     headlessWith({"--script", "@s.txt", "--record", "@s.rec"}),
     1,
     {"--record", "s.rec", "File too large"},
     {"s.rec"},
     "",
     {},
     48 * 1024},
    // The store itself.
    {"store_is_a_pipe",
     [](Prepare& s) { ::mkfifo(s.path("piped/keyvalue.sqlite").c_str(), 0600); },
     {"--headless", "--data-dir", "@piped", "--frames", "1"},
     1,
     {"piped/keyvalue.sqlite is not a regular file"},
     {}},
    {"second_game_on_the_data_directory",
     [](Prepare& s) { s.holdInstanceLock(); },
     headlessWith({"--frames", "1"}),
     2,
     {"another Zindlemark", "/data'"},
     {}},
    {"damaged_save",
     [](Prepare& s) { s.write("data/keyvalue.sqlite", "this is no database, it is a shopping list"); },
     headlessWith({"--frames", "1"}),
     0,
     {"data/keyvalue.sqlite could not be read", "moved it to"},
     {},
     "",
     {},
     0,
     false},
    // Level files and assets through the player's override directory.
    {"level_target_met_before_play",
     [](Prepare& s) { s.levelFileWith("NumOfTarget", "4,0"); },
     headlessWith({"--script", "-"}),
     0,
     {"LevelOfClassic.plist: level 1: key 'NumOfTarget'", "got 0"},
     {},
     kToLevelOne,
     {"ZINDLEMARK_ASSETS=@art"}},
    {"slice_target_nothing_answers",
     [](Prepare& s) {
         s.write("art/LevelOfGuanKaList.plist",
                 "<plist><dict><key>LevelDataList</key><array><array><dict><key>NumOfTarget</key>"
                 "<string>0</string><key>LineData</key><string>60,580,1,1</string></dict></array>"
                 "</array></dict></plist>");
     },
     headlessWith({"--script", "-"}),
     0,
     {"LevelOfGuanKaList.plist: level 1, variant 1: NumOfTarget: code 0 is not"},
     {},
     "wait 1\ntap 240 325\nwait 2\nquit\n",
     {"ZINDLEMARK_ASSETS=@art"}},
    {"level_position_past_32_bits",
     [](Prepare& s) { s.levelFileWith("LineData", "0,60,2147483648,1,0"); },
     headlessWith({"--script", "-"}),
     0,
     {"LevelOfClassic.plist: level 1: key 'LineData'", "32-bit"},
     {},
     kToLevelOne,
     {"ZINDLEMARK_ASSETS=@art"}},
    {"level_file_malformed",
     [](Prepare& s) { s.write("art/LevelOfClassic.plist", "<plist><dict><key>Level"); },
     headlessWith({"--script", "-"}),
     0,
     {"LevelOfClassic.plist: level 1: key 'LevelDataList'", "file not read"},
     {},
     kToLevelOne,
     {"ZINDLEMARK_ASSETS=@art"}},
    {"level_file_huge",
     [](Prepare& s) {
         s.write("art/LevelOfClassic.plist", "");
         std::filesystem::resize_file(s.path("art/LevelOfClassic.plist"), 3ull << 30);
     },
     headlessWith({"--script", "-"}),
     0,
     {"LevelOfClassic.plist: level 1", "3221225472 bytes"},
     {},
     kToLevelOne,
     {"ZINDLEMARK_ASSETS=@art"}},
    {"broken_font",
     [](Prepare& s) { s.write("art/Select_Font_LevelBtnNum.fnt", "garbage\n"); },
     headlessWith({"--script", "-"}),
     0,
     {"Select_Font_LevelBtnNum.fnt", "no 'common' line"},
     {},
     kToLevelSelect,
     {"ZINDLEMARK_ASSETS=@art"}},
    {"missing_asset",
     [](Prepare& s) {
         s.write("art/Select_Font_LevelBtnNum.fnt",
                 "common lineHeight=16 base=13 pages=1\npage id=0 file=\"nothere.png\"\n");
     },
     headlessWith({"--script", "-"}),
     0,
     {"nothere.png", "not found"},
     {},
     kToLevelSelect,
     {"ZINDLEMARK_ASSETS=@art"}},
    {"assets_folder_is_a_file",
     [](Prepare& s) { s.write("art", "not a folder"); },
     headlessWith({"--frames", "1"}),
     0,
     {"ZINDLEMARK_ASSETS", "is not a directory"},
     {},
     "",
     {"ZINDLEMARK_ASSETS=@art"}},
};

std::string expand(const std::string& word, const TempDir& dir) {
    return word.rfind("@", 0) == 0 ? dir.path() + "/" + word.substr(1) : word;
}

// Every file under dir whose name says it is a partial write.
std::vector<std::string> partialFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.path().filename().string().find(".partial-") != std::string::npos)
            out.push_back(e.path().string());
    return out;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, OneLineTheRightExitAndNothingLost) {
    const BadInput& c = GetParam();
    TempDir dir;
    // Progress from before.
    std::string seed = dir.write("seed.json", R"({"Mode1_Level": 7, "Mode1_Level0_Star": 2})");
    ProgramRun seeded = zmtest::runProgram(
        dir, {"--headless", "--data-dir", dir.file("data"), "--store-init", seed, "--frames", "0"});
    ASSERT_EQ(seeded.code, 0) << seeded.err;

    Prepare setup{dir};
    std::filesystem::create_directories(dir.file("piped"));
    if (c.setup) c.setup(setup);
    std::map<std::string, std::string> before;
    for (const auto& f : c.unchanged) before[f] = zmtest::readFile(dir.file(f));

    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(expand(a, dir));
    zmtest::ProgramSetup how;
    how.stdinText = c.stdinText;
    for (const auto& e : c.env) {
        size_t eq = e.find('=');
        how.env[e.substr(0, eq)] = expand(e.substr(eq + 1), dir);
    }
    how.fileSizeLimit = c.fileSizeLimit;
    ProgramRun r = zmtest::runProgram(dir, args, how);
    if (setup.instanceLock >= 0) ::close(setup.instanceLock);
    if (setup.lockHolder) {
        sqlite3_exec(setup.lockHolder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(setup.lockHolder);
    }

    EXPECT_EQ(r.code, c.exitCode) << r.err;
    // The game's progress notes ("[info] classic board: level index 0 chosen") are not
    // errors; what is left is the one line.
    std::vector<std::string> lines;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);)
        if (line.rfind("[info] ", 0) != 0) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    for (const auto& s : c.says)
        EXPECT_NE(lines[0].find(s), std::string::npos) << "'" << s << "' in " << lines[0];
    EXPECT_LT(lines[0].size(), 400u) << "an excerpt, never the whole input";
    EXPECT_EQ(r.out, "") << "no dump was asked for";

    for (const auto& [f, text] : before)
        EXPECT_EQ(zmtest::readFile(dir.file(f)), text) << f << " was changed";
    EXPECT_EQ(partialFiles(dir.path()), std::vector<std::string>{}) << "a half-written file was left";

    ProgramRun dump = zmtest::runProgram(dir, {"--headless", "--data-dir", dir.file("data"), "--script", "-"},
                                         std::string("dump store\n"));
    ASSERT_EQ(dump.code, 0) << dump.err;
    auto store = nlohmann::json::parse(dump.out);
    if (c.storeKept) {
        EXPECT_EQ(store.value("Mode1_Level", -1), 7) << dump.out;
        EXPECT_EQ(store.value("Mode1_Level0_Star", -1), 2) << dump.out;
    } else {
        // A damaged save is moved aside byte for byte, and the game goes on with a fresh one.
        bool kept = false;
        for (const auto& e : std::filesystem::directory_iterator(dir.file("data")))
            kept =
                kept || zmtest::readFile(e.path().string()) == "this is no database, it is a shopping list";
        EXPECT_TRUE(kept) << "the damaged file is kept aside";
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
