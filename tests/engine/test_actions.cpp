// Actions stepped by hand on plain nodes: end states and mid-way values of every action,
// reverse and clone, the exact timing of sequences, spawns and repeats, eases, splines,
// frame animation and blinking. Behaviour through real director frames (tags, removal from
// a callback, start on the next update, time scale) is in test_actions_frames.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/scene/Node.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using zmtest::EngineFixture;

// Steps actions by hand on bare nodes, so the time an action has run is just the sum of the steps
// a test hands it. A typical test builds an action, starts it on a fresh node, steps it and
// compares the node with values worked out beforehand. Where the node would not show enough, a
// recording child action, a recording node or a logging callback keeps what happened and in which
// order. Starting must come before the first step or update, and any preparation of the node
// before the start. With steps of 1/60 s, a time in seconds times 60 gives the frame on which
// something is due.
constexpr float kFrame = 1.f / 60.f;

class ActionTest : public EngineFixture {
protected:
    // A new node has position 0, scale 1, rotation 0, full opacity, white colour and is visible;
    // many expected values below start from these defaults without setting them.
    Node* node() { return Node::create(); }
    // Starts the action on n and gives it `steps` steps of dt.
    static void play(Action* a, Node* n, int steps, float dt) {
        // Relative actions take their starting values from the node here, so position, scale or
        // opacity must be set before play() is called. The loop does not ask isDone(), so extra
        // steps reach a finished action as well.
        a->startWithTarget(n);
        for (int i = 0; i < steps; ++i) a->step(dt);
    }
};

// Records every progress value it is given; lets a test see exactly what an ease or a
// container hands to its child.
class Probe : public ActionInterval {
public:
    // The duration matters even though the probe changes nothing: containers and eases derive
    // their own length from it.
    explicit Probe(float d) { initWithDuration(d); }
    static Probe* create(float d) { return makeAutoreleased<Probe>(d); }
    const char* typeName() const override { return "Probe"; }
    // The base class runs first so that the timing is set up as for a real action; the counter
    // then tells how many times a container started this child.
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        ++starts;
    }
    // Counts both kinds of stop: a container ending a finished child and an outside stop() that
    // cuts the child short.
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }
    // Leaves the node alone and keeps the raw value, including values below 0 or above 1 that an
    // overshooting ease passes on.
    void update(float t) override { seen.push_back(t); }
    // The copy takes over only the duration. Its counters and recorded values start empty, so what
    // it reports is its own run.
    Probe* clone() const override { return create(m_duration); }
    // -99 means that no value ever arrived. It lies far from the expected curve values, so an ease
    // that fails to update its child cannot pass a comparison by accident.
    float last() const { return seen.empty() ? -99.f : seen.back(); }
    // Grows by one entry per update in the order received, and is not cleared when the action is
    // started again.
    std::vector<float> seen;
    int starts = 0;
    int stops = 0;
};

// A node that shows named frames, standing in for a sprite.
class FrameNode : public Node, public FrameDisplay {
public:
    static FrameNode* create() { return makeAutoreleased<FrameNode>(); }
    // Keeps the current frame and the whole history, since a frame shown twice in a row or in the
    // wrong loop could not be told from the current name alone.
    void setDisplayFrameByName(const std::string& name) override {
        frame = name;
        shown.push_back(name);
    }
    std::string getDisplayFrameName() const override { return frame; }
    // The frame in place before an animation begins; an animation that restores the original must
    // bring back exactly this name.
    std::string frame = "orig";
    std::vector<std::string> shown;
};

// The readers return a list of floats, whatever the property, so one table can compare one, two or
// three components with the same loop.
std::vector<float> pos(const Node* n) {
    return {n->getPositionX(), n->getPositionY()};
}
std::vector<float> scale(const Node* n) {
    return {n->getScaleX(), n->getScaleY()};
}
std::vector<float> rot(const Node* n) {
    return {n->getRotation()};
}
// Opacity is a whole number on the node, so a tween's fractional value is already rounded when it
// is read here: half of 255 reads 128.
std::vector<float> opacity(const Node* n) {
    return {static_cast<float>(n->getOpacity())};
}
std::vector<float> color(const Node* n) {
    return {static_cast<float>(n->getColor().r), static_cast<float>(n->getColor().g),
            static_cast<float>(n->getColor().b)};
}

// One row of the tween table. The action is built by a function after the node is prepared, and
// the reader picks the one property the row checks.
struct TweenCase {
    const char* name;
    std::function<void(Node*)> setup;
    // Must give an action of 1 s, because the test takes two steps of 0.5 s and expects the middle
    // after the first and the end after the second.
    std::function<FiniteTimeAction*()> make;  // lasts 1 s
    std::vector<float> (*read)(const Node*);
    std::vector<float> mid;  // after 0.5 s
    std::vector<float> end;  // after 1 s, compared exactly
};

