// The slice soak: every slice level of the committed file played by the slice player on
// the real board, under the sanitizers of the test build. Each level must record its
// outcome once and bring up one result screen, and after every frame the board's fruit
// children must stand in cells of their own that match its map one to one.
//
// Three games a level by default; ZM_SLICE_SOAK_RUNS=N plays N (each with its own draws).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/scene/Node.h"
#include "game/slice/PlayingGameScene.h"
#include "tools/levels/SlicePlay.h"

namespace {

constexpr int kShardLevels = 10;

int soakRuns() {
    const char* v = std::getenv("ZM_SLICE_SOAK_RUNS");
    const int n = v ? std::atoi(v) : 3;
    return n < 1 ? 1 : n;
}

// The first thing wrong with the board's cells, or "".
std::string cellFault(const PlayingGameScene& b) {
    std::map<int, int> children;
    for (engine::Node* c : b.getChildren()) {
        const int tag = c->getTag();
        if (tag < 1 || tag > 49) continue;
        if (++children[tag] > 1) return "two children in cell " + std::to_string(tag);
        if (!b.m_mapFruit.contains(c))
            return "the child in cell " + std::to_string(tag) + " is not on the map";
    }
    size_t cells = 0;
    for (const auto& [tag, n] : children) cells += static_cast<size_t>(n);
    for (const auto& [serial, e] : b.m_mapFruit) {
        const int tag = e.sprite->getTag();
        if (e.sprite->getParent() != &b)
            return "a map entry's sprite (cell " + std::to_string(tag) + ") is off the board";
        if (tag < 1 || tag > 49) return "a map entry's sprite has tag " + std::to_string(tag);
    }
    if (cells != b.m_mapFruit.size())
        return std::to_string(cells) + " fruit children but " + std::to_string(b.m_mapFruit.size()) +
               " map entries";
    return "";
}

class SliceSoak : public ::testing::TestWithParam<int> {};

TEST_P(SliceSoak, EveryLevelEndsOnceOnABoardWithOneFruitACell) {
    levels::SlicePlayOptions o;
    o.dataDir = ZM_SOURCE_DIR "/data";
    o.assetDir = ZM_TEST_ASSET_DIR;
    o.levelFile = o.dataDir + "/LevelOfGuanKaList.plist";
    const int count = levels::sliceLevelCount(o);
    ASSERT_GE(count, 100);
    const int first = GetParam() * kShardLevels + 1;
    if (first > count) GTEST_SKIP() << "the file has " << count << " levels";
    std::string fault;
    int frames = 0;
    o.afterFrame = [&](PlayingGameScene& b) {
        ++frames;
        if (fault.empty()) fault = cellFault(b);
    };
    for (int level = first; level < first + kShardLevels && level <= count; ++level) {
        for (int run = 0; run < soakRuns(); ++run) {
            fault.clear();
            frames = 0;
            const levels::SliceGame g =
                levels::playSliceLevel(o, level, 77000u + static_cast<unsigned>(level * 100 + run));
            SCOPED_TRACE("level " + std::to_string(level) + " game " + std::to_string(run) + " (" +
                         levels::sliceEndName(g.end) + ")");
            EXPECT_GT(frames, 0);
            EXPECT_EQ(fault, "");
            EXPECT_EQ(g.outcomes, 1);
            EXPECT_EQ(g.resultScreens, 1);
            EXPECT_NE(g.end, levels::SliceEnd::Stuck);
        }
    }
}

// The check the soak makes after every frame sees a second fruit planted in a cell, and
// one taken off the board behind the map's back.
TEST(SliceSoakCheck, SeesTwoFruitInACellAndAFruitOffTheMap) {
    levels::SlicePlayOptions o;
    o.dataDir = ZM_SOURCE_DIR "/data";
    o.assetDir = ZM_TEST_ASSET_DIR;
    o.levelFile = o.dataDir + "/LevelOfGuanKaList.plist";
    std::string sawTwo, sawOff;
    int frame = 0;
    o.afterFrame = [&](PlayingGameScene& b) {
        ++frame;
        if (frame == 5 && !b.m_mapFruit.empty()) {
            engine::Node* first = b.m_mapFruit.begin()->second.sprite.get();
            engine::Node* twin = engine::Node::create();
            b.addChild(twin, -2, first->getTag());
            sawTwo = cellFault(b);
            twin->removeFromParent();
            first->removeFromParent();
            sawOff = cellFault(b);
            b.addChild(first, -2, first->getTag());
        }
    };
    levels::playSliceLevel(o, 5, 1);
    EXPECT_NE(sawTwo.find("two children in cell"), std::string::npos) << sawTwo;
    EXPECT_NE(sawOff.find("off the board"), std::string::npos) << sawOff;
}

INSTANTIATE_TEST_SUITE_P(Levels, SliceSoak, ::testing::Range(0, 12), [](const auto& info) {
    const int a = info.param * kShardLevels + 1;
    return "Levels" + std::to_string(a) + "To" + std::to_string(a + kShardLevels - 1);
});

}  // namespace
