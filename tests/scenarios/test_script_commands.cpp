// The script commands, run in-process through the same session the program runs: what
// each command delivers and on which frame, the dumps, and the first bad line of a script.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "ScenarioProbe.h"
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Dump.h"

namespace {

using zmtest::ProbeApp;
using zmtest::ProbeExtensions;
using zmtest::TempDir;

// What one session leaves behind, copied out so that tests can read it after the app and
// extensions of runScript are gone. hostLines stays empty unless runScript is called with
// withGame, because the probe's extension is not handed to the session otherwise.
struct RunOutcome {
    engine::ScriptSessionResult result;
    std::vector<std::string> journal;
    uint64_t frames = 0;
    std::vector<std::string> hostLines;
};

// Runs one script to its end with a new app and new extensions. The data directory is always
// "data" under dir, so two calls with the same TempDir share one store on disk, while two tests
// with their own TempDir share nothing there.
RunOutcome runScript(const TempDir& dir, const std::string& script, bool withGame = false) {
    ProbeApp app;
    ProbeExtensions ext;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("data");
    o.scriptText = script;
    // The probe's extension supplies the end frame count; without it the runner's own
    // placeholders answer the game's commands.
    struct Counter : engine::ScriptExtensions {
        // Filled by the afterRun hook and 0 until then. Tests of failing scripts read it too:
        // LinesBeforeTheBadOneHaveRun expects 2, which holds only if the hook is also called when
        // a script stops at a bad line.
        uint64_t frames = 0;
        void afterRun() override { frames = engine::Director::getInstance()->getTotalFrames(); }
    } counter;
    RunOutcome r;
    // The two choices are pointers to unrelated classes, so one is cast to their common base to
    // give the conditional a type; the other then converts by itself.
    r.result = engine::runScriptSessionCaptured(
        app, o, withGame ? static_cast<engine::ScriptExtensions*>(&ext) : &counter);
    r.journal = app.journal.lines;
    r.frames = withGame ? ext.framesAtEnd : counter.frames;
    r.hostLines = ext.hostLines;
    return r;
}

struct CommandCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the list.
    const char* name;
    const char* script;
    // The whole journal is compared, in order, so an empty list means that nothing at all may
    // reach the layer. FRAME counts the frames already finished: after "frames 3" a touch arrives
    // as "3 began".
    std::vector<std::string> journal;  // "FRAME what" as the probe layer saw it
    uint64_t frames;                   // director frames at the end
};

// GoogleTest finds this through the namespace of CommandCase, so it has to stay beside the type.
// It makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ScriptCommandTest, DeliversOnTheExpectedFrames) {
    TempDir dir;
    const CommandCase& c = GetParam();
    RunOutcome r = runScript(dir, c.script);
    // An ASSERT, so a script that was refused stops here with its own error text and does not add
    // misleading journal and frame differences.
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    EXPECT_EQ(r.journal, c.journal);
    EXPECT_EQ(r.frames, c.frames);
}