// The middle may be off by 0.001, but the end must match to the last bit: a node left a rounding
// error from its goal would carry that error into whatever runs next.
TEST_F(ActionTest, EveryTweenIsHalfWayAtHalfTimeAndExactlyAtItsEndAtTheEnd) {
    // Three points make two segments of equal time, so at half time a spline stands exactly on the
    // middle point (50, 80), whatever its tension.
    const std::vector<Vec2> path{{0, 0}, {50, 80}, {100, 0}};
    // Two control points, then the end. From the origin at t = 0.5 the weights are 1/8, 3/8, 3/8,
    // 1/8: x = 3/8 * 0 + 3/8 * 100 + 1/8 * 100 = 50 and y = 3/8 * 100 + 3/8 * 100 = 75.
    const BezierConfig arch{{0, 100}, {100, 100}, {100, 0}};
    // Some middles need a word. FadeTo from 255 to 100 is at 177.5 half way and must round up to
    // 178. RotateTo from 350 to 10 climbs through 360 instead of turning back 340 degrees, and
    // from 0 to 270 it goes down through -45; both must still finish on the angle that was asked
    // for, 10 and 270, not on 370 or -90.
    const TweenCase cases[] = {
        {"MoveTo",
         [](Node* n) { n->setPosition(10, 20); },
         [] {
             // An absolute goal: from (10, 20) the way is (100, -40), so the middle is (10 + 50,
             // 20 - 20) = (60, 0).
             return MoveTo::create(1, {110, -20});
         },
         pos,
         {60, 0},
         {110, -20}},
        {"MoveBy",
         [](Node* n) { n->setPosition(10, 10); },
         [] {
             // The same way given as an offset: from (10, 10) half of it leads to (60, -10) and
             // all of it to (110, -30).
             return MoveBy::create(1, {100, -40});
         },
         pos,
         {60, -10},
         {110, -30}},
        {"ScaleTo uniform", [](Node*) {}, [] { return ScaleTo::create(1, 3); }, scale, {2, 2}, {3, 3}},
        {"ScaleTo x/y",
         [](Node*) {},
         [] { return ScaleTo::create(1, 1.25f, 0.75f); },
         scale,
         {1.125f, 0.875f},
         {1.25f, 0.75f}},
        {"ScaleBy",
         [](Node* n) { n->setScale(1.5f); },
         [] { return ScaleBy::create(1, 2); },
         scale,
         {2.25f, 2.25f},
         {3, 3}},
        {"ScaleBy x/y",
         [](Node* n) { n->setScale(2, 4); },
         [] { return ScaleBy::create(1, 0.5f, 0.25f); },
         scale,
         {1.5f, 2.5f},
         {1, 1}},
        {"RotateBy two turns",
         [](Node* n) { n->setRotation(10); },
         [] { return RotateBy::create(1, 720); },
         rot,
         {370},
         {730}},
        {"RotateTo the short way up",
         [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(1, 10); },
         rot,
         {360},
         {10}},
        {"RotateTo the short way down",
         [](Node*) {},
         [] { return RotateTo::create(1, 270); },
         rot,
         {-45},
         {270}},
        {"FadeTo", [](Node*) {}, [] { return FadeTo::create(1, 100); }, opacity, {178}, {100}},
        {"FadeIn",
         [](Node* n) { n->setOpacity(0); },
         [] { return FadeIn::create(1); },
         opacity,
         {128},
         {255}},
        {"FadeOut", [](Node*) {}, [] { return FadeOut::create(1); }, opacity, {128}, {0}},
        {"TintTo",
         [](Node*) {},
         [] { return TintTo::create(1, 0, 100, 255); },
         color,
         {128, 178, 255},
         {0, 100, 255}},
        {"TintBy clamps",
         [](Node* n) {
             // Chosen so that the channels part ways: red goes 200, 150, 100 without a limit,
             // green would reach 300 and stops at 255, blue would reach -10 and stops at 0.
             n->setColor({200, 100, 50});
         },
         [] { return TintBy::create(1, -100, 200, -60); },
         color,
         {150, 200, 20},
         {100, 255, 0}},
        {"CardinalSplineTo",
         [](Node*) {},
         [&] { return CardinalSplineTo::create(1, path, 0.3f); },
         pos,
         {50, 80},
         {100, 0}},
        {"CardinalSplineBy",
         [](Node* n) { n->setPosition(10, 10); },
         [&] { return CardinalSplineBy::create(1, path, 0.3f); },
         pos,
         {60, 90},
         {110, 10}},
        {"CatmullRomTo",
         [](Node*) {},
         [&] { return CatmullRomTo::create(1, path); },
         pos,
         {50, 80},
         {100, 0}},
        {"BezierTo", [](Node*) {}, [&] { return BezierTo::create(1, arch); }, pos, {50, 75}, {100, 0}},
        {"BezierBy",
         [](Node* n) { n->setPosition(10, 10); },
         [&] { return BezierBy::create(1, arch); },
         pos,
         {60, 85},
         {110, 10}},
        {"DelayTime",
         [](Node* n) { n->setPosition(5, 5); },
         [] { return DelayTime::create(1); },
         pos,
         {5, 5},
         {5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = node();
        // Runs before the action is started, because the start is when the action reads where the
        // node is.
        c.setup(n);
        FiniteTimeAction* a = c.make();
        EXPECT_FLOAT_EQ(a->getDuration(), 1.f);
        play(a, n, 1, 0.5f);
        auto mid = c.read(n);
        ASSERT_EQ(mid.size(), c.mid.size());
        for (size_t i = 0; i < mid.size(); ++i) EXPECT_NEAR(mid[i], c.mid[i], 1e-3) << "component " << i;
        EXPECT_FALSE(a->isDone());
        // The second half step brings the elapsed time to exactly 1 s, both halves being exact in
        // binary.
        a->step(0.5f);
        EXPECT_TRUE(a->isDone());
        // Compares the vectors with ==, so no tolerance applies at the end.
        EXPECT_EQ(c.read(n), c.end);
    }
}

// Plays an action and then its reverse on the same node and expects the node as it was. Position,
// scale, rotation, opacity and colour are all compared, so an action that disturbs a property it
// has no business with fails too.
TEST_F(ActionTest, ByActionsAndTheirReversesBringTheNodeBack) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
    };
    // FadeOut is not a relative action, yet it belongs here: a new node is fully opaque, which is
    // where the reverse of a fade to 0 ends.
    const Case cases[] = {
        {"MoveBy",
         [] {
             return MoveBy::create(0.3f, {40, -25});
         }},
        {"ScaleBy", [] { return ScaleBy::create(0.3f, 2.f, 0.5f); }},
        {"RotateBy", [] { return RotateBy::create(0.3f, -200); }},
        {"TintBy", [] { return TintBy::create(0.3f, -50, -20, -10); }},
        {"BezierBy",
         [] {
             return BezierBy::create(0.3f, {{10, 50}, {60, 50}, {70, 0}});
         }},
        {"CardinalSplineBy",
         [] {
             return CardinalSplineBy::create(0.3f, {{0, 0}, {30, 40}, {80, -10}}, 0.3f);
         }},
        {"CatmullRomBy",
         [] {
             return CatmullRomBy::create(0.3f, {{0, 0}, {30, 40}, {80, -10}});
         }},
        {"FadeOut", [] { return FadeOut::create(0.3f); }},
        {"Sequence",
         [] {
             // The reverse has to turn the order round as well as each child: rotate back for 0.2
             // s, then move back for 0.1 s.
             return Sequence::create({MoveBy::create(0.1f, {20, 0}), RotateBy::create(0.2f, 45)});
         }},
        {"Spawn of unequal children",
         [] {
             return Spawn::create({MoveBy::create(0.1f, {20, 0}), ScaleBy::create(0.3f, 3)});
         }},
        {"Repeat",
         [] {
             // The offset is applied three times, to (115, 121) from (100, 100), and the reverse
             // has to take three rounds back.
             return Repeat::create(MoveBy::create(0.1f, {5, 7}), 3);
         }},
        {"EaseSineInOut",
         [] {
             return EaseSineInOut::create(MoveBy::create(0.3f, {9, 9}));
         }},
        {"EaseIn", [] { return EaseIn::create(RotateBy::create(0.3f, 90), 2.f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = node();
        n->setPosition(100, 100);
        // Grey 200 leaves room for the tint: -50 gives 150 and back again. A channel pushed past 0
        // or 255 would be clamped and the reverse could not restore it.
        n->setColor({200, 200, 200});
        const auto before = std::vector<std::vector<float>>{pos(n), scale(n), rot(n), opacity(n), color(n)};
        FiniteTimeAction* a = c.make();
        FiniteTimeAction* r = a->reverse();
        // Stops the test here on a missing reverse, since the next lines use the pointer.
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->getDuration(), a->getDuration());
        // One step of 1 s for an action of 0.3 s: the action has to finish at its end instead of
        // running on past it.
        play(a, n, 1, 1.f);
        // The reverse is started only now, when the node stands where the forward action left it;
        // its own starting values come from that state.
        play(r, n, 1, 1.f);
        const auto after = std::vector<std::vector<float>>{pos(n), scale(n), rot(n), opacity(n), color(n)};
        for (size_t p = 0; p < before.size(); ++p)
            for (size_t i = 0; i < before[p].size(); ++i) EXPECT_NEAR(after[p][i], before[p][i], 1e-3);
    }
}

TEST_F(ActionTest, ActionsThatCannotBeUndoneHaveNoReverse) {
    // Absolute goals do not say where the node came from, and a placed or removed node cannot be
    // put back. ScaleBy with factor 0 would need a division by 0. The sequence and the ease show
    // that one child without a reverse is enough to leave its container without one.
    FiniteTimeAction* none[] = {MoveTo::create(1, {}),
                                ScaleTo::create(1, 2),
                                FadeTo::create(1, 3),
                                RotateTo::create(1, 4),
                                TintTo::create(1, {}),
                                Place::create({}),
                                RemoveSelf::create(),
                                ScaleBy::create(1, 0),
                                Sequence::create({MoveBy::create(1, {}), MoveTo::create(1, {})}),
                                EaseSineIn::create(MoveTo::create(1, {}))};
    for (auto* a : none) EXPECT_EQ(a->reverse(), nullptr) << a->typeName();
}

TEST_F(ActionTest, EveryActionNamesItsClassAndClonesIntoAnIndependentCopy) {
    // Makes a new child for every container. A single shared move would have its state overwritten
    // by each container that started it.
    auto inner = [] { return MoveBy::create(1, {1, 1}); };
    auto* anim = Animation::create({"a", "b"}, 0.5f);
    struct Case {
        const char* name;
        Action* action;
    };
    // Each name must equal what typeName() returns, and the clone has to report the same one. A
    // class that inherited clone() from its parent would come back as the parent's type and fail.
    const Case cases[] = {
        {"MoveTo", MoveTo::create(1, {})},
        {"MoveBy", inner()},
        {"ScaleTo", ScaleTo::create(1, 2)},
        {"ScaleBy", ScaleBy::create(1, 2)},
        {"RotateTo", RotateTo::create(1, 2)},
        {"RotateBy", RotateBy::create(1, 2)},
        {"FadeTo", FadeTo::create(1, 2)},
        {"FadeIn", FadeIn::create(1)},
        {"FadeOut", FadeOut::create(1)},
        {"TintTo", TintTo::create(1, {})},
        {"TintBy", TintBy::create(1, 1, 1, 1)},
        {"Blink", Blink::create(1, 2)},
        {"DelayTime", DelayTime::create(1)},
        {"Sequence", Sequence::create({inner(), DelayTime::create(0.5f)})},
        {"Spawn", Spawn::create({inner(), DelayTime::create(0.5f)})},
        {"Repeat", Repeat::create(inner(), 2)},
        {"RepeatForever", RepeatForever::create(inner())},
        {"Animate", Animate::create(anim)},
        {"CardinalSplineTo", CardinalSplineTo::create(1, {{0, 0}, {1, 1}}, 0.2f)},
        {"CardinalSplineBy", CardinalSplineBy::create(1, {{0, 0}, {1, 1}}, 0.2f)},
        {"CatmullRomTo", CatmullRomTo::create(1, {{0, 0}, {1, 1}})},
        {"CatmullRomBy", CatmullRomBy::create(1, {{0, 0}, {1, 1}})},
        {"BezierTo", BezierTo::create(1, {})},
        {"BezierBy", BezierBy::create(1, {})},
        {"CallFunc", CallFunc::create([] {})},
        {"CallFuncN", CallFuncN::create([](Node*) {})},
        {"Show", Show::create()},
        {"Hide", Hide::create()},
        {"ToggleVisibility", ToggleVisibility::create()},
        {"Place", Place::create({})},
        {"RemoveSelf", RemoveSelf::create()},
        {"EaseIn", EaseIn::create(inner(), 2)},
        {"EaseOut", EaseOut::create(inner(), 2)},
        {"EaseInOut", EaseInOut::create(inner(), 2)},
        {"EaseSineIn", EaseSineIn::create(inner())},
        {"EaseSineOut", EaseSineOut::create(inner())},
        {"EaseSineInOut", EaseSineInOut::create(inner())},
        {"EaseExponentialIn", EaseExponentialIn::create(inner())},
        {"EaseExponentialOut", EaseExponentialOut::create(inner())},
        {"EaseExponentialInOut", EaseExponentialInOut::create(inner())},
        {"EaseBackIn", EaseBackIn::create(inner())},
        {"EaseBackOut", EaseBackOut::create(inner())},
        {"EaseBackInOut", EaseBackInOut::create(inner())},
        {"EaseElasticIn", EaseElasticIn::create(inner())},
        {"EaseElasticOut", EaseElasticOut::create(inner())},
        {"EaseElasticInOut", EaseElasticInOut::create(inner())},
        {"EaseBounceIn", EaseBounceIn::create(inner())},
        {"EaseBounceOut", EaseBounceOut::create(inner())},
        {"EaseBounceInOut", EaseBounceInOut::create(inner())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.action, nullptr);
        EXPECT_STREQ(c.action->typeName(), c.name);
        // Autoreleased like every create(): the pool holds the only reference.
        EXPECT_TRUE(AutoreleasePool::current().contains(c.action));
        Action* copy = c.action->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, c.action);
        EXPECT_STREQ(copy->typeName(), c.name);
        // Only finite actions have a duration to compare, so the check is skipped for a row whose
        // action is not one.
        if (auto* f = dynamic_cast<FiniteTimeAction*>(c.action)) {
            EXPECT_FLOAT_EQ(dynamic_cast<FiniteTimeAction*>(copy)->getDuration(), f->getDuration());
        }
    }
}

TEST_F(ActionTest, ACloneOfAContainerRunsAlongsideTheOriginalWithoutSharingState) {
    // Children shared between a sequence and its clone would be restarted by one and
    // stepped by the other; each must move its own node the whole way.
    auto* seq =
        Sequence::create({MoveBy::create(0.2f, {10, 0}), EaseSineIn::create(MoveBy::create(0.2f, {0, 10}))});
    // Cloned before either is started, so both begin with untouched state.
    auto* copy = seq->clone();
    Node* a = node();
    Node* b = node();
    seq->startWithTarget(a);
    copy->startWithTarget(b);
    // 24 frames of 1/60 s are 0.4 s, the length of both moves together. Stepping the two in turn
    // within one frame is what would expose a shared child.
    for (int i = 0; i < 24; ++i) {
        seq->step(kFrame);
        copy->step(kFrame);
    }
    EXPECT_EQ(pos(a), (std::vector<float>{10, 10}));
    EXPECT_EQ(pos(b), (std::vector<float>{10, 10}));
}

// --- sequence ------------------------------------------------------------------------------

TEST_F(ActionTest, ASequenceStepAcrossAChildBoundaryFinishesTheFirstAndGivesTheRestToTheNext) {
    Node* n = node();
    auto* seq = Sequence::create({MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.1f, {0, 10})});
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.2f);
    // 0.15 s spans the boundary: 0.1 s finishes the first move at x = 10, and the remaining 0.05 s
    // is half of the second, so y = 5.
    play(seq, n, 1, 0.15f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10.f);
    EXPECT_NEAR(n->getPositionY(), 5.f, 1e-4);
    seq->step(0.05f);
    EXPECT_TRUE(seq->isDone());
    EXPECT_EQ(pos(n), (std::vector<float>{10, 10}));
}

