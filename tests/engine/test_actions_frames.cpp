// Actions driven through real director frames: tags, removal of finished actions, a
// callback that removes its own node (ASan watches), actions run during a frame, the time
// scale, and nodes that are paused or not yet on the scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using zmtest::EngineFixture;

class ActionFramesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = Scene::create();
        director()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    ActionManager* actions() { return director()->getActionManager(); }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// Counts its destructions, so a test can see the node really went away.
class CountedNode : public Node {
public:
    explicit CountedNode(int* destroyed) : m_destroyed(destroyed) {}
    ~CountedNode() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST_F(ActionFramesTest, StopByTagStopsThatActionAndLeavesTheOthers) {
    Action* swap = node->runAction(MoveBy::create(1, {60, 0}));
    swap->setTag(25);
    node->runAction(RotateBy::create(1, 60))->setTag(10);
    EXPECT_EQ(node->getActionByTag(25), swap);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    frames(10);
    node->stopActionByTag(25);
    node->stopActionByTag(99);  // no such tag: nothing happens
    EXPECT_EQ(node->getActionByTag(25), nullptr);
    EXPECT_NE(node->getActionByTag(10), nullptr);
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3);
    EXPECT_NEAR(node->getRotation(), 20.f, 1e-3);
    node->stopAllActions();
    frames(10);
    EXPECT_NEAR(node->getRotation(), 20.f, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFramesTest, AFinishedActionIsGoneByTheNextUpdate) {
    node->runAction(Sequence::create({MoveTo::create(0.1f, {50, 50}), DelayTime::create(0.05f)}))->setTag(10);
    frames(8);
    EXPECT_NE(node->getActionByTag(10), nullptr);
    frames(1);  // frame 9 = 0.15 s: finished and removed in the same update
    EXPECT_EQ(node->getActionByTag(10), nullptr);
    EXPECT_EQ(actions()->totalActions(), 0u);
    EXPECT_EQ(node->getPosition(), (Vec2{50, 50}));
}

TEST_F(ActionFramesTest, ACallbackThatRemovesItsOwnNodeIsSafeAndEndsTheAction) {
    // The node belongs only to its parent; the callback drops that last owner while the
    // action manager is still inside the node's action. Whatever follows must not run.
    struct Case {
        const char* name;
        std::function<Action*(bool* after)> make;
    };
    auto removeSelf = [] { return CallFuncN::create([](Node* n) { n->removeFromParent(); }); };
    auto mark = [](bool* after) { return CallFunc::create([after] { *after = true; }); };
    const Case cases[] = {
        {"sequence",
         [&](bool* after) {
             return Sequence::create({DelayTime::create(0.05f), removeSelf(), mark(after)});
         }},
        {"RemoveSelf",
         [&](bool* after) {
             return Sequence::create({MoveBy::create(0.05f, {5, 0}), RemoveSelf::create(),
                                      MoveBy::create(0.05f, {5, 0}), mark(after)});
         }},
        {"eased",
         [&](bool* after) {
             return Sequence::create(
                 {EaseSineInOut::create(Sequence::create(
                      {MoveBy::create(0.05f, {1, 1}), removeSelf(), MoveBy::create(0.05f, {1, 1})})),
                  mark(after)});
         }},
        {"spawn",
         [&](bool* after) {
             return Spawn::create({Sequence::create({DelayTime::create(0.05f), removeSelf()}),
                                   Sequence::create({DelayTime::create(0.1f), mark(after)})});
         }},
        {"repeat",
         [&](bool* after) {
             return Repeat::create(Sequence::create({DelayTime::create(0.05f), removeSelf(), mark(after)}),
                                   3);
         }},
        {"forever",
         [&](bool* after) {
             return RepeatForever::create(
                 Sequence::create({DelayTime::create(0.05f), removeSelf(), mark(after)}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        bool after = false;
        auto* victim = makeAutoreleased<CountedNode>(&destroyed);
        scene->addChild(victim);
        victim->runAction(c.make(&after));
        // A second action of the same node, stepped after the removal in the same update.
        victim->runAction(RepeatForever::create(RotateBy::create(1, 360)));
        frames(1);  // the autorelease pool lets go of its reference at the end of this frame
        EXPECT_EQ(destroyed, 0);
        frames(10);
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(after);
        EXPECT_EQ(scene->getChildrenCount(), 1u);  // only the fixture's node
        EXPECT_EQ(actions()->totalActions(), 0u);
    }
}

TEST_F(ActionFramesTest, ACallbackThatRemovesTheParentOfItsNodeIsSafe) {
    int destroyed = 0;
    auto* layer = Node::create();
    scene->addChild(layer);
    auto* child = makeAutoreleased<CountedNode>(&destroyed);
    layer->addChild(child);
    child->runAction(Sequence::create({DelayTime::create(0.05f),
                                       CallFuncN::create([](Node* n) { n->getParent()->removeFromParent(); }),
                                       MoveBy::create(1, {10, 10})}));
    frames(10);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(actions()->totalActions(), 0u);
}

TEST_F(ActionFramesTest, AnActionRunDuringAFrameFirstAdvancesOnTheNextUpdate) {
    Node* other = Node::create();
    scene->addChild(other);
    // Run from an action callback (inside the action manager's update) on another node, on
    // the same node, and from a timer (which runs after the actions in the same update).
    node->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create([&] {
                                          other->runAction(MoveBy::create(1, {60, 0}));
                                          node->runAction(MoveBy::create(1, {0, 60}));
                                      })}));
    Node* timed = Node::create();
    scene->addChild(timed);
    timed->scheduleOnce([&](float) { timed->runAction(MoveBy::create(1, {60, 60})); }, 0.05f, "go");
    frames(3);  // the callback and the timer fire in frame 3
    EXPECT_EQ(other->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(node->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(timed->getPosition(), (Vec2{0, 0}));
    frames(1);
    EXPECT_NEAR(other->getPositionX(), 1.f, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 1.f, 1e-4);
    EXPECT_NEAR(timed->getPositionX(), 1.f, 1e-4);
    // Run between frames, it advances in the very next one by one frame's worth.
    Node* fresh = Node::create();
    scene->addChild(fresh);
    fresh->runAction(MoveBy::create(1, {60, 0}));
    frames(1);
    EXPECT_NEAR(fresh->getPositionX(), 1.f, 1e-4);
}

TEST_F(ActionFramesTest, HalfTimeScaleHalvesActionSpeed) {
    director()->setTimeScale(0.5f);
    int firedAt = 0;
    node->runAction(MoveBy::create(1, {60, 0}));
    node->runAction(Sequence::create(
        // getTotalFrames counts finished frames: inside frame k it reads k - 1.
        {DelayTime::create(0.1f),
         CallFunc::create([&] { firedAt = static_cast<int>(director()->getTotalFrames()) + 1; })}));
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
    EXPECT_EQ(firedAt, 12);
    frames(60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    director()->setTimeScale(1.f);
}

TEST_F(ActionFramesTest, ARepeatForeverKeepsGoingUntilStopped) {
    int beats = 0;
    node->runAction(RepeatForever::create(
                        Sequence::create({RotateBy::create(0.5f, -180), CallFunc::create([&] { ++beats; })})))
        ->setTag(7);
    advance(10.0);
    EXPECT_EQ(beats, 20);
    EXPECT_NEAR(node->getRotation(), -3600.f, 0.05f);
    EXPECT_NE(node->getActionByTag(7), nullptr);
    node->stopActionByTag(7);
    advance(1.0);
    EXPECT_EQ(beats, 20);
}

TEST_F(ActionFramesTest, ActionsWaitWhileTheNodeIsPausedOrOffTheScene) {
    node->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    node->pause();
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3);
    node->resume();
    frames(10);
    EXPECT_NEAR(node->getPositionX(), 20.f, 1e-3);

    Node* later = Node::create();
    later->retain();  // not on the scene yet: nothing else owns it across frames
    later->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    EXPECT_EQ(later->getPositionX(), 0.f);
    scene->addChild(later);
    later->release();
    frames(10);
    EXPECT_NEAR(later->getPositionX(), 10.f, 1e-3);
}

TEST_F(ActionFramesTest, AnimateOnASpriteLikeNodeThroughFrames) {
    // The bomb's explosion: 13 pictures at 0.12 s each, then removed.
    struct Flipbook : Node, FrameDisplay {
        void setDisplayFrameByName(const std::string& n) override { shown.push_back(n); }
        std::string getDisplayFrameName() const override { return shown.empty() ? "" : shown.back(); }
        std::vector<std::string> shown;
    };
    auto* book = makeAutoreleased<Flipbook>();
    scene->addChild(book);
    std::vector<std::string> names;
    for (int i = 0; i <= 12; ++i) names.push_back("Explosion_" + std::to_string(i) + ".png");
    bool removed = false;
    book->runAction(
        Sequence::create({Animate::create(Animation::create(names, 0.12f)), CallFuncN::create([&](Node* n) {
                              removed = true;
                              EXPECT_EQ(static_cast<Flipbook*>(n)->shown, names);
                              n->removeFromParent();
                          })}));
    advance(1.55);  // 93 frames; 13 x 0.12 = 1.56 s
    EXPECT_FALSE(removed);
    frames(1);
    EXPECT_TRUE(removed);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

}  // namespace
