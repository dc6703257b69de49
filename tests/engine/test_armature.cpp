// Armatures: reading our animation files, registering them with their sheet, and playing
// movements once or looping in scheduler time with their completion events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"
#include "engine/scene/Armature.h"
#include "engine/scene/ArmatureDataManager.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using engine::Armature;
using engine::ArmatureData;
using engine::ArmatureDataManager;
using engine::MovementEventType;

// Both movements last 0.2 s: "play" is 0.05 + 0.05 + 0.1 and "spin" is 0.1 + 0.1. The timing tests
// count on these sums, and the three frame names must match the keys writeSheet() puts in the
// plist.
const char* const kAnimJson = R"({"name": "anim1", "movements": [
    {"name": "play", "loop": false, "frames": [
        {"frame": "anim1_00.png", "delay": 0.05},
        {"frame": "anim1_01.png", "delay": 0.05},
        {"frame": "anim1_02.png", "delay": 0.1}]},
    {"name": "spin", "loop": true, "frames": [
        {"frame": "anim1_01.png", "delay": 0.1},
        {"frame": "anim1_02.png", "delay": 0.1}]}]})";

// Gives each test a fresh folder with one sheet and one animation file, and a running scene whose
// layer takes the armature. Nothing is registered in SetUp, so a test can register these files, or
// broken ones, itself and count the log lines that come of it.
class ArmatureTest : public zmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dir = m_tmp.path();
        std::filesystem::create_directories(dir / "Export");
        // Read before the next line replaces them, because TearDown has to put them back into the
        // shared FileUtils.
        oldRoots = engine::FileUtils::getInstance().searchRoots();
        engine::FileUtils::getInstance().setSearchRoots(dir.string(), "", "");
        engine::FileUtils::getInstance().resetReportedNames();
        writeSheet();
        write("Export/anim1.ExportJson", kAnimJson);

        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        director()->runWithScene(scene);
    }
    // The managers and caches are singletons that outlive a test. Without clearing them, the next
    // test would start with "anim1" and its frames already known, and its registration would prove
    // nothing.
    void TearDown() override {
        EngineFixture::TearDown();
        ArmatureDataManager::getInstance()->clear();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        auto& f = engine::FileUtils::getInstance();
        // The setter takes three roots but fewer may have been saved, so each missing one becomes
        // an empty string. One saved root R is restored as (R, "", "").
        f.setSearchRoots(oldRoots.size() > 0 ? oldRoots[0] : "", oldRoots.size() > 1 ? oldRoots[1] : "",
                         oldRoots.size() > 2 ? oldRoots[2] : "");
        f.resetReportedNames();
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the engine reads it. The stream does not create folders, so "Export" has to
    // exist already. An existing file is overwritten.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // Three 20 x 30 frames side by side on one 60 x 30 picture.
    void writeSheet() {
        // The helper has to return void, since ASSERT_TRUE leaves through a plain return.
        engine::Image img;
        img.width = 60;
        img.height = 30;
        // Four bytes per pixel, 7200 in all, each 200. The tests look at frame names and sizes,
        // not at the picture, so one flat value will do.
        img.rgba.assign(60 * 30 * 4, 200);
        std::string err;
        ASSERT_TRUE(engine::writePngFile((dir / "Export/anim10.png").string(), img, err)) << err;
        std::string frames;
        // Frame i starts at x = i * 20, giving 0, 20 and 40. The last one ends at 60, exactly the
        // picture's width, so changing the frame count or size means changing the picture too.
        for (int i = 0; i < 3; ++i)
            frames += "<key>anim1_0" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{" +
                      std::to_string(i * 20) +
                      ",0},{20,30}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                      "<key>sourceSize</key><string>{20,30}</string></dict>";
        write(
            "Export/anim10.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
                frames +
                "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                "<key>textureFileName</key><string>anim10.png</string></dict></dict></plist>");
    }
    // The paths are relative to the temporary search root. The sheet is called anim10 and the
    // animation file anim1, and it is the latter name the armature is created by.
    bool registerAnim() {
        return ArmatureDataManager::getInstance()->addArmatureFileInfo(
            "Export/anim10.png", "Export/anim10.plist", "Export/anim1.ExportJson");
    }
    // Returns null when the name is not registered, so registerAnim() comes first. The listener is
    // set before the caller can start a movement, so the start event is caught as well. It
    // captures the fixture to fill `events` and read the director's frame count.
    Armature* addArmature() {
        Armature* a = Armature::create("anim1");
        if (a) {
            a->setPosition(240.f, 400.f);
            a->getAnimation()->setMovementEventCallFunc(
                [this](Armature*, MovementEventType type, const std::string& id) {
                    events.push_back({static_cast<int>(type), id, director()->getTotalFrames()});
                });
            layer->addChild(a);
        }
        return a;
    }
    // One movement event as the listener saw it. The type is 0 for a start, 1 for completion and 2
    // for the end of a lap in a looping movement. The defaulted comparison lets a test check type,
    // movement and frame in one EXPECT_EQ.
    struct Event {
        int type;
        std::string movement;
        uint64_t frame;
        bool operator==(const Event&) const = default;
    };
    zmtest::TempDir m_tmp{"armature"};
    std::filesystem::path dir;
    std::vector<std::string> oldRoots;
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
    std::vector<Event> events;
};

TEST_F(ArmatureTest, RegisteredByFileBaseNameWithTheSheetFrames) {
    ASSERT_TRUE(registerAnim());
    EXPECT_TRUE(registerAnim());  // again: nothing new, still fine
    auto data = ArmatureDataManager::getInstance()->getArmatureData("anim1");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->movements.size(), 2u);
    EXPECT_EQ(data->movements[0].name, "play");
    EXPECT_FALSE(data->movements[0].loop);
    EXPECT_TRUE(data->movements[1].loop);
    // The three delays are added as floats, so the sum may be off from 0.2 in its last bits.
    // EXPECT_FLOAT_EQ allows for that where an exact comparison might not.
    EXPECT_FLOAT_EQ(data->movements[0].duration(), 0.2f);
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("anim1_02.png"), nullptr);
    Armature* a = Armature::create("anim1");
    ASSERT_NE(a, nullptr);
    // Nothing has been played yet: a new armature already has the size and the picture of the
    // first frame of its first movement.
    EXPECT_EQ(a->getContentSize(), (engine::Size{20.f, 30.f}));
    EXPECT_EQ(a->getShownFrame(), "anim1_00.png");
}