TEST_F(ActionTest, ALongStepPlaysEveryChildInOrderAndEachCallbackOnce) {
    Node* n = node();
    std::vector<std::string> log;
    // Logs a letter with the node's x at the moment of the call, which proves both the order of
    // the callbacks and that the move before each one had finished.
    auto note = [&](const char* s) {
        return CallFunc::create([&log, n, s] {
            log.push_back(std::string(s) + "@" + std::to_string(static_cast<int>(n->getPositionX())));
        });
    };
    auto* seq =
        Sequence::create({note("a"), MoveBy::create(0.1f, {10, 0}), note("b"), MoveBy::create(0.1f, {10, 0}),
                          note("c"), MoveTo::create(0.1f, {100, 0}), note("d")});
    // 5 s against a length of 0.3 s: one step has to walk through all seven children, skipping
    // none.
    play(seq, n, 1, 5.f);
    EXPECT_TRUE(seq->isDone());
    EXPECT_EQ(log, (std::vector<std::string>{"a@0", "b@10", "c@20", "d@100"}));
    // A step after the end must not fire the last callback again.
    seq->step(1.f);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(ActionTest, CallbacksInASequenceFireOnTheFrameTheirTimeIsReached) {
    // 300 rounds of wait 0.1 s then call, at 1/60 s frames: every call lands on a multiple
    // of six frames, also half a minute in, where a float running total of the sequence's
    // time has drifted by more than the scheduler's slack.
    Node* n = node();
    int frame = 0;
    std::vector<int> fired, expected;
    std::vector<FiniteTimeAction*> steps;
    // Round i ends at i * 0.1 s, which is frame 6 * i; the sequence gets 600 children in all.
    for (int i = 1; i <= 300; ++i) {
        steps.push_back(DelayTime::create(0.1f));
        steps.push_back(CallFunc::create([&] { fired.push_back(frame); }));
        expected.push_back(6 * i);
    }
    auto* seq = Sequence::create(steps);
    seq->startWithTarget(n);
    // The limit keeps a sequence that never ends from hanging the test; the expected end, 300 * 6
    // = 1800 frames, lies below it.
    while (!seq->isDone() && frame < 2000) {
        // Counted up before the step, so a callback running inside step() records the frame being
        // played, starting from 1.
        ++frame;
        seq->step(kFrame);
    }
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(frame, 1800);
}

TEST_F(ActionTest, ACallbackAtTheEndOfAMoveSeesTheMoveFinished) {
    Node* n = node();
    // A point off the path from (0, 0) to (30, 40), so a callback that never ran cannot look like
    // a correct one.
    Vec2 seen{-1, -1};
    int frameSeen = 0, frame = 0;
    auto* seq = Sequence::create({MoveTo::create(0.25f, {30, 40}), CallFuncN::create([&](Node* t) {
                                      seen = t->getPosition();
                                      frameSeen = frame;
                                  })});
    seq->startWithTarget(n);
    // Runs five frames beyond the expected one: 0.25 s is frame 15, and a late callback would then
    // show up with its wrong frame number.
    for (frame = 1; frame <= 20; ++frame) seq->step(kFrame);
    EXPECT_EQ(frameSeen, 15);
    EXPECT_EQ(seen, (Vec2{30, 40}));
}

TEST_F(ActionTest, EachSequenceChildStartsWhereThePreviousOneLeftTheNode) {
    Node* n = node();
    // The stops are (100, 0), then (100, 50), then the jump to (-5, -5), then (0, 0). A child that
    // had read its start when the sequence was built would end somewhere else.
    auto* seq = Sequence::create({MoveTo::create(0.1f, {100, 0}), MoveBy::create(0.1f, {0, 50}),
                                  Place::create({-5, -5}), MoveBy::create(0.1f, {5, 5})});
    // Three steps suffice for four children because Place takes no time and runs at the boundary
    // between two moves.
    play(seq, n, 3, 0.1f);
    EXPECT_TRUE(seq->isDone());
    EXPECT_EQ(pos(n), (std::vector<float>{0, 0}));
}

TEST_F(ActionTest, NestedSequencesKeepTheirTiming) {
    Node* n = node();
    std::vector<int> fired;
    int frame = 0;
    auto mark = [&](int id) { return CallFunc::create([&fired, id] { fired.push_back(id); }); };
    // Inside the inner sequence the marks fall at 0.05 s and 0.1 s, frames 3 and 6. Mark 3 follows
    // without a delay and must share frame 6, and mark 4 comes 0.1 s later on frame 12.
    auto* inner = Sequence::create({DelayTime::create(0.05f), mark(1), DelayTime::create(0.05f), mark(2)});
    auto* outer = Sequence::create({inner, mark(3), Sequence::create({DelayTime::create(0.1f), mark(4)})});
    EXPECT_FLOAT_EQ(outer->getDuration(), 0.2f);
    outer->startWithTarget(n);
    std::vector<int> frames;
    size_t seen = 0;
    while (!outer->isDone() && frame < 50) {
        ++frame;
        outer->step(kFrame);
        // Gives the current frame to each mark added by this step, so several marks on one frame
        // are entered separately; `seen` remembers how many are already dated.
        for (; seen < fired.size(); ++seen) frames.push_back(frame);
    }
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(frames, (std::vector<int>{3, 6, 6, 12}));
}

TEST_F(ActionTest, SequenceOfOnlyInstantsEndsOnItsFirstStep) {
    Node* n = node();
    n->setVisible(true);
    // Hide and then toggle leaves the node visible, so the final state is right only if both ran,
    // once each and in this order.
    auto* seq = Sequence::create({Hide::create(), Place::create({7, 8}), ToggleVisibility::create()});
    // The length is 0, so progress cannot be found by dividing by the duration; the first step has
    // to finish the sequence all the same.
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.f);
    play(seq, n, 1, kFrame);
    EXPECT_TRUE(seq->isDone());
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(pos(n), (std::vector<float>{7, 8}));
}

