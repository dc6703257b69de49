// The shake: a strength of 0 keeps the node still, the jitter grows from nothing to full
// strength over the shake (and is measured from the start spot every frame, never piled
// up), and the node ends exactly where it started, whether the shake ran out or was
// stopped.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/action/Action.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/screens/ShakeAction.h"
#include "support/EngineFixture.h"

namespace zmtest {
namespace {

constexpr long kMaxDraw = 2147483647L;  // the largest 31-bit draw

class Shake : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* scene = engine::Scene::create();
        m_board = engine::Layer::create();
        scene->addChild(m_board);
        director()->runWithScene(scene);
        m_board->setPosition(30.25f, -12.5f);
    }
    void TearDown() override {
        engine::setRandomSource({});
        EngineFixture::TearDown();
    }
    engine::Node* m_board = nullptr;
};

TEST_F(Shake, StrengthZeroKeepsTheNodeStill) {
    m_board->runAction(ShakeAction::create(0.5f, 0.f));
    for (int i = 0; i < 40; ++i) {
        frames(1);
        ASSERT_EQ(m_board->getPositionX(), 30.25f) << "frame " << i;
        ASSERT_EQ(m_board->getPositionY(), -12.5f) << "frame " << i;
    }
}

TEST_F(Shake, JitterGrowsWithProgressFromTheStartSpot) {
    // The first draw of a frame moves x, the second y: 0 gives the full offset to the
    // left, the largest draw (almost) the full offset upwards.
    long draws = 0;
    engine::setRandomSource([&draws] { return (draws++ % 2 == 0) ? 0L : kMaxDraw; });
    engine::RefPtr<ShakeAction> shake = ShakeAction::createBylength(1.0f, 10.f, 20.f);
    m_board->runAction(shake.get());
    for (int frame = 1; frame < 60; ++frame) {
        frames(1);
        const float t = shake->getElapsed() / 1.0f;
        ASSERT_LT(t, 1.f);
        ASSERT_EQ(draws, 2 * frame) << "two draws per frame, no more";
        EXPECT_NEAR(m_board->getPositionX(), 30.25f - 10.f * t, 1e-3f) << "frame " << frame;
        EXPECT_NEAR(m_board->getPositionY(), -12.5f + 20.f * t, 1e-3f) << "frame " << frame;
        if (frame == 1) {
            EXPECT_LT(std::fabs(m_board->getPositionX() - 30.25f), 0.2f);
        }
        if (frame == 59) {
            EXPECT_GT(std::fabs(m_board->getPositionX() - 30.25f), 9.8f);
        }
    }
    frames(1);
    EXPECT_EQ(m_board->getPositionX(), 30.25f);
    EXPECT_EQ(m_board->getPositionY(), -12.5f);
}

struct ShakeUse {
    float duration;
    float strength;
};

void PrintTo(const ShakeUse& u, std::ostream* os) {
    *os << u.duration << " s, strength " << u.strength;
}

class ShakeUses : public Shake, public ::testing::WithParamInterface<ShakeUse> {};

TEST_P(ShakeUses, StaysWithinTheGrowingBoundAndEndsExactlyAtTheStart) {
    const ShakeUse& u = GetParam();
    // Where the node stands when the shake starts counts, not where it stood when made.
    auto* shake = ShakeAction::create(u.duration, u.strength);
    m_board->setPosition(-40.5f, 3.75f);
    m_board->runAction(shake);
    const int total = static_cast<int>(std::lround(u.duration * 60.f));
    bool moved = false;
    for (int frame = 1; frame < total; ++frame) {
        frames(1);
        const float bound = u.strength * static_cast<float>(frame) / static_cast<float>(total) + 1e-3f;
        const float dx = m_board->getPositionX() + 40.5f;
        const float dy = m_board->getPositionY() - 3.75f;
        ASSERT_LE(std::fabs(dx), bound) << "frame " << frame;
        ASSERT_LE(std::fabs(dy), bound) << "frame " << frame;
        moved = moved || dx != 0.f || dy != 0.f;
    }
    EXPECT_TRUE(moved);
    frames(2);
    EXPECT_EQ(m_board->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(m_board->getPositionX(), -40.5f);
    EXPECT_EQ(m_board->getPositionY(), 3.75f);
}

INSTANTIATE_TEST_SUITE_P(Boards, ShakeUses,
                         ::testing::Values(ShakeUse{0.2f, 5.f}, ShakeUse{0.5f, 10.f}, ShakeUse{0.8f, 20.f},
                                           ShakeUse{1.3f, 20.f}));

TEST_F(Shake, StoppedHalfWayGoesBackToTheStart) {
    engine::setRandomSource([] { return 0L; });
    auto* shake = ShakeAction::create(1.3f, 20.f);
    m_board->runAction(shake);
    frames(30);
    ASSERT_NE(m_board->getPositionX(), 30.25f);
    m_board->stopAction(shake);
    EXPECT_EQ(m_board->getPositionX(), 30.25f);
    EXPECT_EQ(m_board->getPositionY(), -12.5f);
    frames(2);
    EXPECT_EQ(m_board->getPositionX(), 30.25f);
}

TEST_F(Shake, ANonNumberDurationMakesNoAction) {
    EXPECT_EQ(ShakeAction::create(std::nanf(""), 5.f), nullptr);
    EXPECT_EQ(ShakeAction::createBylength(0.2f, 5.f, INFINITY), nullptr);
}

}  // namespace
}  // namespace zmtest