TEST_F(ArmatureTest, PlayOnceShowsEachFrameForItsDelayThenCompletesOnTheLast) {
    ASSERT_TRUE(registerAnim());
    Armature* a = addArmature();
    ASSERT_NE(a, nullptr);
    uint64_t start = director()->getTotalFrames();
    a->getAnimation()->playWithIndex(0);
    std::vector<std::string> shown;
    // Thirty steps go 18 past the end of the movement, which shows that the last frame stays up
    // and that no further event follows completion.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        shown.push_back(a->getShownFrame());
    }
    // 0.05 s = 3 frames, 0.05 s, then 0.1 s = 6 frames; complete at 0.2 s (frame 12).
    std::vector<std::string> want;
    // i is the number of steps done, so shown[0] belongs to i = 1. At i = 3 the first 0.05 s is
    // used up and the second frame is already showing; at i = 6 the third is.
    for (int i = 1; i <= 30; ++i)
        want.push_back(i < 3 ? "anim1_00.png" : i < 6 ? "anim1_01.png" : "anim1_02.png");
    EXPECT_EQ(shown, want);
    ASSERT_EQ(events.size(), 2u);
    // During step k the director has finished start + k - 1 steps.
    EXPECT_EQ(events[0], (Event{0, "play", start}));
    // Completion falls in step 12, and during that step the director has finished start + 11.
    EXPECT_EQ(events[1], (Event{1, "play", start + 11}));
    EXPECT_TRUE(a->getAnimation()->isComplete());
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    EXPECT_EQ(a->getParent(), layer);  // it stays, on its last frame
}

TEST_F(ArmatureTest, LoopingMovementReportsEachLapAndNeverCompletes) {
    ASSERT_TRUE(registerAnim());
    Armature* a = addArmature();
    a->getAnimation()->play("spin");
    advance(1.0);  // a lap is 0.2 s: five laps
    int laps = 0;
    // The list also holds the start event, type 0, which the sum leaves out. A single completion
    // would fail the check.
    for (auto& e : events) {
        EXPECT_NE(e.type, 1);
        laps += e.type == 2;
    }
    EXPECT_EQ(laps, 5);
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    // The file's loop flag can be overridden: once.
    events.clear();
    // The last argument, 0, turns looping off. Half a second is more than two laps of 0.2 s, so a
    // movement still looping would give a start and two lap events, three instead of two.
    a->getAnimation()->play("spin", -1, 0);
    advance(0.5);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, 1);
}