// Time runs at 60 frames a second: 0.5 s is 30 frames, and 0.51 s is 30.6, rounded up to 31. A tap
// begins at frame 0, ends at frame 2 and takes one more frame to deliver the end, 3 in all. A drag
// of 0.05 s is 3 moves, each a third of the way, between its begin and end frames, 5 in all.
// Frames asked for in the background are not counted, hence 2 + 1 = 3. The nonsense after quit is
// no error, since lines are judged only when they are reached.
INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptCommandTest,
    ::testing::Values(
        CommandCase{"frames", "frames 7\n", {}, 7}, CommandCase{"wait_whole_frames", "wait 0.5\n", {}, 30},
        CommandCase{"wait_rounds_up", "wait 0.51\n", {}, 31}, CommandCase{"wait_zero", "wait 0\n", {}, 0},
        CommandCase{
            "touch_waits_for_next_frame",
            "frames 3\ntouch down 1 10 20\nframes 1\ntouch move 1 11 21.5\ntouch up 1 12 22\nframes 1\n",
            {"3 began 1 10 20", "4 moved 1 11 21.5", "4 ended 1 12 22"},
            5},
        CommandCase{"touch_not_delivered_without_a_frame", "touch down 0 5 5\n", {}, 0},
        CommandCase{"touch_cancel",
                    "touch down 2 1 1\ntouch cancel 2 1 1\nframes 1\n",
                    {"0 began 2 1 1", "0 cancelled 2 1 1"},
                    1},
        CommandCase{"tap_holds_two_frames", "tap 100 200\n", {"0 began 0 100 200", "2 ended 0 100 200"}, 3},
        CommandCase{
            "drag_moves_every_frame",
            "drag 0 0 30 60 0.05\n",
            {"0 began 0 0 0", "1 moved 0 10 20", "2 moved 0 20 40", "3 moved 0 30 60", "4 ended 0 30 60"},
            5},
        CommandCase{"key_back", "key back\nframes 1\n", {"0 back video=0"}, 1},
        CommandCase{"key_menu", "key menu\nframes 1\n", {"0 menu"}, 1},
        CommandCase{"key_pause", "key pause\nframes 1\n", {"0 pause"}, 1},
        CommandCase{"key_blade_held_and_let_go",
                    "key hold blade\nframes 2\nkey release blade\nframes 1\n",
                    {"0 blade down", "2 blade up"},
                    3},
        // The hands that play reach no layer: the director keeps them for the prompts.
        CommandCase{"controls_reach_no_layer", "controls pad\ncontrols keys\nframes 1\n", {}, 1},
        CommandCase{"background_stops_time",
                    "frames 2\nbackground\nframes 5\nforeground\nframes 1\n",
                    {"2 background", "2 foreground"},
                    3},
        CommandCase{"background_twice_is_one",
                    "background\nbackground\nforeground\nforeground\n",
                    {"0 background", "0 foreground"},
                    0},
        CommandCase{"quit_ends_the_run", "frames 1\nquit\nframes 5\nthis is not a command\n", {}, 1},
        CommandCase{
            "comments_and_blank_lines", "# setup\n\n   \nframes 2 # two frames\r\n#frames 9\n", {}, 2},
        // A tiny number is still a number (it rounds to no frame), not a refusal.
        CommandCase{"wait_tiny", "wait 1e-320\n", {}, 0},
        CommandCase{"touch_at_the_coordinate_cap",
                    "touch down 0 -1000000 1e6\nframes 1\n",
                    {"0 began 0 -1e+06 1e+06"},
                    1},
        CommandCase{"host_and_native_accepted_without_the_game",
                    "host GetVideoADStatus 1\nhost GoogleHasNative missing\nnative -1 1\nframes 1\n",
                    {},
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptDumpTest, SceneDumpHasTheDocumentedFieldsInOrder) {
    TempDir dir;
    RunOutcome r = runScript(dir, "frames 3\ndump scene\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    // ordered_json keeps the keys as they stand in the text; plain nlohmann::json would sort them
    // and the order checks below would mean nothing.
    auto j = nlohmann::ordered_json::parse(r.result.out);
    std::vector<std::string> top;
    for (auto& [k, v] : j.items()) top.push_back(k);
    EXPECT_EQ(top, (std::vector<std::string>{"frame", "time", "timeScale", "scene"}));
    EXPECT_EQ(j["frame"], 3);
    // 3 frames at 60 a second are 0.05 s. The exact comparison works because the dump writes a
    // rounded number, which parses to the same double as the literal.
    EXPECT_EQ(j["time"], 0.05);
    auto& layer = j["scene"]["children"][0];
    EXPECT_EQ(layer["type"], "ProbeLayer");
    EXPECT_EQ(layer["tag"], 7);
    // Drawing order: z -1, then z 0, then z 5.
    ASSERT_EQ(layer["children"].size(), 3u);
    EXPECT_EQ(layer["children"][0]["tag"], 1);
    EXPECT_EQ(layer["children"][0]["rotation"], 12.5);
    EXPECT_EQ(layer["children"][1]["tag"], 3);
    auto& picture = layer["children"][2];
    std::vector<std::string> keys;
    for (auto& [k, v] : picture.items()) keys.push_back(k);
    // Pins both the set of fields and their order, so adding, dropping or moving a field in the
    // node dump fails here until the list is changed with it.
    EXPECT_EQ(keys, (std::vector<std::string>{"type", "tag", "z", "x", "y", "anchorX", "anchorY", "scaleX",
                                              "scaleY", "rotation", "opacity", "visible", "actions", "image",
                                              "text", "enabled", "children"}));
    EXPECT_EQ(picture["z"], 5);
    EXPECT_EQ(picture["image"], "fruit_3.png");
    EXPECT_EQ(picture["text"], "x3");
    EXPECT_EQ(picture["enabled"], false);
    // Floats are rounded to three decimals and a tiny negative is written as 0, not -0.0.
    EXPECT_NE(r.result.out.find("\"x\": 1.235,"), std::string::npos) << r.result.out;
    // Checked in the raw text, because after parsing -0.0 and 0.0 compare equal. The search for
    // "-0.0" below covers the whole dump, so no node of the probe scene may hold a small negative
    // such as -0.012 either.
    EXPECT_NE(r.result.out.find("\"y\": 0.0,"), std::string::npos);
    EXPECT_EQ(r.result.out.find("-0.0"), std::string::npos);
    // Plain nodes carry no image, text or enabled.
    EXPECT_FALSE(layer["children"][0].contains("image"));
    EXPECT_FALSE(layer["children"][0].contains("enabled"));
}

TEST(ScriptDumpTest, AudioDumpKeepsTheFrameOfEachCall) {
    TempDir dir;
    // The tap begins at frame 4 and takes 3 frames, two more bring the count to 9, and the second
    // touch begins there. Only touch starts are expected to play the effect: two entries, at 4 and
    // 9, and none for the end of the tap.
    RunOutcome r = runScript(dir, "frames 4\ntap 10 10\nframes 2\ntouch down 1 5 5\nframes 1\ndump audio\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    auto j = nlohmann::ordered_json::parse(r.result.out);
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0]["frame"], 4);
    EXPECT_EQ(j[1]["frame"], 9);
    EXPECT_EQ(j[0]["call"], "playEffect");
    EXPECT_EQ(j[0]["path"], "Music/probe.mp3");
    EXPECT_EQ(j[0].begin().key(), "frame");
}

TEST(ScriptDumpTest, StoreDumpShowsTheInitialisedKeys) {
    TempDir dir;
    ProbeApp app;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("data");
    o.storeInit = dir.write("init.json", R"({"Mode1_Level": 21, "Mode1_Level0_Star": 3, "Neg": -5})");
    o.scriptText = "dump store\n";
    auto r = engine::runScriptSessionCaptured(app, o);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Compared as whole text, so the two-space indent, the order of the keys and the final newline
    // are all part of what a store dump promises.
    EXPECT_EQ(r.out, "{\n  \"Mode1_Level\": 21,\n  \"Mode1_Level0_Star\": 3,\n  \"Neg\": -5\n}\n");
    // The values are in the database, not only in memory: a second run without init sees them.
    o.storeInit.clear();
    // Same app object and same data directory, with no init file: the values can only come from
    // what the first run left on disk.
    auto again = engine::runScriptSessionCaptured(app, o);
    EXPECT_EQ(again.out, r.out);
}

// The store a bug report comes with may be hand-edited: a key that is not UTF-8 still
// dumps as JSON, its bad bytes replaced, and the run ends well.
TEST(ScriptDumpTest, StoreDumpOfAKeyThatIsNotUtf8IsStillJson) {
    TempDir dir;
    ProbeApp app;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("data");
    o.storeInit = dir.write("init.json", R"({"Mode1_Level": 21})");
    o.scriptText = "frames 1\n";
    // This run is there to create the database and its kv table; the INSERT below would have no
    // table to write to without it.
    ASSERT_EQ(engine::runScriptSessionCaptured(app, o).exitCode, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.file("data") + "/keyvalue.sqlite").c_str(), &db), SQLITE_OK);
    // SQLite does not check that TEXT is valid UTF-8, so a blob cast to TEXT can plant a key that
    // a JSON init file could not carry.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO kv VALUES (CAST(X'4D6F6465FF3100C0' AS TEXT), 4)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // With the init file still set, the next session would apply it again instead of just reading
    // the store as edited here.
    o.storeInit.clear();
    o.scriptText = "dump store\n";
    auto r = engine::runScriptSessionCaptured(app, o);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);  // throws on bytes that are not UTF-8
    EXPECT_EQ(j.value("Mode1_Level", -1), 21);
    // The literal is split before "1" because a hex escape takes every hex digit that follows, and
    // \xBD1 would be one escape. The zero byte is added as a std::string of length 1, since a C
    // string would end at it. The default -1 cannot be mistaken for the stored 4.
    EXPECT_EQ(j.value("Mode\xEF\xBF\xBD"
                      "1" +
                          std::string(1, '\0') + "\xEF\xBF\xBD",
                      -1),
              4)
        << r.out;
}