TEST_F(ActionTest, StoppingASequenceStopsTheChildThatIsRunning) {
    Node* n = node();
    auto* first = Probe::create(0.1f);
    auto* second = Probe::create(0.1f);
    auto* seq = Sequence::create({first, second});
    // At 0.15 s the first child is over and has been stopped by the sequence, while the second is
    // half way and still running.
    play(seq, n, 1, 0.15f);
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(second->starts, 1);
    EXPECT_EQ(second->stops, 0);
    // An outside stop has to reach the running child, or it would miss its own clean-up.
    seq->stop();
    EXPECT_EQ(second->stops, 1);
}

// --- spawn ---------------------------------------------------------------------------------

TEST_F(ActionTest, SpawnRunsChildrenTogetherAndFinishesShortOnesOnTime) {
    Node* n = node();
    int calls = 0;
    // The spawn lasts as long as its longest child, 0.2 s; the shorter rotation and the instant
    // callback have to finish on their own time within it.
    auto* spawn = Spawn::create(
        {MoveBy::create(0.2f, {100, 0}), RotateBy::create(0.1f, 90), CallFunc::create([&] { ++calls; })});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.2f);
    // After 0.05 s the move is a quarter done, x = 25, the rotation half done, 45 degrees, and the
    // callback has already run.
    play(spawn, n, 1, 0.05f);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(n->getPositionX(), 25.f, 1e-4);
    EXPECT_NEAR(n->getRotation(), 45.f, 1e-4);
    spawn->step(0.1f);  // past the rotation's end: it is finished exactly
    EXPECT_FLOAT_EQ(n->getRotation(), 90.f);
    EXPECT_NEAR(n->getPositionX(), 75.f, 1e-4);
    EXPECT_FALSE(spawn->isDone());
    spawn->step(0.05f);
    EXPECT_TRUE(spawn->isDone());
    EXPECT_EQ(pos(n), (std::vector<float>{100, 0}));
    // The callback's time was reached on the first step; the later steps must not call it again.
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, ASpawnReverseDelaysItsShortChildrenSoAllEndTogether) {
    // Forwards the move fills the first 0.1 s of 0.4 s. Mirrored in time it belongs in the last
    // 0.1 s, so the reverse has to wait 0.3 s before moving.
    auto* spawn = Spawn::create({MoveBy::create(0.1f, {10, 0}), RotateBy::create(0.4f, 40)});
    Spawn* r = spawn->reverse();
    ASSERT_NE(r, nullptr);
    Node* n = node();
    // Puts the node where the forward spawn would have ended, because the reverse works relative
    // to its start.
    n->setPosition(10, 0);
    n->setRotation(40);
    play(r, n, 1, 0.2f);
    // Half way the move has not started: it is the end of the forward spawn, mirrored.
    EXPECT_FLOAT_EQ(n->getPositionX(), 10.f);
    EXPECT_NEAR(n->getRotation(), 20.f, 1e-4);
    // The last 0.2 s hold the remaining 0.1 s of waiting and the whole move back.
    r->step(0.2f);
    EXPECT_EQ(pos(n), (std::vector<float>{0, 0}));
    EXPECT_FLOAT_EQ(n->getRotation(), 0.f);
}

