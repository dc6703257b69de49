// Director: scene replacement with and without the fade, the frames at which the life-cycle
// calls happen, background/foreground, and the touch dispatch order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

using zmtest::EngineFixture;

// Scripted scenes and layers write down the callbacks they override, and the tests run frames by
// hand and compare the resulting lists of strings, so the order of the calls is checked as well as
// the calls themselves. Scene tests share the fixture's journal, whose lines start with the
// director's frame count; touch and key tests use a vector local to the test. Several objects
// write into one list, which makes the order between them visible. The journal needs its director
// before the first scene enters, because adding a line reads the frame count. The background test
// counts scheduled ticks instead.
struct Journal {
    std::vector<std::string> lines;
    engine::Director* d = nullptr;
    void add(const std::string& s) { lines.push_back(std::to_string(d->getTotalFrames()) + " " + s); }
};

// Writes its lines inside the base class's work: after it on entering and finishing, before it on
// leaving. The overrides must keep calling Scene, since they add to the life cycle and do not
// replace it.
class JournalScene : public engine::Scene {
public:
    JournalScene(std::string name, Journal* j) : m_name(std::move(name)), m_j(j) {}
    void onEnter() override {
        Scene::onEnter();
        m_j->add("enter " + m_name);
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        m_j->add("finished " + m_name);
    }
    void onExit() override {
        m_j->add("exit " + m_name);
        Scene::onExit();
    }
    // The destructor journals too, so the journal and its director have to outlive the scene. The
    // "released" line shows the moment the last reference goes, which is how the tests notice a
    // scene that is held too long.
    ~JournalScene() override { m_j->add("released " + m_name); }

private:
    std::string m_name;
    Journal* m_j;
};

// A layer that journals the touches it receives.
class TouchLayer : public engine::Layer {
public:
    TouchLayer(std::string name, std::vector<std::string>* out) : m_name(std::move(name)), m_out(out) {}
    void onTouchesBegan(const std::vector<engine::Touch*>& t) override { note("began", t); }
    void onTouchesMoved(const std::vector<engine::Touch*>& t) override { note("moved", t); }
    void onTouchesEnded(const std::vector<engine::Touch*>& t) override { note("ended", t); }
    void onKeyBackClicked() override { m_out->push_back(m_name + " back"); }

private:
    // Records how many touches came in the call, not where they were. The list belongs to the test
    // body, and the running scene may outlive it, so a layer must not write here from onExit or a
    // destructor.
    void note(const char* what, const std::vector<engine::Touch*>& t) {
        m_out->push_back(m_name + " " + what + " " + std::to_string(t.size()));
    }
    std::string m_name;
    std::vector<std::string>* m_out;
};

class DirectorTest : public EngineFixture {
protected:
    Journal journal;
    void SetUp() override {
        EngineFixture::SetUp();
        journal.d = director();
    }
};

// The swap waits for the frame: replaceScene only names B, and running one frame carries it out.
// The old scene exits before the new one enters, the reverse of the fade's order, and A is
// released last. The lines read 0 because the count still stands at 0 while the first frame runs.
TEST_F(DirectorTest, PlainReplaceSwitchesAfterTheUpdateOfTheNextFrame) {
    director()->runWithScene(engine::makeAutoreleased<JournalScene>("A", &journal));
    director()->replaceScene(engine::makeAutoreleased<JournalScene>("B", &journal));
    EXPECT_EQ(director()->getRunningScene()->getReferenceCount() > 0, true);
    frames(1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"0 enter A", "0 finished A", "0 exit A", "0 enter B",
                                                       "0 finished B", "0 released A"}));
}