TEST(ScriptDumpTest, GamePlaceholdersUntilTheGameRegisters) {
    TempDir dir;
    RunOutcome plain = runScript(dir, "dump board\ndump host\n");
    ASSERT_EQ(plain.result.exitCode, 0) << plain.result.err;
    // With no game registered the two dumps still print valid JSON and the script still succeeds,
    // so a script can ask for them under any host program.
    EXPECT_EQ(plain.result.out, "null\n[]\n");

    RunOutcome game =
        runScript(dir, "host GetVideoADStatus 1\nhost PlayVideoAD missing\ndump board\ndump host\n", true);
    ASSERT_EQ(game.result.exitCode, 0) << game.result.err;
    EXPECT_EQ(game.result.out, "{\n  \"m_nMoves\": 12\n}\n[]\n");
    // Each host command reaches the extension as METHOD and VALUE, and "missing" is passed on as a
    // word, not turned into a number. "dump host" above stays [] even though two host commands
    // ran.
    EXPECT_EQ(game.hostLines, (std::vector<std::string>{"GetVideoADStatus=1", "PlayVideoAD=missing"}));
}

TEST(ScriptDumpTest, DumpToFileWritesOnlyTheFile) {
    TempDir dir;
    RunOutcome r = runScript(dir, "frames 2\ndump scene " + dir.file("scene.json") + "\ndump store " +
                                      dir.file("store.json") + "\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    EXPECT_EQ(r.result.out, "");
    EXPECT_EQ(nlohmann::json::parse(zmtest::readFile(dir.file("scene.json")))["frame"], 2);
    // A session given no init values starts with an empty store, which dumps as {} on one line.
    EXPECT_EQ(zmtest::readFile(dir.file("store.json")), "{}\n");
}

TEST(ScriptDumpTest, UnwritableDumpFileIsARunError) {
    TempDir dir;
    RunOutcome r =
        runScript(dir, "frames 1\ndump scene " + dir.file("no/such/dir/scene.json") + "\nframes 1\n");
    // Exit code 1 means that the run failed, 2 that the input was bad. This script is well formed,
    // so it ends with 1, though the message still names the line.
    EXPECT_EQ(r.result.exitCode, 1);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The same idiom is used in the tests below.
    EXPECT_EQ(r.result.err.rfind("script:2: cannot write '", 0), 0u) << r.result.err;
    EXPECT_EQ(r.frames, 1u);  // the run stopped there
}

TEST(ScriptRandomTest, SeedReseedsAndEachSessionStartsUnseeded) {
    TempDir dir;
    // The expected numbers are drawn here first, from the same process-wide lrand48 state that the
    // sessions use: one right after seeding with 7, one right after the unseeded state is
    // restored. Nothing depends on a number written into the test.
    srand48(7);
    long afterSeven = lrand48();
    engine::restoreUnseededRandom();
    long unseeded = lrand48();

    RunOutcome seeded = runScript(dir, "seed 7\ndraw\n", true);
    ASSERT_EQ(seeded.result.exitCode, 0) << seeded.result.err;
    EXPECT_EQ(seeded.result.out, std::to_string(afterSeven) + "\n");
    // The seed of one session does not leak into the next.
    RunOutcome next = runScript(dir, "draw\n", true);
    EXPECT_EQ(next.result.out, std::to_string(unseeded) + "\n");
}

// One script that must be refused. The text is a std::string because one entry is built by joining
// strings, and the message may be just a fragment of the error line.
struct BadLine {
    std::string script;
    int line;
    const char* message;  // what the error line must contain
};

void PrintTo(const BadLine& b, std::ostream* os) {
    *os << '"' << b.script << '"';
}

class ScriptErrorTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrorTest, ExitsTwoNamingTheLine) {
    TempDir dir;
    const BadLine& b = GetParam();
    RunOutcome r = runScript(dir, b.script);
    EXPECT_EQ(r.result.exitCode, 2);
    std::string prefix = "script:" + std::to_string(b.line) + ": ";
    EXPECT_EQ(r.result.err.rfind(prefix, 0), 0u) << r.result.err;
    EXPECT_NE(r.result.err.find(b.message), std::string::npos) << r.result.err;
    // Exactly one newline, so the error is a single complete line, also for the command name of
    // 510 characters.
    EXPECT_EQ(std::count(r.result.err.begin(), r.result.err.end(), '\n'), 1) << "one line: " << r.result.err;
}

