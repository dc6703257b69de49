// The pieces both boards share: the level files' integer lists, the fruit map in creation
// order that keeps its sprites alive, and the self-removing particle effect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/shell/BoardNodes.h"
#include "game/shell/FruitMap.h"
#include "game/shell/IntegerList.h"
#include "support/EngineFixture.h"

namespace zmtest {
namespace {

// Checks three separate helpers that have no state in common. The list tests hand text to the
// splitting functions and compare the vectors they fill. The map tests insert engine nodes and
// watch the walking order and the reference counts, and the particle tests add an effect to a
// parent and run frames until it has gone. Where nodes are involved, the tests hold them in a
// RefPtr whenever they look at them after their owner may have let go.
TEST(IntegerList, SplitsAndParsesAsBothLevelFilesAreRead) {
    struct Case {
        std::string text;
        std::vector<int> values;
    };
    // An empty piece counts as 0 only if a comma follows it: "1,,2" gives 1, 0, 2, while "5,"
    // gives just 5 and "," a single 0. A number ends at its first non-digit, so "12abc" is 12, and
    // a piece without a number, such as "x", is 0.
    const std::vector<Case> cases = {
        {"0,60,700,3,0", {0, 60, 700, 3, 0}},
        {"1,,2", {1, 0, 2}},
        {",5", {0, 5}},
        {"5,", {5}},
        {"", {}},
        {",", {0}},
        {"12abc,x,-3", {12, 0, -3}},
        {"  7, 8", {7, 8}},
    };
    for (const auto& c : cases) {
        // Each case needs a new vector, because the call appends to what is already there.
        std::vector<int> v;
        shell::TransferStringToIntArr(c.text, v);
        EXPECT_EQ(v, c.values) << "'" << c.text << "'";
    }
}

TEST(IntegerList, AppendsWithoutClearing) {
    std::vector<int> v{9};
    shell::TransferStringToIntArr("1,2", v);
    EXPECT_EQ(v, (std::vector<int>{9, 1, 2}));
}

TEST(IntegerList, SeparatorPiecesKeepEmptiesBeforeASeparatorOnly) {
    // The old entry must vanish: unlike the integer list, this function replaces the contents of
    // its output.
    std::vector<std::string> parts{"old"};
    shell::SeperateStringArr("a;;b;", parts, ';');
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "", "b"}));
    // The vector still holds three pieces here. One separator leaves one empty piece, the one
    // before it, and not two.
    shell::SeperateStringArr(";", parts, ';');
    EXPECT_EQ(parts, (std::vector<std::string>{""}));
}

// Nodes are autoreleased: the engine fixture drains the pool after each test.
class FruitMapTest : public EngineFixture {};

// Three sprites made in the order 0, 1, 2 and put into the map in another order: the map
// walks them in the order they were made, whatever the order of insertion.
TEST_F(FruitMapTest, WalksItsSpritesInTheOrderTheyWereMade) {
    const std::vector<std::vector<int>> insertionOrders = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& order : insertionOrders) {
        std::vector<engine::RefPtr<engine::Node>> made;
        for (int i = 0; i < 3; ++i) made.emplace_back(engine::Node::create());
        FruitMap map;
        // The type field carries the creation index, so the types read back while walking show the
        // order in which the nodes were made.
        for (int i : order) map.insert(made[static_cast<size_t>(i)].get(), FruitData{i, 0, 0, 0});
        std::vector<int> walked;
        for (const auto& [serial, e] : map) walked.push_back(e.data.type);
        EXPECT_EQ(walked, (std::vector<int>{0, 1, 2})) << "inserted " << order[0] << order[1] << order[2];
    }
}

TEST_F(FruitMapTest, AnEntryKeepsItsSpriteAliveUntilItIsErased) {
    FruitMap map;
    engine::Node* sprite = engine::Node::create();
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    parent->addChild(sprite);
    map.insert(sprite, FruitData{3, 1, 60, 580});
    // The counts are compared as differences, since other holders, such as the autorelease pool,
    // may have references of their own. Leaving the parent must take away exactly one.
    const auto countWithMap = sprite->getReferenceCount();
    sprite->removeFromParentAndCleanup(true);
    ASSERT_EQ(sprite->getReferenceCount(), countWithMap - 1) << "the map's reference is the one left";
    ASSERT_TRUE(map.contains(sprite));
    EXPECT_EQ(map.find(sprite)->second.data.posY, 580);

    // A second insert gives the sprite its new record, not a second entry.
    map.insert(sprite, FruitData{7, 0, 60, 580});
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.find(sprite)->second.data.type, 7);

    // This reference is taken before counting, so it is in both numbers and the drop of one
    // belongs to the map. It also keeps the node readable after the erase.
    engine::RefPtr<engine::Node> watch(sprite);
    const auto countBeforeErase = sprite->getReferenceCount();
    map.erase(sprite);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(watch->getReferenceCount(), countBeforeErase - 1) << "the entry let go of it";
}

TEST_F(FruitMapTest, NullAndUnknownSpritesAreNotThere) {
    FruitMap map;
    engine::RefPtr<engine::Node> stranger(engine::Node::create());
    // A null sprite is ignored on insert, so the map stays empty, and looking for null gives end()
    // like any unknown sprite.
    map.insert(nullptr, FruitData{1, 0, 0, 0});
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find(nullptr), map.end());
    EXPECT_EQ(map.find(stranger.get()), map.end());
    map.erase(stranger.get());  // nothing to do, and no harm
    EXPECT_TRUE(map.empty());
}

class BoardNodes : public EngineFixture {};

TEST_F(BoardNodes, AParticleEffectStandsWhereItIsPutAndRemovesItselfWhenDone) {
    engine::Scene* scene = engine::Scene::create();
    director()->runWithScene(scene);
    engine::Node* fx = shell::AddParticle(scene, "LockSpiece.plist", engine::Vec2{120.f, 340.f}, 3);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->getParent(), scene);
    EXPECT_EQ(fx->getLocalZOrder(), 3);
    EXPECT_EQ(fx->getPosition(), (engine::Vec2{120.f, 340.f}));
    // The scene lets go of the effect when it finishes; without this reference the loop could ask
    // a freed node for its parent.
    engine::RefPtr<engine::Node> keep(fx);
    // 600 frames are 10 seconds at 60 frames a second. The loop stops early once the effect has
    // left its parent, and the limit keeps an endless effect from hanging the test.
    for (int frame = 0; frame < 600 && fx->getParent(); ++frame) frames(1);
    EXPECT_EQ(fx->getParent(), nullptr) << "still there after 10 s";
}

TEST_F(BoardNodes, AParticleEffectThatCannotBeMadeIsNoneAndSaysWhy) {
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    EXPECT_EQ(shell::AddParticle(parent.get(), "NoSuchEffect.plist", engine::Vec2{0.f, 0.f}, 0), nullptr);
    EXPECT_TRUE(logContains("NoSuchEffect.plist"));
    EXPECT_TRUE(parent->getChildren().empty());
    // A null parent gives null as well, even though this effect can be loaded.
    EXPECT_EQ(shell::AddParticle(nullptr, "LockSpiece.plist", engine::Vec2{0.f, 0.f}, 0), nullptr);
}

}  // namespace
}  // namespace zmtest
