// Scene graph: drawing order, transforms, ownership and life-cycle calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