// The limits belong together: 1000000000 frames at 60 a second are 16666666.67 s, so 16666667 s,
// which would be 1000000020 frames, is refused. 4294967296 is 2 to the 32nd, one more than 32 bits
// can hold. "pause" is a key that can be pressed but not held, so only "key hold pause" is an
// error.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ScriptErrorTest,
    ::testing::Values(
        BadLine{"frames 1\nfrobnicate 3\n", 2, "unknown command 'frobnicate'"},
        BadLine{"wait abc\n", 1, "bad number 'abc' for SECONDS"}, BadLine{"wait -1\n", 1, "bad number '-1'"},
        BadLine{"wait nan\n", 1, "bad number 'nan'"}, BadLine{"wait 0x10\n", 1, "bad number '0x10'"},
        BadLine{"wait 1e300\n", 1, "bad number '1e300'"},
        BadLine{"frames 1.5\n", 1, "bad number '1.5' for N"},
        BadLine{"frames 99999999999999999999\n", 1, "bad number"},
        BadLine{"frames\n", 1, "'frames' takes 1 argument, got 0"},
        BadLine{"tap 1\n", 1, "'tap' takes 2 arguments, got 1 (usage: tap X Y)"},
        BadLine{"tap 1 2 3\n", 1, "takes 2 arguments"}, BadLine{"drag 0 0 1 1\n", 1, "takes 5 arguments"},
        BadLine{"drag 0 0 1 1 -2\n", 1, "bad number '-2' for SECONDS"},
        BadLine{"touch press 0 1 1\n", 1, "unknown touch phase 'press'"},
        BadLine{"touch down zero 1 1\n", 1, "bad number 'zero' for ID"},
        BadLine{"touch down 0 1 y\n", 1, "bad number 'y' for Y"},
        BadLine{"key home\n", 1, "unknown key 'home'"},
        BadLine{"key hold pause\n", 1, "unknown key 'pause' (up, down, left, right, enter or blade)"},
        BadLine{"controls feet\n", 1, "unknown controls 'feet' (touch, keys or pad)"},
        BadLine{"controls\n", 1, "usage: controls touch|keys|pad"},
        BadLine{"background now\n", 1, "'background' takes 0 arguments"},
        BadLine{"dump everything\n", 1, "unknown dump 'everything'"},
        BadLine{"dump\n", 1, "'dump' needs what to dump"},
        BadLine{"dump scene a b\n", 1, "usage: dump scene [FILE]"},
        BadLine{"host GetVideoADStatus lots\n", 1, "bad number 'lots' for VALUE"},
        BadLine{"host GetVideoADStatus\n", 1, "usage: host METHOD VALUE|missing"},
        BadLine{"native 1\n", 1, "usage: native CODE VALUE"},
        BadLine{"native 1 4294967296\n", 1, "bad number '4294967296' for VALUE"},
        BadLine{"seed x\n", 1, "bad number 'x' for N"}, BadLine{"screenshot\n", 1, "usage: screenshot FILE"},
        // Far coordinates: recorded as inf or squared past an int, they broke replays and the board.
        BadLine{"tap 1e300 400\n", 1, "bad number '1e300' for X (-1000000 to 1000000)"},
        BadLine{"tap 50000 1000001\n", 1, "bad number '1000001' for Y (-1000000 to 1000000)"},
        BadLine{"touch down 0 -2e6 1\n", 1, "bad number '-2e6' for X"},
        BadLine{"drag 0 0 1 1e7 1\n", 1, "bad number '1e7' for Y2"},
        BadLine{"tap inf 1\n", 1, "bad number 'inf' for X"},
        BadLine{"drag 0 0 1 1 1e300\n", 1, "bad number '1e300' for SECONDS (0 to 16666666.67)"},
        BadLine{"wait 16666667\n", 1, "bad number '16666667' for SECONDS (0 to 16666666.67)"},
        BadLine{"frames 1000000001\n", 1, "bad number '1000000001' for N (0 to 1000000000)"},
        BadLine{"frobnicate" + std::string(500, 'x') + "\n", 1, "unknown command 'frobnicatexxx"},
        BadLine{"\n\n# fine\nframes 2\nquit now\n", 5, "'quit' takes 0 arguments"}));