// --- repeat --------------------------------------------------------------------------------

TEST_F(ActionTest, RepeatCarriesTheRemainderAcrossIterations) {
    Node* n = node();
    int rounds = 0;
    auto* rep = Repeat::create(
        Sequence::create({MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { ++rounds; })}), 3);
    EXPECT_FLOAT_EQ(rep->getDuration(), 0.3f);
    // 0.25 s holds two full rounds of 0.1 s and half of a third: two callbacks and x = 10 + 10 + 5
    // = 25. Dropping the remainder would leave x at 20.
    play(rep, n, 1, 0.25f);
    EXPECT_EQ(rounds, 2);
    EXPECT_NEAR(n->getPositionX(), 25.f, 1e-4);
    EXPECT_FALSE(rep->isDone());
    rep->step(0.05f);
    EXPECT_EQ(rounds, 3);
    EXPECT_TRUE(rep->isDone());
    EXPECT_FLOAT_EQ(n->getPositionX(), 30.f);
    // A step past the end must not begin a fourth round.
    rep->step(1.f);
    EXPECT_EQ(rounds, 3);
}

TEST_F(ActionTest, RepeatOfAnInstantOrOfNothing) {
    Node* n = node();
    int calls = 0;
    // With no length there is no time to wait for between rounds, so the three calls come in the
    // first step.
    auto* three = Repeat::create(CallFunc::create([&] { ++calls; }), 3);
    play(three, n, 1, kFrame);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(three->isDone());
    // Zero rounds must not play the move even once: the node stays at the origin and the action is
    // done.
    auto* zero = Repeat::create(MoveBy::create(1, {5, 5}), 0);
    play(zero, n, 1, kFrame);
    EXPECT_TRUE(zero->isDone());
    EXPECT_EQ(pos(n), (std::vector<float>{0, 0}));
    // Without an inner action create() gives null, not a repeat that would fail later when
    // started.
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
}

TEST_F(ActionTest, RepeatForeverNeverEndsAndKeepsItsBeat) {
    struct Case {
        float dt;
        int steps;
        int expected;
    };
    // At 1/60 s frames a 0.1 s beat fires every sixth frame for a minute; with 0.25 s steps
    // the remainder carries, so ten seconds give exactly a hundred beats.
    const Case cases[] = {{kFrame, 3600, 600}, {0.25f, 40, 100}, {0.5f, 3, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        Node* n = node();
        int beats = 0, step = 0, lastBeatStep = 0;
        bool onBeat = true;
        auto* forever =
            RepeatForever::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                                        ++beats;
                                                        // The callback runs inside step(), so `step` is the
                                                        // number of the step being played.
                                                        lastBeatStep = step;
                                                    })}));
        forever->startWithTarget(n);
        for (step = 1; step <= c.steps; ++step) {
            forever->step(c.dt);
            // Asks both ways: a beat on every sixth frame and none in between. The total alone
            // would not notice beats that came a frame early or late. It applies to the
            // frame-sized steps only, as the larger ones hold two or more beats each.
            if (c.dt == kFrame && (step % 6 == 0) != (lastBeatStep == step)) onBeat = false;
            ASSERT_FALSE(forever->isDone());
        }
        EXPECT_EQ(beats, c.expected);
        EXPECT_TRUE(onBeat);
    }
}

TEST_F(ActionTest, RepeatForeverOfARotationTurnsOnAndOn) {
    Node* n = node();
    auto* spin = RepeatForever::create(RotateBy::create(1, -360));
    // 150 frames make two and a half turns of -360 degrees, -900 in all. The angle is not wrapped
    // into one turn, so it also counts the rounds.
    play(spin, n, 150, kFrame);  // 2.5 s
    EXPECT_NEAR(n->getRotation(), -900.f, 0.05f);
    EXPECT_FALSE(spin->isDone());
    // An inner action of no length runs once a step instead of locking up.
    int calls = 0;
    // With a length of 0, "as many rounds as fit into the step" has no end; one round per step
    // gives 5 calls for 5 steps.
    auto* each = RepeatForever::create(Sequence::create({CallFunc::create([&] { ++calls; })}));
    play(each, n, 5, kFrame);
    EXPECT_EQ(calls, 5);
}

// --- eases ---------------------------------------------------------------------------------

using EaseMaker = std::function<ActionEase*(ActionInterval*)>;

// Holds a maker instead of a finished ease, so each test can wrap a child of its own, be it a
// probe, a move or a whole spawn.
struct EaseCase {
    const char* name;
    EaseMaker make;
};