TEST_F(ArmatureTest, FollowsSchedulerTimeAndPause) {
    ASSERT_TRUE(registerAnim());
    Armature* a = addArmature();
    director()->setTimeScale(0.5f);
    a->getAnimation()->playWithIndex(0);
    // At half speed the movement needs 0.4 s of real time. The later 0.1 s adds 0.05 s and brings
    // the total to 0.225 s, past the 0.2 s length.
    advance(0.35);  // 0.175 s of game time: not done
    EXPECT_FALSE(a->getAnimation()->isComplete());
    advance(0.1);
    EXPECT_TRUE(a->getAnimation()->isComplete());
    director()->setTimeScale(1.f);
    // Playing again clears the completed state, so the check after the pause cannot pass or fail
    // on the first run's result. The pause lasts five times the movement's length.
    a->getAnimation()->playWithIndex(0);
    a->pause();
    advance(1.0);
    EXPECT_FALSE(a->getAnimation()->isComplete());
    a->resume();
    advance(0.25);
    EXPECT_TRUE(a->getAnimation()->isComplete());
}

// The listener acts on the armature from inside its own callback, while that armature's step is
// still running. It replays on the first completion and removes the armature on the second, about
// 0.4 s in. After that only the layer is examined, since `a` may be gone.
TEST_F(ArmatureTest, ListenerMayRemoveTheArmatureOrPlayAnotherMovement) {
    ASSERT_TRUE(registerAnim());
    Armature* a = addArmature();
    int completes = 0;
    a->getAnimation()->setMovementEventCallFunc(
        [&](Armature* arm, MovementEventType type, const std::string& id) {
            // Start events reach this listener too, including the one from the replay below.
            // Counting them would trigger the removal too early.
            if (type != MovementEventType::Complete) return;
            ++completes;
            if (completes == 1) {
                EXPECT_EQ(id, "play");
                arm->getAnimation()->playWithIndex(0);  // once more
            } else {
                arm->removeFromParent();
            }
        });
    a->getAnimation()->playWithIndex(0);
    advance(1.0);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(ArmatureTest, UnknownNamesAndMovementsLogOneLineEach) {
    ASSERT_TRUE(registerAnim());
    // Lines are counted from here, so whatever was logged during setup does not matter.
    size_t before = logLines().size();
    EXPECT_EQ(Armature::create("Birth"), nullptr);
    ASSERT_EQ(logLines().size(), before + 1);
    EXPECT_NE(logLines().back().find("Birth"), std::string::npos);

    Armature* a = addArmature();
    // The file has two movements, so 5 is out of range, and "dance" is not among them. Each call
    // adds one line to the one from "Birth", hence before + 3. A refused play sends no start event
    // either.
    a->getAnimation()->playWithIndex(5);
    a->getAnimation()->play("dance");
    EXPECT_EQ(logLines().size(), before + 3);
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    advance(0.5);
    EXPECT_TRUE(events.empty());
}

TEST_F(ArmatureTest, FrameMissingFromTheSheetIsReportedOnceAndShowsNothing) {
    // The second frame is not in the sheet, yet registration succeeds. The movement has no "loop"
    // key, and its completion below shows that it then plays once.
    write("Export/Gap.ExportJson", R"({"movements": [{"name": "a", "frames": [
        {"frame": "anim1_00.png", "delay": 0.05}, {"frame": "ghost.png", "delay": 0.05}]}]})");
    size_t before = logLines().size();
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(
        "Export/anim10.png", "Export/anim10.plist", "Export/Gap.ExportJson"));
    ASSERT_EQ(logLines().size(), before + 1);
    EXPECT_NE(logLines().back().find("ghost.png"), std::string::npos);
    Armature* a = Armature::create("Gap");  // no name in the file: the base name
    ASSERT_NE(a, nullptr);
    layer->addChild(a);
    a->getAnimation()->playWithIndex(0);
    advance(0.2);
    // The missing frame was logged at registration. Playing across it adds no second line and does
    // not keep the 0.1 s movement from finishing.
    EXPECT_EQ(logLines().size(), before + 1);
    EXPECT_TRUE(a->getAnimation()->isComplete());
}

