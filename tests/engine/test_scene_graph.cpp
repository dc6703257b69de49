// Scene graph: drawing order, transforms, ownership and life-cycle calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vec2;
using zmtest::EngineFixture;

// Records the order in which nodes draw themselves.
class Probe : public engine::Node {
public:
    Probe(std::string name, std::vector<std::string>* out) : m_name(std::move(name)), m_out(out) {}
    static Probe* create(std::string name, std::vector<std::string>* out) {
        return engine::makeAutoreleased<Probe>(std::move(name), out);
    }
    void draw(engine::Renderer&, const engine::AffineTransform&) override { m_out->push_back(m_name); }
    void onEnter() override {
        m_out->push_back("enter " + m_name);
        Node::onEnter();
    }
    void onExit() override {
        m_out->push_back("exit " + m_name);
        Node::onExit();
    }

private:
    std::string m_name;
    std::vector<std::string>* m_out;
};

class SceneGraphTest : public EngineFixture {};

TEST_F(SceneGraphTest, DrawsNegativeZThenSelfThenNonNegativeZInInsertionOrder) {
    std::vector<std::string> order;
    auto* root = Probe::create("root", &order);
    root->addChild(Probe::create("a(z1)", &order), 1);
    root->addChild(Probe::create("b(z-1)", &order), -1);
    root->addChild(Probe::create("c(z0)", &order), 0);
    root->addChild(Probe::create("d(z1)", &order), 1);
    root->addChild(Probe::create("e(z-5)", &order), -5);
    auto* f = Probe::create("f(z0)", &order);
    root->addChild(f, 0);
    engine::NullRenderer r;
    root->visit(r, engine::AffineTransform::identity(), 255, false);
    EXPECT_EQ(order,
              (std::vector<std::string>{"e(z-5)", "b(z-1)", "root", "c(z0)", "f(z0)", "a(z1)", "d(z1)"}));

    // Reordering to an equal z puts the child after its peers, as a fresh insertion would.
    order.clear();
    root->reorderChild(root->getChildren()[2], 0);  // c back to z 0
    f->setLocalZOrder(2);
    root->visit(r, engine::AffineTransform::identity(), 255, false);
    EXPECT_EQ(order,
              (std::vector<std::string>{"e(z-5)", "b(z-1)", "root", "c(z0)", "a(z1)", "d(z1)", "f(z0)"}));
}

TEST_F(SceneGraphTest, InvisibleSubtreesAreSkipped) {
    std::vector<std::string> order;
    auto* root = Probe::create("root", &order);
    auto* hidden = Probe::create("hidden", &order);
    hidden->addChild(Probe::create("child", &order));
    hidden->setVisible(false);
    root->addChild(hidden);
    engine::NullRenderer r;
    root->visit(r, engine::AffineTransform::identity(), 255, false);
    EXPECT_EQ(order, std::vector<std::string>{"root"});
}

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << "x";
    EXPECT_NEAR(a.y, b.y, 1e-3) << "y";
}

TEST_F(SceneGraphTest, RotatedScaledAnchoredChildCornersLandWhereExpected) {
    auto* parent = engine::Node::create();
    parent->setContentSize({100, 100});
    parent->setPosition(200, 300);  // anchor (0,0): its bottom-left corner sits at (200, 300)

    auto* child = engine::Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(50, 50);  // centre of the parent
    child->setScale(2.f, 1.f);
    child->setRotation(90.f);  // clockwise on screen
    parent->addChild(child);

    // Scaled the box is 80 x 20 around (250, 350); a quarter turn clockwise makes it 20 wide
    // and 80 high, with the local right edge pointing down.
    expectNear(child->convertToWorldSpace({20, 10}), {250, 350});  // the anchor
    expectNear(child->convertToWorldSpace({40, 10}), {250, 310});  // local +x -> screen -y
    expectNear(child->convertToWorldSpace({20, 20}), {260, 350});  // local +y -> screen +x
    expectNear(child->convertToWorldSpace({0, 0}), {240, 390});
    expectNear(child->convertToWorldSpace({40, 20}), {260, 310});

    engine::Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 40, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 60, 1e-3);
    EXPECT_NEAR(box.getMinY(), 10, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 90, 1e-3);

    expectNear(child->convertToNodeSpace({250, 310}), {40, 10});
}