// The list shared by the tests that must hold for every curve; an ease added here is covered by
// all of them. It is built on the first call and kept, which works because it stores functions and
// no autoreleased actions.
const std::vector<EaseCase>& allEases() {
    static const std::vector<EaseCase> eases = {
        {"EaseIn 2", [](ActionInterval* a) { return EaseIn::create(a, 2); }},
        {"EaseOut 2", [](ActionInterval* a) { return EaseOut::create(a, 2); }},
        {"EaseInOut 2", [](ActionInterval* a) { return EaseInOut::create(a, 2); }},
        {"EaseOut 0.5", [](ActionInterval* a) { return EaseOut::create(a, 0.5f); }},
        {"EaseInOut 0.5", [](ActionInterval* a) { return EaseInOut::create(a, 0.5f); }},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
        {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }},
        {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }},
        {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }},
        {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }},
        {"EaseElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.45f); }},
        {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }},
        {"EaseBounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }},
    };
    return eases;
}

TEST_F(ActionTest, EveryEaseKeepsTheEndPointsExactly) {
    for (const auto& e : allEases()) {
        SCOPED_TRACE(e.name);
        auto* probe = Probe::create(0.5f);
        ActionEase* ease = e.make(probe);
        EXPECT_FLOAT_EQ(ease->getDuration(), 0.5f);
        Node* n = node();
        ease->startWithTarget(n);
        // Progress 0 and 1 are compared exactly. Some curves miss them by their plain formula:
        // 2^(10 * (t - 1)) is 1/1024 at t = 0, not 0.
        ease->update(0.f);
        EXPECT_EQ(probe->last(), 0.f);
        // 30 frames of 1/60 s are the whole 0.5 s, so the last value the probe sees must be 1.
        for (int i = 0; i < 30; ++i) ease->step(kFrame);
        EXPECT_TRUE(ease->isDone());
        EXPECT_EQ(probe->last(), 1.f);
        // And a move under it ends on its point to the last bit.
        Node* m = node();
        auto* move = e.make(MoveTo::create(0.5f, {123.4f, -56.7f}));
        play(move, m, 30, kFrame);
        EXPECT_EQ(m->getPosition(), (Vec2{123.4f, -56.7f}));
    }
}

TEST_F(ActionTest, EaseCurvesHaveTheirShape) {
    struct Case {
        const char* name;
        EaseMaker make;
        // The progress given to the ease; `expected` is what the child should receive for it.
        float at;
        float expected;
    };
    // The values follow from the formulas. EaseIn 2 at 0.5 is 0.5^2 = 0.25, and EaseOut 2 at 0.25
    // is the square root, 0.5. EaseInOut 2 at 0.25 is half of (2 * 0.25)^2, 0.125, and at 0.75 its
    // mirror, 0.875. EaseSineIn at 0.5 is 1 - cos 45 degrees. EaseExponentialIn at 0.5 is (2^5 -
    // 1) / (2^10 - 1) = 31/1023, rescaled so that it starts at 0.
    const Case cases[] = {
        {"EaseIn 2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.5f, 0.25f},
        {"EaseIn 3", [](ActionInterval* a) { return EaseIn::create(a, 3); }, 0.5f, 0.125f},
        {"EaseOut 2", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0.25f, 0.5f},
        {"EaseInOut 2 first half", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.25f, 0.125f},
        {"EaseInOut 2 second half", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 0.75f, 0.875f},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.5f, 0.29289322f},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.5f, 0.70710678f},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.25f, 0.14644661f},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 0.5f,
         31.f / 1023.f},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0.5f,
         1.f - 31.f / 1023.f},
        {"EaseBackIn dips below 0", [](ActionInterval* a) { return EaseBackIn::create(a); }, 0.5f,
         -0.0876975f},
        {"EaseBackOut overshoots 1", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.5f,
         1.0876975f},
        {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }, 0.5f, -0.015625f},
        {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0.5f, 1.015625f},
        {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 0.5f, 0.234375f},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0.5f, 0.765625f},
        {"EaseBounceOut first landing", [](ActionInterval* a) { return EaseBounceOut::create(a); },
         1.f / 2.75f, 1.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* probe = Probe::create(1.f);
        ActionEase* ease = c.make(probe);
        ease->startWithTarget(node());
        // Calls update() directly, so the curve gets exactly this progress without any rounding
        // from summed time steps.
        ease->update(c.at);
        EXPECT_NEAR(probe->last(), c.expected, 1e-5);
    }
}

TEST_F(ActionTest, OutCurvesMirrorInCurvesAndInOutJoinsTheirHalves) {
    struct Family {
        const char* name;
        EaseMaker in, out, inOut;
    };
    // Only families whose out curve is the in curve turned by half a turn fit here. The power
    // eases do not: EaseOut 2 gives 0.5 at 0.25, while the mirror of EaseIn 2 would give 1 -
    // 0.75^2 = 0.4375. The elastic makers all pass the same 0.4, since halves with different
    // periods would not match.
    const Family families[] = {
        {"Sine", [](ActionInterval* a) { return EaseSineIn::create(a); },
         [](ActionInterval* a) { return EaseSineOut::create(a); },
         [](ActionInterval* a) { return EaseSineInOut::create(a); }},
        {"Exponential", [](ActionInterval* a) { return EaseExponentialIn::create(a); },
         [](ActionInterval* a) { return EaseExponentialOut::create(a); },
         [](ActionInterval* a) { return EaseExponentialInOut::create(a); }},
        {"Elastic", [](ActionInterval* a) { return EaseElasticIn::create(a, 0.4f); },
         [](ActionInterval* a) { return EaseElasticOut::create(a, 0.4f); },
         [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.4f); }},
        {"Bounce", [](ActionInterval* a) { return EaseBounceIn::create(a); },
         [](ActionInterval* a) { return EaseBounceOut::create(a); },
         [](ActionInterval* a) { return EaseBounceInOut::create(a); }},
    };
    // Evaluates a curve at one point with a new probe and ease each time, so no earlier evaluation
    // can influence the result.
    auto value = [this](const EaseMaker& make, float t) {
        auto* probe = Probe::create(1.f);
        ActionEase* e = make(probe);
        e->startWithTarget(node());
        e->update(t);
        return probe->last();
    };
    for (const auto& f : families) {
        SCOPED_TRACE(f.name);
        // Points on both sides of the middle, so that both halves of the in-out curve are checked.
        for (float t : {0.1f, 0.3f, 0.45f, 0.6f, 0.85f}) {
            EXPECT_NEAR(value(f.out, t), 1.f - value(f.in, 1.f - t), 1e-4) << "t " << t;
            // Each half is a full curve squeezed to half its width and height: at 0.3 it is 0.5 *
            // in(0.6), and at 0.6 it is 0.5 + 0.5 * out(0.2).
            const float expected =
                t < 0.5f ? 0.5f * value(f.in, 2 * t) : 0.5f + 0.5f * value(f.out, 2 * t - 1);
            EXPECT_NEAR(value(f.inOut, t), expected, 1e-4) << "t " << t;
        }
    }
}