TEST_F(DirectorTest, FadeSwitchesAtHalfTimeAndFinishesAtTheEnd) {
    director()->runWithScene(engine::makeAutoreleased<JournalScene>("A", &journal));
    // Drops A's own entering lines, so what follows holds only what the fade causes.
    journal.lines.clear();
    auto* b = engine::makeAutoreleased<JournalScene>("B", &journal);
    director()->replaceScene(engine::TransitionFade::create(0.5f, b));
    frames(1);  // frame 0: the transition takes over
    EXPECT_TRUE(director()->isTransitioning());
    EXPECT_TRUE(journal.lines.empty());
    // 0.25 s is 15 frames of update: the switch happens in the update of frame 15.
    frames(14);
    EXPECT_TRUE(journal.lines.empty());
    frames(1);
    // Frames 0 to 14 have run by now, 1 + 14 = 15 of them, so this one is numbered 15. B enters
    // before A exits, and A is released in the same frame instead of being kept until the fade
    // ends.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"15 enter B", "15 exit A", "15 released A"}));
    journal.lines.clear();
    frames(14);
    EXPECT_TRUE(journal.lines.empty());
    frames(1);
    // Another 14 frames, 16 to 29, stay silent and frame 30 ends the fade: 0.5 s at 60 frames a
    // second. Only now does B get its finished call, and the running scene is B itself and no
    // longer the transition.
    EXPECT_EQ(journal.lines, std::vector<std::string>{"30 finished B"});
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_FALSE(director()->isTransitioning());
}

// Both scenes hold a layer that takes touches and keys, so input leaking to the old or the new one
// would show up in the same list.
TEST_F(DirectorTest, NoTouchOrBackKeyIsDeliveredDuringTheFade) {
    std::vector<std::string> got;
    auto* a = engine::Scene::create();
    auto* la = engine::makeAutoreleased<TouchLayer>("A", &got);
    la->setTouchEnabled(true);
    la->setKeypadEnabled(true);
    a->addChild(la);
    director()->runWithScene(a);

    auto* b = engine::Scene::create();
    auto* lb = engine::makeAutoreleased<TouchLayer>("B", &got);
    lb->setTouchEnabled(true);
    lb->setKeypadEnabled(true);
    b->addChild(lb);
    director()->replaceScene(engine::TransitionFade::create(0.4f, b));
    frames(1);
    for (int i = 0; i < 5; ++i) {  // 20 frames, inside the 24 of the fade
        tap(240, 400);
        back();
    }
    EXPECT_TRUE(got.empty()) << ::testing::PrintToString(got);
    frames(30);
    tap(240, 400);
    // Only the last tap appears. Input that came during the fade is dropped, not kept for B, and
    // A's layer is out of reach once B runs.
    EXPECT_EQ(got, (std::vector<std::string>{"B began 1", "B ended 1"}));
}

TEST_F(DirectorTest, SwallowingHandlerTakesATouchBeforeALayer) {
    std::vector<std::string> got;
    auto* scene = engine::Scene::create();
    auto* back = engine::makeAutoreleased<TouchLayer>("layer", &got);
    back->setTouchEnabled(true);
    scene->addChild(back, 0);
    // A node standing behind the layer in drawing order still sees the touch first, because
    // swallowing handlers are asked before all-at-once layers.
    auto* button = engine::Node::create();
    scene->addChild(button, -1);
    auto h = std::make_shared<engine::TargetedTouchHandler>();
    h->owner = button;
    // The return value decides who owns the touch: true claims it, so its end comes to this
    // handler and the layer hears nothing; false lets it go on to the layer. The lambda holds the
    // list by reference, so the list must live as long as touches are dispatched.
    h->began = [&](engine::Touch* t) {
        bool hit = t->getLocation().x < 100;
        got.push_back(hit ? "button claims" : "button declines");
        return hit;
    };
    h->ended = [&](engine::Touch*) { got.push_back("button ended"); };
    director()->getTouchDispatcher()->addTargeted(h);
    director()->runWithScene(scene);

    tap(50, 50);
    EXPECT_EQ(got, (std::vector<std::string>{"button claims", "button ended"}));
    got.clear();
    // x 300 is not below 100, so the handler declines. It then gets no ended call either, and the
    // layer receives both the beginning and the end.
    tap(300, 50);
    EXPECT_EQ(got, (std::vector<std::string>{"button declines", "layer began 1", "layer ended 1"}));
}