TEST(ScriptRunTest, LinesBeforeTheBadOneHaveRun) {
    TempDir dir;
    RunOutcome r = runScript(dir, "frames 2\ndump scene\nframes x\ndump scene\n");
    EXPECT_EQ(r.result.exitCode, 2);
    EXPECT_EQ(r.frames, 2u);
    auto dumps = r.result.out.find("\"frame\"") != std::string::npos;
    EXPECT_TRUE(dumps);
    EXPECT_EQ(r.result.out.find("\"frame\"", r.result.out.find("\"frame\"") + 1), std::string::npos)
        << "one dump only";
}

// One init file that must be refused. A null text marks a case whose content is too long for the
// table and is built in the test.
struct BadInit {
    const char* name;
    const char* text;
    const char* message;
};

void PrintTo(const BadInit& b, std::ostream* os) {
    *os << b.name;
}

class StoreInitTest : public ::testing::TestWithParam<BadInit> {};

TEST_P(StoreInitTest, BadFileExitsTwoAndWritesNothing) {
    TempDir dir;
    ProbeApp app;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("data");
    // Building a std::string from a null pointer is undefined, so the null cases start as empty
    // text and are filled in below by name. Renaming one of them in the table alone would leave it
    // testing an empty file.
    std::string text = GetParam().text ? GetParam().text : "";
    if (std::string(GetParam().name) == "deeply_nested")
        text = "{\"A\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    if (std::string(GetParam().name) == "long_string") text = "{\"A\": \"" + std::string(100000, 'y') + "\"}";
    o.storeInit = dir.write("init.json", text);
    o.scriptText = "dump store\n";
    auto r = engine::runScriptSessionCaptured(app, o);
    EXPECT_EQ(r.exitCode, 2);
    // One short line: the value is quoted as an excerpt, never whole.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The message includes the path of the init file, whose length depends on the temporary
    // directory, so the limit is 200 bytes beyond it. Quoting the 100000 characters of long_string
    // in full would break it.
    EXPECT_LT(r.err.size(), 200u + o.storeInit.size()) << r.err;
    EXPECT_NE(r.err.find("--store-init " + o.storeInit + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_TRUE(app.journal.lines.empty());
    // A second session on the same data directory shows what reached the disk. Some files hold a
    // good "A" before the bad key, so {} also proves that values are not written one by one until
    // the first bad one.
    o.storeInit.clear();
    EXPECT_EQ(engine::runScriptSessionCaptured(app, o).out, "{}\n");
}

// The integer cases sit just outside the 32-bit range: 2147483648 is one above the largest value
// and -2147483649 one below the smallest. trailing_text is a complete object followed by more
// text, which must be refused as well.
INSTANTIATE_TEST_SUITE_P(
    Files, StoreInitTest,
    ::testing::Values(BadInit{"not_json", "{\"Mode1_Level\": 2", "not valid JSON"},
                      BadInit{"array", "[1, 2]", "expected a JSON object"},
                      BadInit{"string_value", R"({"A": 1, "Mode1_Level": "21"})",
                              "key \"Mode1_Level\" is \"21\""},
                      BadInit{"float_value", R"({"A": 1.5})", "key \"A\" is 1.5"},
                      BadInit{"bool_value", R"({"A": true})", "key \"A\" is true"},
                      BadInit{"too_big", R"({"A": 1, "B": 2147483648})", "key \"B\" is 2147483648"},
                      BadInit{"too_small", R"({"A": -2147483649})", "not a 32-bit integer"},
                      BadInit{"empty_file", "", "not valid JSON"},
                      // Refused at its first bracket: nothing nested is ever built.
                      BadInit{"deeply_nested", nullptr, "key \"A\" is an array, not a 32-bit integer"},
                      BadInit{"long_string", nullptr, "key \"A\" is \"yyyy"},
                      BadInit{"trailing_text", R"({"A": 1} x)", "not valid JSON (at byte"},
                      BadInit{"empty_key", R"({"": 1})", "an empty key"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreInitFileTest, MissingFileNamesIt) {
    TempDir dir;
    ProbeApp app;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("data");
    o.storeInit = dir.file("absent.json");
    auto r = engine::runScriptSessionCaptured(app, o);
    // A file that cannot be opened counts as bad input, like one with bad content, so the code is
    // 2.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--store-init " + o.storeInit + ": cannot open"), std::string::npos) << r.err;
}

TEST(StoreInitFileTest, AStoreThatCannotTakeTheValuesIsARunErrorOnOneLine) {
    // The file is good and the store opens, but another program holds the database's write
    // lock: the engine failed, not the input (exit 1), and it says so once.
    TempDir dir;
    ProbeApp app;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("data");
    o.scriptText = "frames 1\n";
    // Creates the database first, so that the lock below is taken on a store that already exists
    // and is set up.
    ASSERT_EQ(engine::runScriptSessionCaptured(app, o).exitCode, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((o.dataDir + "/keyvalue.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    o.storeInit = dir.write("init.json", R"({"Mode1_Level": 21})");
    std::vector<std::string> logged;
    // The sink holds a reference to logged, so the previous sink must be put back before logged
    // goes out of scope, and before any check that could leave the test early.
    auto previous =
        engine::setLogSink([&](engine::LogLevel, const std::string& line) { logged.push_back(line); });
    auto r = engine::runScriptSessionCaptured(app, o);
    engine::setLogSink(std::move(previous));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(logged.empty()) << "no second line from the store: " << logged.front();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("zindlemark: --store-init: the store could not be written (", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(app.journal.lines.empty()) << "the game did not start";
}

TEST(StoreInitFileTest, StoreInitAndStoreDumpTakeTimeInProportionToTheKeys) {
    // Both once inserted into an ordered JSON object, which looks for every key first: eight
    // times the keys took sixty-four times as long. Ratios within one run: the small and the
    // big case take turns, and each keeps its best of five, so a busy machine slows both.
    TempDir dir;
    auto timed = [](auto&& work) {
        auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // small and big each return the seconds of the part they measure.
    auto bestRatio = [](auto&& small, auto&& big) {
        // Starts far above any time a round could take, so the first round always replaces it.
        double bestSmall = 1e9, bestBig = 1e9;
        for (int i = 0; i < 5; ++i) {
            bestSmall = std::min(bestSmall, small());
            bestBig = std::min(bestBig, big());
        }
        return bestBig / bestSmall;
    };
    // For n = 2 this gives {"K0": 0,"K1": 1}; the comma is written before every key but the first.
    auto keysJson = [](int n) {
        std::string text = "{";
        for (int i = 0; i < n; ++i) {
            text += i ? ",\"K" : "\"K";
            text += std::to_string(i) + "\": " + std::to_string(i);
        }
        return text + "}";
    };
    const std::string small = dir.write("small.json", keysJson(5000)),
                      big = dir.write("big.json", keysJson(40000));
    engine::StoreInitValues values;
    std::string error;
    double readRatio = bestRatio([&] { return timed([&] { engine::readStoreInit(small, values, &error); }); },
                                 [&] { return timed([&] { engine::readStoreInit(big, values, &error); }); });
    // The timed calls ignore their result, so one more read checks that the big file is really
    // accepted. The same values object has been through all the reads before it, so the count of
    // 40000 also shows that entries do not pile up.
    ASSERT_TRUE(engine::readStoreInit(big, values, &error)) << error;
    EXPECT_EQ(values.size(), 40000u);
    // Linear work would give a ratio of about 8 and quadratic work about 64; 24 leaves room for
    // noise and still tells them apart.
    EXPECT_LT(readRatio, 24.0) << "8 times the keys";

    // The dump reads the engine's store: it is opened on each size in turn (not timed).
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    std::string text;
    // Each size has its own store directory, filled on the first round and found full on the next
    // four. Filling and flushing stay outside the timed part, and the store is closed each time
    // because the single instance is opened on the other size next.
    auto dumpOf = [&](int keys) {
        store.open(dir.file(std::string("store").append(std::to_string(keys))));
        if (store.allKeys().empty()) {
            for (int i = 0; i < keys; ++i)
                store.setIntegerForKey(std::string("K").append(std::to_string(i)), i);
            store.flush();
        }
        double t = timed([&] { text = engine::dumpText(engine::dumpStore()); });
        store.close();
        return t;
    };
    double dumpRatio = bestRatio([&] { return dumpOf(5000); }, [&] { return dumpOf(40000); });
    // The big case runs last in each round, so text holds its dump: 40000 key lines and the two
    // braces. Below, the closing quote in the search keeps "K1" from matching "K10".
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 40002);
    EXPECT_LT(text.find("\"K0\""), text.find("\"K1\"")) << "keys stay sorted";
    EXPECT_LT(dumpRatio, 24.0) << "8 times the keys";
}

TEST(ScriptSessionTest, RefusedLaunchIsARunError) {
    TempDir dir;
    ProbeApp app;
    app.refuse = true;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("data");
    o.scriptText = "frames 1\n";
    auto r = engine::runScriptSessionCaptured(app, o);
    // The script is fine and the app declined to launch, so this is a failed run, not bad input.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("refused to start"), std::string::npos);
}

}  // namespace