TEST_F(ActionTest, AnEasedSequenceEndsExactlyAndCallsItsCallbackOnce) {
    // The fruit drop: dip 6 below the cell, settle on it, a fade alongside, then the callback.
    for (const auto& e : allEases()) {
        SCOPED_TRACE(e.name);
        Node* n = node();
        n->setPosition(100, 400);
        n->setOpacity(140);
        int calls = 0;
        // The ease wraps a spawn that holds a sequence, so the inner containers receive the bent
        // progress. Back and elastic curves leave the range 0 to 1, and a bounce reaches 1 early
        // and falls back, so the children must cope with time running backwards and still end
        // exactly.
        auto* drop = e.make(Spawn::create(
            {Sequence::create({MoveTo::create(0.18f, {100, 294}), MoveTo::create(0.04f, {100, 300})}),
             FadeIn::create(0.1f)}));
        // The callback stands outside the ease and follows plain time, so a curve that touches 1
        // before its end cannot set it off.
        auto* whole = Sequence::create({drop, CallFuncN::create([&](Node* t) {
                                            ++calls;
                                            // Checked inside the callback, so the node has to be
                                            // on its cell at the moment of the call and not merely
                                            // after the last frame.
                                            EXPECT_EQ(t->getPosition(), (Vec2{100, 300}));
                                        })});
        // The drop lasts 0.18 + 0.04 = 0.22 s, or 13.2 frames, so it ends during the fourteenth.
        play(whole, n, 14, kFrame);
        EXPECT_TRUE(whole->isDone());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(n->getPosition(), (Vec2{100, 300}));
        EXPECT_EQ(n->getOpacity(), 255);
    }
}

TEST_F(ActionTest, EaseReverseMirrorsTheCurveAndReversesTheAction) {
    auto* e = EaseSineIn::create(MoveBy::create(1, {100, 0}));
    // Both parts turn round: the in curve becomes the out curve, and the move by 100 becomes a
    // move by -100.
    ActionEase* r = e->reverse();
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->typeName(), "EaseSineOut");
    EXPECT_STREQ(r->getInnerAction()->typeName(), "MoveBy");
    Node* n = node();
    // The end of the forward move, from which the reverse has to come back.
    n->setPosition(100, 0);
    play(r, n, 1, 0.5f);
    // The sine out curve at half time is sin 45 degrees = 0.70710678, so 70.71 of the 100 units
    // are already undone.
    EXPECT_NEAR(n->getPositionX(), 100.f - 70.710678f, 1e-3);
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
}

// --- splines -------------------------------------------------------------------------------

TEST_F(ActionTest, ACardinalSplinePassesThroughEveryControlPointAtEveryTension) {
    // Uneven distances and sharp turns: the segments get equal time, not equal speed, so each
    // point is due at a fixed frame however far away it is.
    const std::vector<Vec2> pts{{0, 0}, {120, 40}, {60, 200}, {300, 180}, {250, -30}};
    for (float tension : {0.f, 0.3f, 0.5f, 1.f}) {
        Node* n = node();
        auto* path = CardinalSplineTo::create(2.f, pts, tension);
        path->startWithTarget(n);
        // Each of the four segments takes 0.5 s: 30 frames.
        for (size_t k = 0; k < pts.size(); ++k) {
            if (k > 0)
                for (int i = 0; i < 30; ++i) path->step(kFrame);
            EXPECT_NEAR(n->getPositionX(), pts[k].x, 0.01f) << "tension " << tension << " point " << k;
            EXPECT_NEAR(n->getPositionY(), pts[k].y, 0.01f) << "tension " << tension << " point " << k;
        }
        EXPECT_TRUE(path->isDone());
        // At the points in between 0.01 is allowed, but the last one must be met exactly.
        EXPECT_EQ(n->getPosition(), pts.back());
    }
}

TEST_F(ActionTest, TensionBendsThePathBetweenPoints) {
    // A corner: right along the x axis, then up. Three points make two segments, so t = 0.25 is
    // the middle of the first one.
    const std::vector<Vec2> pts{{0, 0}, {100, 0}, {100, 100}};
    auto at = [&](float tension, float t) { return cardinalSplinePoint(pts, tension, t); };
    // Tension 1 is straight lines: the middle of the first segment stays on it.
    EXPECT_NEAR(at(1.f, 0.25f).y, 0.f, 1e-4);
    EXPECT_NEAR(at(1.f, 0.25f).x, 50.f, 1e-3);
    // Looser curves swing outwards before the corner, more the looser they are.
    const float loose = at(0.f, 0.25f).y, tight = at(0.5f, 0.25f).y;
    // The path turns upwards at the corner, so swinging outwards means below the axis: both values
    // are negative and the looser one is the smaller.
    EXPECT_LT(loose, tight);
    EXPECT_LT(tight, 0.f);
    // Catmull-Rom is the 0.5 path.
    auto* cr = CatmullRomTo::create(1, pts);
    Node* n = node();
    // A quarter of a 1 s path gives the same t = 0.25 as the direct calls above, so the action can
    // be compared with the function.
    play(cr, n, 1, 0.25f);
    EXPECT_NEAR(n->getPositionY(), tight, 1e-4);
    // Two points (the flight of a fruit to its target icon): a straight run, symmetric.
    const std::vector<Vec2> two{{10, 10}, {210, 410}};
    EXPECT_NEAR(cardinalSplinePoint(two, 0.3f, 0.5f).x, 110.f, 1e-3);
    EXPECT_NEAR(cardinalSplinePoint(two, 0.3f, 0.5f).y, 210.f, 1e-3);
    // The cross product with the run's direction is the same for all points of the line, so the
    // difference measures how far a point is off it. The direction is about 447 long, so the
    // tolerance of 0.5 stands for roughly 0.001 units of distance.
    EXPECT_NEAR(cardinalSplinePoint(two, 0.3f, 0.2f).cross(two[1] - two[0]) - two[0].cross(two[1] - two[0]),
                0.f, 0.5f);
}

// --- relative actions compose --------------------------------------------------------------

TEST_F(ActionTest, RelativeActionsRunningTogetherAddUp) {
    Node* n = node();
    n->setScale(1.f);
    // Several actions work on the same property at once. Each has to add its change since its last
    // step; writing "start plus progress" would make the last one stepped wipe out the others.
    Action* actions[] = {MoveBy::create(1, {100, 0}), MoveBy::create(0.5f, {0, 50}),
                         MoveBy::create(1, {100, 0}), RotateBy::create(1, 90),
                         RotateBy::create(1, 90),     ScaleBy::create(1, 2),
                         ScaleBy::create(1, 2)};
    for (auto* a : actions) a->startWithTarget(n);
    for (int i = 0; i < 30; ++i)
        for (auto* a : actions) a->step(kFrame);
    // After 0.5 s the two long moves have added 50 each and the short one has just brought its 50
    // in y.
    EXPECT_NEAR(n->getPositionX(), 100.f, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 50.f, 1e-3);
    for (int i = 0; i < 30; ++i)
        for (auto* a : actions)
            if (!a->isDone()) a->step(kFrame);
    EXPECT_NEAR(n->getPositionX(), 200.f, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 50.f, 1e-3);
    EXPECT_NEAR(n->getRotation(), 180.f, 1e-3);
    EXPECT_NEAR(n->getScaleX(), 3.f, 1e-4);  // each adds its own +1
}