TEST_F(DirectorTest, LayersWithoutTouchGetNothingAndFrontMostIsAskedFirst) {
    std::vector<std::string> got;
    auto* scene = engine::Scene::create();
    auto* quiet = engine::makeAutoreleased<TouchLayer>("quiet", &got);
    auto* under = engine::makeAutoreleased<TouchLayer>("under", &got);
    auto* over = engine::makeAutoreleased<TouchLayer>("over", &got);
    under->setTouchEnabled(true);
    over->setTouchEnabled(true);
    // Drawing order decides, not the order of the calls: over stands at 5 and under at 1, though
    // under is enabled first and added last. The quiet layer is in front of both at 7, yet without
    // touch enabled it neither gets the touch nor blocks it.
    scene->addChild(over, 5);
    scene->addChild(quiet, 7);
    scene->addChild(under, 1);
    director()->runWithScene(scene);
    touchDown(0, 10, 10);
    touchMove(0, 20, 20);
    frames(1);
    EXPECT_EQ(got,
              (std::vector<std::string>{"over began 1", "under began 1", "over moved 1", "under moved 1"}));
}

class CountingApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* scene = engine::Scene::create();
        node = engine::Node::create();
        scene->addChild(node);
        // An interval of 0 means a tick in each frame that updates, so ticks equals the frames
        // that really advanced. The callback holds this, so the app must outlive the frames that
        // run its scene.
        node->schedule([this](float) { ++ticks; }, 0.f, "tick");
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Director::getInstance()->startAnimation(); }
    engine::Node* node = nullptr;
    int ticks = 0;
};

TEST_F(DirectorTest, NothingAdvancesWhileTheAppIsInTheBackground) {
    CountingApp app;
    engine::HeadlessLoop loop(app);
    ASSERT_TRUE(loop.launch());
    loop.frames(10);
    EXPECT_EQ(app.ticks, 10);
    double t = director()->getGameTime();
    loop.enterBackground();
    // The loop keeps turning 600 times, yet neither the ticks nor the game time move. After the
    // return 5 frames add exactly 5 ticks, 10 to 15: the time away is not caught up.
    loop.frames(600);
    EXPECT_EQ(app.ticks, 10);
    EXPECT_DOUBLE_EQ(director()->getGameTime(), t);
    loop.enterForeground();
    loop.frames(5);
    EXPECT_EQ(app.ticks, 15);
}

}  // namespace

namespace {

// A layer that journals its keys; `apart` also takes the keyboard's back key for itself.
class KeyLayer : public engine::Layer {
public:
    KeyLayer(bool apart, std::vector<std::string>* out) : m_apart(apart), m_out(out) {}
    void onKeyBackClicked() override { m_out->push_back(std::string(m_apart ? "apart" : "plain") + " back"); }
    void onKeyMenuClicked() override { m_out->push_back(std::string(m_apart ? "apart" : "plain") + " menu"); }
    // The plain layer hands the key to the base class, which turns it into onKeyBackClicked; that
    // is why the second case expects "plain back". Overriding without that call is what keeps the
    // key apart.
    void onKeyEscapeClicked() override {
        if (m_apart)
            m_out->push_back("apart escape");
        else
            engine::Layer::onKeyEscapeClicked();
    }

private:
    bool m_apart;
    std::vector<std::string>* m_out;
};

}  // namespace

TEST_F(DirectorTest, TheKeyboardsBackKeyIsTheBackKeyUnlessALayerWantsItApart) {
    std::vector<std::string> got;
    auto* scene = engine::Scene::create();
    // The layer that wants the key apart goes in at 1, in front of the plain one at 0, so its line
    // comes first in the expected lists. Taking a key does not stop it: the layer behind gets it
    // as well.
    for (bool apart : {false, true}) {
        auto* l = engine::makeAutoreleased<KeyLayer>(apart, &got);
        l->setKeypadEnabled(true);
        scene->addChild(l, apart ? 1 : 0);
    }
    director()->runWithScene(scene);
    frames(1);
    struct Case {
        engine::InputType type;
        int id;
        std::vector<std::string> want;  // front-most layer first
    };
    const Case cases[] = {
        {engine::InputType::KeyBack, 0, {"apart back", "plain back"}},
        {engine::InputType::KeyBack, engine::kKeyboardBackId, {"apart escape", "plain back"}},
        {engine::InputType::KeyMenu, 0, {"apart menu", "plain menu"}},
    };
    for (const Case& c : cases) {
        got.clear();
        director()->queueInput({c.type, c.id, {}});
        frames(1);
        EXPECT_EQ(got, c.want) << "id " << c.id;
    }
}
