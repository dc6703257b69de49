// Timers: intervals, one-shots, rescheduling, unscheduling from a callback, pause/resume
// and the time scale, driven through real director frames.
#include <gtest/gtest.h>

#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "support/EngineFixture.h"

namespace {

using zmtest::EngineFixture;

// Checks timer behaviour by counting callback runs over a known number of frames. SetUp runs the
// base set-up, starts a scene and hangs one node on it, since a node's timers only advance once it
// is on the running scene. The tests then schedule callbacks on that node under string keys, step
// frames and compare the counters, so the expected numbers follow from the frame length. The
// callbacks capture locals by reference, so no frame may be stepped after those locals are gone.
class SchedulerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        node = engine::Node::create();
        scene->addChild(node);
    }
    engine::Scene* scene = nullptr;
    engine::Node* node = nullptr;
};

struct IntervalCase {
    float interval;
    int frames;
    int expectedFires;
};

TEST_F(SchedulerTest, RepeatingTimerFiresAtMostOncePerUpdateThenCountsFromZero) {
    // 1/60 s frames: a 0.02 s timer needs two frames each time (no catch-up), 0.07 s needs
    // five, 0 fires every frame, and 0.5 s fires on frame 30.
    const IntervalCase cases[] = {{0.f, 10, 10},  {0.02f, 10, 5}, {0.07f, 20, 4},
                                  {0.1f, 60, 10}, {0.5f, 60, 2},  {1.0f, 59, 0}};
    for (const auto& c : cases) {
        int fired = 0;
        node->schedule([&](float) { ++fired; }, c.interval, "t");
        frames(static_cast<uint64_t>(c.frames));
        // The key must be freed before the next case: scheduling "t" again while it lives would
        // change its interval but keep the old callback, which refers to this iteration's counter.
        node->unschedule("t");
        EXPECT_EQ(fired, c.expectedFires) << "interval " << c.interval;
    }
}

TEST_F(SchedulerTest, CallbackGetsTheAccumulatedTime) {
    std::vector<float> dts;
    node->schedule([&](float dt) { dts.push_back(dt); }, 0.02f, "t");
    frames(4);
    ASSERT_EQ(dts.size(), 2u);
    for (float dt : dts) EXPECT_NEAR(dt, 2.f / 60.f, 1e-5);
}

TEST_F(SchedulerTest, OneShotFiresOnceAfterItsDelay) {
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, 0.6f, "once");
    // 35 frames make about 0.583 s, just short of the delay. The later 120 frames add 2 s, enough
    // for three more firings if the timer repeated.
    frames(35);
    EXPECT_EQ(fired, 0);
    frames(1);  // frame 36 = 0.6 s
    EXPECT_EQ(fired, 1);
    frames(120);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(SchedulerTest, ReschedulingChangesTheIntervalInsteadOfAddingATimer) {
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 1.0f, "t");
    // Adding 100 tells the callbacks apart: three frames give 3 if the first one stays, but 300 if
    // the second replaced it.
    node->schedule([&](float) { fired += 100; }, 0.f, "t");
    EXPECT_EQ(director()->getScheduler()->timerCount(), 1u);
    EXPECT_FLOAT_EQ(director()->getScheduler()->getInterval("t", node), 0.f);
    frames(3);
    // The first callback stays; only the interval changed.
    EXPECT_EQ(fired, 3);
}

TEST_F(SchedulerTest, UnscheduleFromInsideItsOwnCallbackAndAnother) {
    int a = 0, b = 0;
    node->schedule(
        [&](float) {
            ++a;
            node->unschedule("a");
            node->unschedule("b");
        },
        0.f, "a");
    node->schedule([&](float) { ++b; }, 0.f, "b");
    frames(5);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);  // unscheduled before its turn in the same update
    EXPECT_EQ(director()->getScheduler()->timerCount(), 0u);
}

TEST_F(SchedulerTest, TimerAddedDuringAnUpdateFirstRunsOnTheNextOne) {
    int inner = 0;
    // The outer timer is a one-shot, so the inner one is scheduled a single time and its count
    // depends on the later frames alone.
    node->scheduleOnce([&](float) { node->schedule([&](float) { ++inner; }, 0.f, "inner"); }, 0.f, "outer");
    frames(1);
    EXPECT_EQ(inner, 0);
    frames(1);
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, PauseStopsTimersAndResumeContinuesWhereTheyWere) {
    int fired = 0;
    node->schedule([&](float) { ++fired; }, 0.1f, "t");
    frames(3);  // 0.05 s accumulated
    node->pause();
    // 100 paused frames would be over 1.6 s of timer time, so a timer that still ran would show up
    // here.
    frames(100);
    EXPECT_EQ(fired, 0);
    node->resume();
    frames(2);
    EXPECT_EQ(fired, 0);
    frames(1);  // 0.05 + 0.05 = 0.1
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, TimersOfANodeOffTheSceneWaitUntilItEnters) {
    int fired = 0;
    // No parent holds this node yet, so the RefPtr keeps it alive, and it still does after
    // removeFromParent, when isScheduled is asked.
    engine::RefPtr<engine::Node> loose = engine::Node::create();
    loose->schedule([&](float) { ++fired; }, 0.f, "t");
    frames(3);
    EXPECT_EQ(fired, 0);
    scene->addChild(loose.get());
    frames(2);
    EXPECT_EQ(fired, 2);
    loose->removeFromParent();  // with clean-up: the timer is gone
    EXPECT_FALSE(loose->isScheduled("t"));
}

TEST_F(SchedulerTest, TimeScaleHalfHalvesTheRate) {
    int fired = 0;
    director()->setTimeScale(0.5f);
    node->schedule([&](float) { ++fired; }, 0.1f, "t");
    // At half speed each frame adds 1/120 s, so 0.1 s takes 12 frames and 60 frames give 5 firings
    // and 0.5 s of game time.
    frames(60);
    EXPECT_EQ(fired, 5);
    EXPECT_NEAR(director()->getGameTime(), 0.5, 1e-4);
}

TEST_F(SchedulerTest, RemovingANodeFromItsOwnTimerIsSafe) {
    engine::Node* victim = engine::Node::create();
    scene->addChild(victim);
    int fired = 0;
    victim->schedule(
        [&, victim](float) {
            ++fired;
            victim->removeFromParent();
            // Still alive here: the scheduler keeps the target until the callback returns.
            EXPECT_EQ(victim->getParent(), nullptr);
        },
        0.f, "t");
    frames(3);
    EXPECT_EQ(fired, 1);
}

}  // namespace