TEST_F(ActionTest, AMoveByKeepsAJoltGivenToTheNodeMidWay) {
    Node* n = node();
    auto* move = MoveBy::create(1, {60, 0});
    play(move, n, 30, kFrame);
    // Put in from outside between two steps. The move goes on from the current position, so the
    // nudge in y survives and x still covers its full 60.
    n->setPosition(n->getPosition() + Vec2{0, 5});  // something else nudges the node
    for (int i = 0; i < 30; ++i) move->step(kFrame);
    EXPECT_NEAR(n->getPositionX(), 60.f, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 5.f, 1e-4);
}

// --- animate -------------------------------------------------------------------------------

TEST_F(ActionTest, AnimateShowsEachFrameOnTheStepItsTimeComes) {
    // Three frames of 0.1 s: the first is due at once, on step 1, the others at 0.1 s and 0.2 s,
    // on steps 6 and 12.
    auto* anim = Animation::create({"f0", "f1", "f2"}, 0.1f);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
    auto* n = FrameNode::create();
    auto* a = Animate::create(anim);
    a->startWithTarget(n);
    std::vector<std::pair<int, std::string>> timeline;
    for (int frame = 1; !a->isDone() && frame < 100; ++frame) {
        // Remembers the length of the history so that only names shown by this very step get its
        // frame number. A frame set again on each step would appear as surplus entries.
        size_t before = n->shown.size();
        a->step(kFrame);
        for (size_t i = before; i < n->shown.size(); ++i) timeline.emplace_back(frame, n->shown[i]);
    }
    EXPECT_EQ(timeline, (std::vector<std::pair<int, std::string>>{{1, "f0"}, {6, "f1"}, {12, "f2"}}));
    a->stop();
    EXPECT_EQ(n->frame, "f2");  // the last frame stays up
}

TEST_F(ActionTest, AnimateLoopsRestoresAndUsesDelayUnits) {
    auto* anim = Animation::create();
    anim->addFrame("a");
    // Lasts two units. With 0.05 s per unit one loop takes 0.05 + 0.1 = 0.15 s and both loops 0.3
    // s, which is 18 frames.
    anim->addFrame("b", 2.f);
    // Set after the frames were added and still expected to count for them, as the duration below
    // shows.
    anim->setDelayPerUnit(0.05f);
    anim->setLoops(2);
    anim->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
    auto* n = FrameNode::create();
    auto* a = Animate::create(anim);
    play(a, n, 18, kFrame);
    EXPECT_TRUE(a->isDone());
    EXPECT_EQ(n->shown, (std::vector<std::string>{"a", "b", "a", "b"}));
    // The original frame is looked for after stop(), so the caller has to stop a finished
    // animation to get it back, as is done here.
    a->stop();
    EXPECT_EQ(n->frame, "orig");
    // Reversed: the frames backwards, once per loop.
    auto* back = FrameNode::create();
    play(a->reverse(), back, 18, kFrame);
    EXPECT_EQ(back->shown, (std::vector<std::string>{"b", "a", "b", "a"}));
}

TEST_F(ActionTest, AnimateOnANodeWithoutFramesOnlyTakesItsTime) {
    Node* plain = node();
    auto* a = Animate::create(Animation::create({"x", "y"}, 0.1f));
    // 11 frames are about 0.18 s of 0.2 s, so the action must still be running; the twelfth frame
    // ends it. A plain node has no frame to show, which must not make it finish early or fail.
    play(a, plain, 11, kFrame);
    EXPECT_FALSE(a->isDone());
    a->step(kFrame);
    EXPECT_TRUE(a->isDone());
    // Stopping has to work as well when there is no frame to put back.
    a->stop();
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

// --- instants and blink --------------------------------------------------------------------

TEST_F(ActionTest, InstantActionsActOnTheirFirstStep) {
    struct Case {
        const char* name;
        std::function<ActionInstant*()> make;
        bool visibleBefore;
        bool visibleAfter;
    };
    // The toggle is tried from both states, because a single case could not tell it from Show or
    // Hide.
    const Case cases[] = {
        {"Show", [] { return Show::create(); }, false, true},
        {"Hide", [] { return Hide::create(); }, true, false},
        {"Toggle on", [] { return ToggleVisibility::create(); }, false, true},
        {"Toggle off", [] { return ToggleVisibility::create(); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = node();
        n->setVisible(c.visibleBefore);
        ActionInstant* a = c.make();
        // Started and stepped separately instead of through play(), so the node can be looked at
        // in between.
        a->startWithTarget(n);
        EXPECT_EQ(n->isVisible(), c.visibleBefore);  // nothing happens before the step
        a->step(kFrame);
        EXPECT_TRUE(a->isDone());
        EXPECT_EQ(n->isVisible(), c.visibleAfter);
    }
    Node* n = node();
    play(Place::create({3, 4}), n, 1, kFrame);
    EXPECT_EQ(pos(n), (std::vector<float>{3, 4}));
    // Null until the callback runs; it has to receive the very node the action was started on.
    Node* got = nullptr;
    play(CallFuncN::create([&](Node* t) { got = t; }), n, 1, kFrame);
    EXPECT_EQ(got, n);
}

TEST_F(ActionTest, BlinkTogglesAndLeavesTheOriginalVisibility) {
    // Two blinks in 1 s: each 0.5 s slice is hidden for its first half, shown for its second.
    Node* n = node();
    auto* blink = Blink::create(1.f, 2);
    blink->startWithTarget(n);
    std::vector<bool> seen;
    // The steps add up to one look into each half slice: 0.1 s hidden, 0.3 s shown, 0.6 s hidden
    // again in the second slice and 0.8 s shown.
    for (float dt : {0.1f, 0.2f, 0.3f, 0.2f}) {  // at 0.1, 0.3, 0.6 and 0.8 s
        blink->step(dt);
        seen.push_back(n->isVisible());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    // Completes the full second; the node must be left as it was found, visible.
    blink->step(0.2f);
    EXPECT_TRUE(blink->isDone());
    EXPECT_TRUE(n->isVisible());
    // Stopped while hidden, and on a node that started hidden.
    auto* cut = Blink::create(1.f, 2);
    // 0.1 s lies in the hidden half of the first slice, so stopping here would leave the node
    // invisible if stop() did not put its visibility back.
    play(cut, n, 1, 0.1f);
    EXPECT_FALSE(n->isVisible());
    cut->stop();
    EXPECT_TRUE(n->isVisible());
    Node* hidden = node();
    hidden->setVisible(false);
    auto* inverse = Blink::create(1.f, 2);
    // On a node that began hidden the first check finds it visible, the opposite of the case
    // above, and the end hides it again. What is restored is the state found at the start, not
    // simply "visible".
    play(inverse, hidden, 1, 0.1f);
    EXPECT_TRUE(hidden->isVisible());
    inverse->step(0.9f);
    EXPECT_FALSE(hidden->isVisible());
}

}  // namespace