TEST_F(SceneGraphTest, ChildAtHalfOfASpriteSizedParentSitsOnItsCentre) {
    auto* parent = engine::Node::create();
    parent->setContentSize({60, 60});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(240, 400);
    auto* child = engine::Node::create();
    child->setPosition(30, 30);
    parent->addChild(child);
    expectNear(child->convertToWorldSpace({0, 0}), {240, 400});
}

TEST_F(SceneGraphTest, EnterAndExitReachTheWholeSubtreeOnce) {
    std::vector<std::string> log;
    auto* scene = engine::Scene::create();
    auto* a = Probe::create("a", &log);
    a->addChild(Probe::create("a1", &log));
    scene->addChild(a);
    director()->runWithScene(scene);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter a1"}));
    log.clear();
    scene->addChild(Probe::create("late", &log));  // added to a running scene: enters at once
    EXPECT_EQ(log, std::vector<std::string>{"enter late"});
    log.clear();
    a->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit a1"}));
    director()->end();  // the remaining probes write to log on their way out
}

TEST_F(SceneGraphTest, CreationSerialsIncreaseInAllocationOrder) {
    auto* a = engine::Node::create();
    auto* b = engine::Layer::create();
    auto* c = engine::Node::create();
    EXPECT_LT(a->getSerial(), b->getSerial());
    EXPECT_LT(b->getSerial(), c->getSerial());
}

TEST_F(SceneGraphTest, AddingANodeThatHasAParentChangesNothingAndSaysSo) {
    auto* first = engine::Layer::create();
    auto* second = engine::Node::create();
    second->setTag(7);
    auto* child = engine::Node::create();
    first->addChild(child, 2, 5);
    const size_t linesBefore = logLines().size();
    second->addChild(child, 9, 6);
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(child->getTag(), 5);
    EXPECT_EQ(child->getLocalZOrder(), 2);
    EXPECT_TRUE(second->getChildren().empty());
    ASSERT_EQ(logLines().size(), linesBefore + 1) << "one line for the refused add";
    EXPECT_NE(logLines().back().find("Node::addChild: Node (tag 5) already has a parent, Layer (tag -1); "
                                     "not added to Node (tag 7)"),
              std::string::npos)
        << logLines().back();
    first->addChild(child);  // its own parent again: refused the same way
    EXPECT_EQ(first->getChildren().size(), 1u);
}

TEST_F(SceneGraphTest, ChildTagsAndRemoval) {
    auto* root = engine::Node::create();
    engine::RefPtr<engine::Node> keep = engine::Node::create();
    root->addChild(keep.get(), 3, 102);
    EXPECT_EQ(root->getChildByTag(102), keep.get());
    EXPECT_EQ(keep->getLocalZOrder(), 3);
    root->removeChildByTag(102);
    EXPECT_EQ(root->getChildByTag(102), nullptr);
    EXPECT_EQ(keep->getParent(), nullptr);
    EXPECT_EQ(keep->getReferenceCount(), 2u);  // ours and the autorelease pool's
}

}  // namespace