// One refused animation file. `name` becomes part of the test's name, so it must be unique and use
// only letters, digits or underscores. `says` is a piece of the expected log line, not the whole
// of it.
struct BadFile {
    const char* name;
    const char* json;
    const char* says;
};

// Adds the parameter to the existing fixture, so each bad file runs with the same good sheet,
// folder and scene.
class ArmatureBadFile : public ArmatureTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ArmatureBadFile, IsRefusedWithOneLineNamingWhatIsWrong) {
    const BadFile& b = GetParam();
    write("Export/Bad.ExportJson", b.json);
    size_t before = logLines().size();
    // The sheet and its plist are valid, so a refusal can only come from the animation file. No
    // case has its frame in the sheet, yet only one line is allowed: the file is refused before
    // its frames are looked up.
    EXPECT_FALSE(ArmatureDataManager::getInstance()->addArmatureFileInfo(
        "Export/anim10.png", "Export/anim10.plist", "Export/Bad.ExportJson"));
    ASSERT_EQ(logLines().size(), before + 1);
    EXPECT_NE(logLines().back().find("Bad.ExportJson"), std::string::npos) << logLines().back();
    EXPECT_NE(logLines().back().find(b.says), std::string::npos) << logLines().back();
    // Nothing may stay registered, not even in the "twice" case, where the first movement alone
    // would have been valid.
    EXPECT_FALSE(ArmatureDataManager::getInstance()->getArmatureData("Bad"));
}

// The order of the checks matters too: "loopNotBool" also has an empty frame list, but the line
// must name 'loop', so that key is checked first. The last argument makes each case's `name` the
// end of its test name, as in ".../notJson".
INSTANTIATE_TEST_SUITE_P(
    Files, ArmatureBadFile,
    ::testing::Values(
        BadFile{"notJson", "{\"movements\": [", "not valid JSON"}, BadFile{"topArray", "[]", "top level"},
        BadFile{"noMovements", "{\"name\": \"x\"}", "'movements' is missing"},
        BadFile{"emptyMovements", "{\"movements\": []}", "'movements' is empty"},
        BadFile{"noFrames", R"({"movements": [{"name": "a", "frames": []}]})",
                "movement 'a': key 'frames' is empty"},
        BadFile{"zeroDelay", R"({"movements": [{"name": "a", "frames": [{"frame": "f.png", "delay": 0}]}]})",
                "movement 'a' frame 0: key 'delay' must be a positive number"},
        // Too small to move the float clock: the movement would never leave its frame.
        BadFile{
            "tinyDelay",
            R"({"movements": [{"name": "a", "loop": true, "frames": [{"frame": "f.png", "delay": 1e-30}]}]})",
            "movement 'a' frame 0: key 'delay' must be a positive number of seconds, from 0.001 to 3600"},
        BadFile{"hugeDelay",
                R"({"movements": [{"name": "a", "frames": [{"frame": "f.png", "delay": 1e300}]}]})",
                "from 0.001 to 3600"},
        BadFile{"stringDelay",
                R"({"movements": [{"name": "a", "frames": [{"frame": "f.png", "delay": "1"}]}]})",
                "key 'delay'"},
        BadFile{"loopNotBool", R"({"movements": [{"name": "a", "loop": 1, "frames": []}]})", "key 'loop'"},
        BadFile{"twice", R"({"movements": [{"name": "a", "frames": [{"frame": "f", "delay": 1}]},
                                            {"name": "a", "frames": [{"frame": "f", "delay": 1}]}]})",
                "appears twice"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ArmatureTest, MissingFilesLogOneLine) {
    size_t before = logLines().size();
    EXPECT_FALSE(ArmatureDataManager::getInstance()->addArmatureFileInfo(
        "Export/anim10.png", "Export/anim10.plist", "Export/Nope.ExportJson"));
    EXPECT_EQ(logLines().size(), before + 1);
    write("Export/Lone.ExportJson",
          R"({"movements": [{"name": "a", "frames": [{"frame": "f", "delay": 1}]}]})");
    // Here the animation file is good but both the picture and the plist are absent. That still
    // gives one line, which names the plist.
    EXPECT_FALSE(ArmatureDataManager::getInstance()->addArmatureFileInfo(
        "Export/Lone0.png", "Export/Lone0.plist", "Export/Lone.ExportJson"));
    EXPECT_EQ(logLines().size(), before + 2);
    EXPECT_NE(logLines().back().find("Lone0.plist"), std::string::npos) << logLines().back();
}

}  // namespace
