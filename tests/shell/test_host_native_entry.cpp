// The host's native entry: what each kind of report does to the classic store's host
// signals, the lines it logs, and the main menu's sign-in button it disables.
#include <jni.h>

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/host/SignInButton.h"
#include "test_host_support.h"

extern "C" JNIEXPORT void JNICALL Java_com_PlayHelper_onGameCall(JNIEnv*, jclass, jint, jint);

namespace {

using hosttest::HostFixture;

std::string entryLine(int code) {
    return "----------Java_com_PlayHelper_onGameCall====" + std::to_string(code) + "--------";
}
std::string reviveLine(int value) {
    return "----------onGameCall====" + std::to_string(value) + "--------";
}

struct EntryCase {
    int code, value;
    int signIn, reward;
    bool relife;
    std::vector<std::string> lines;
};

using NativeEntryTest = HostFixture;

TEST_F(NativeEntryTest, EachReportSetsItsSignalAndLogsItsLines) {
    // Before each report: signed out (1), no reward (0), a revive allowed (true).
    const EntryCase cases[] = {
        {0, 0, 0, 0, true, {entryLine(0)}},
        {0, 5, 5, 0, true, {entryLine(0)}},
        {3, 7, 1, 7, true, {entryLine(3)}},
        {1, 0, 1, -1, true, {entryLine(1)}},  // "no reward" is told as -1
        {2, -3, 1, -3, true, {entryLine(2)}},
        {-1, 1, 1, 0, true, {entryLine(-1), reviveLine(1)}},
        {-1, 0, 1, 0, false, {entryLine(-1), reviveLine(0)}},
        {-7, 2, 1, 0, false, {entryLine(-7), reviveLine(2)}},  // only 1 allows a revive
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " value " + std::to_string(c.value));
        GlobalStatic* gs = GlobalStatic::instance();
        gs->SetSiginFlag(1);
        gs->SetRewardNum(0);
        gs->SetRelifeFlag(true);
        size_t before = logLines().size();

        Java_com_PlayHelper_onGameCall(nullptr, nullptr, c.code, c.value);

        EXPECT_EQ(gs->GetSiginFlag(), c.signIn);
        EXPECT_EQ(gs->GetRewardNum(), c.reward);
        EXPECT_EQ(gs->GetRelifeFlag(), c.relife);
        std::vector<std::string> lines(logLines().begin() + static_cast<long>(before), logLines().end());
        EXPECT_EQ(lines, c.lines);
    }
}

// The main menu as the entry looks for it: its layer (tag 22) holds a menu (tag 7)
// holding the sign-in item (tag 22) next to other items.
struct MenuScene {
    engine::Scene* scene = nullptr;
    engine::MenuItem* signIn = nullptr;
    engine::MenuItem* play = nullptr;
};

MenuScene buildMenuScene() {
    MenuScene m;
    m.scene = engine::Scene::create();
    auto* layer = engine::Layer::create();
    m.scene->addChild(layer, -1, 22);
    m.play = engine::makeAutoreleased<engine::MenuItem>();
    m.signIn = engine::makeAutoreleased<engine::MenuItem>();
    auto* menu = engine::Menu::create({m.play, m.signIn});
    m.play->setTag(1);
    m.signIn->setTag(22);
    layer->addChild(menu, 1, 7);
    return m;
}

TEST_F(NativeEntryTest, SignedInDisablesTheMenusSignInButtonAndNothingElse) {
    MenuScene m = buildMenuScene();
    director()->runWithScene(m.scene);
    frames(1);
    ASSERT_EQ(zm::host::findSignInButton(), m.signIn);

    Java_com_PlayHelper_onGameCall(nullptr, nullptr, 0, 4);  // a sign-in failure: the button stays
    EXPECT_TRUE(m.signIn->isEnabled());
    Java_com_PlayHelper_onGameCall(nullptr, nullptr, 3, 0);  // a reward report is not a sign-in
    EXPECT_TRUE(m.signIn->isEnabled());

    Java_com_PlayHelper_onGameCall(nullptr, nullptr, 0, 0);
    EXPECT_FALSE(m.signIn->isEnabled());
    EXPECT_TRUE(m.play->isEnabled());
    EXPECT_EQ(GlobalStatic::instance()->GetSiginFlag(), 0);
}

TEST_F(NativeEntryTest, SignInOutsideTheMenuOnlyStoresTheFlag) {
    // No scene at all.
    Java_com_PlayHelper_onGameCall(nullptr, nullptr, 0, 0);
    EXPECT_EQ(GlobalStatic::instance()->GetSiginFlag(), 0);

    // Another screen whose nodes happen to carry the same tags but are no buttons.
    auto* scene = engine::Scene::create();
    auto* layer = engine::Layer::create();
    auto* group = engine::Node::create();
    group->addChild(engine::Node::create(), 0, 22);
    layer->addChild(group, 0, 7);
    scene->addChild(layer, 0, 22);
    director()->runWithScene(scene);
    frames(1);
    GlobalStatic::instance()->SetSiginFlag(1);
    Java_com_PlayHelper_onGameCall(nullptr, nullptr, 0, 0);
    EXPECT_EQ(GlobalStatic::instance()->GetSiginFlag(), 0);
    EXPECT_EQ(zm::host::findSignInButton(), group->getChildByTag(22));
}

}  // namespace