namespace {

// The drawing order stays what a stable sort by z of the children in order of arrival
// gives, whatever mix of additions, removals and changes of z came before (the order is
// kept as children come and go, not sorted afresh).
TEST_F(SceneGraphTest, DrawingOrderFollowsAdditionsRemovalsAndChangesOfZ) {
    struct Step {
        char op;  // 'a' add a new child at z, 'r' remove the child added i-th, 'z' give it a new z
        int i;
        int z;
    };
    const Step steps[] = {{'a', 0, 3}, {'a', 1, -2}, {'a', 2, 3}, {'a', 3, 0}, {'a', 4, -2}, {'r', 2, 0},
                          {'a', 5, 1}, {'z', 0, -2}, {'a', 6, 3}, {'r', 4, 0}, {'z', 5, 3},  {'a', 7, -9},
                          {'a', 8, 0}, {'z', 3, 0},  {'r', 0, 0}, {'a', 9, 2}, {'z', 9, -9}, {'a', 10, 1}};
    std::vector<std::string> drawn;
    auto* root = Probe::create("root", &drawn);
    std::vector<engine::Node*> made;
    // The model: (z, arrival, name) of each live child; arrival grows with every add or new z.
    struct Live {
        int z;
        int arrival;
        std::string name;
        engine::Node* node;
    };
    std::vector<Live> model;
    int arrival = 0;
    for (const Step& s : steps) {
        if (s.op == 'a') {
            std::string name = std::to_string(s.i);
            name.insert(name.begin(), 'n');
            auto* n = Probe::create(name, &drawn);
            made.push_back(n);
            root->addChild(n, s.z);
            model.push_back({s.z, arrival++, name, n});
        } else {
            engine::Node* n = made[static_cast<size_t>(s.i)];
            auto it = std::find_if(model.begin(), model.end(), [n](const Live& l) { return l.node == n; });
            ASSERT_NE(it, model.end());
            if (s.op == 'r') {
                root->removeChild(n);
                model.erase(it);
            } else {
                n->setLocalZOrder(s.z);
                it->z = s.z;
                it->arrival = arrival++;
            }
        }
        std::vector<Live> want = model;
        std::stable_sort(want.begin(), want.end(), [](const Live& a, const Live& b) {
            return a.z != b.z ? a.z < b.z : a.arrival < b.arrival;
        });
        std::vector<std::string> expected;
        bool selfDone = false;
        for (const Live& l : want) {
            if (!selfDone && l.z >= 0) expected.push_back("root"), selfDone = true;
            expected.push_back(l.name);
        }
        if (!selfDone) expected.push_back("root");
        drawn.clear();
        engine::NullRenderer r;
        root->visit(r, engine::AffineTransform::identity(), 255, false);
        ASSERT_EQ(drawn, expected) << "after step " << s.op << " " << s.i << " " << s.z;
        ASSERT_EQ(root->getSortedChildren().size(), root->getChildrenCount());
    }
}

// Touches reach layers front-most first: the drawing order, in which a child of z < 0 is
// behind its parent and one of z >= 0 in front of it, at any depth.
TEST_F(SceneGraphTest, TouchesReachLayersFrontMostFirst) {
    std::vector<std::string> got;
    auto* scene = engine::Scene::create();
    auto layer = [&](engine::Node* parent, const std::string& name, int z) {
        auto* l = engine::Layer::create();
        parent->addChild(l, z);
        auto h = std::make_shared<engine::StandardTouchHandler>();
        h->owner = l;
        h->began = [&got, name](const std::vector<engine::Touch*>&) { got.push_back(name); };
        director()->getTouchDispatcher()->addStandard(h);
        return l;
    };
    auto* back = layer(scene, "back", 0);
    layer(back, "back.behind", -1);
    auto* backFront = layer(back, "back.front", 2);
    layer(backFront, "back.front.child", 0);
    auto* front = layer(scene, "front", 1);
    layer(front, "front.behind", -3);
    layer(scene, "bottom", -1)->setVisible(true);
    auto* hidden = layer(scene, "hidden", 5);
    hidden->setVisible(false);
    director()->runWithScene(scene);
    touchDown(0, 10, 10);
    frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"front", "front.behind", "back.front.child", "back.front",
                                             "back", "back.behind", "bottom"}));
}

}  // namespace
