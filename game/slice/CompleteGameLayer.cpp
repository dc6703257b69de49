/*
 * Builds the screen that follows a slice level and carries out the step the player takes from it.
 * init() copies the outcome out of GlobalData and picks the title by it, and AddButtonMenu() adds
 * the buttons 0.3 seconds later. The ways out store their progress through GlobalData first and
 * then fade to another scene, with m_bLeaving letting just one of them run. The video path stays
 * on the screen instead: it polls the host, and once the poll succeeds it turns a run that is over
 * into a loss with one chance left.
 */
#include "game/slice/CompleteGameLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Picture.h"
#include "game/host/HostBridge.h"
#include "game/screens/EnterLogoLayer.h"
#include "game/screens/LeaderboardCorner.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SceneFlow.h"
#include "game/shell/SoundManager.h"
#include "game/slice/CompleteNumShow.h"
#include "game/slice/GlobalData.h"
#include "game/slice/PlayingGameScene.h"

using engine::Vec2;

namespace {

constexpr float kLeaveFade = 0.3f;
constexpr float kRewardPoll = 0.5f;
// The negative x does more than hide a button: ShowButtonWords() takes it as the sign that the
// button gets no word.
constexpr Vec2 kOffScreen{-300.f, -300.f};

void Click() {
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
}

}  // namespace

engine::Scene* CompleteGameLayer::scene(const std::string& levelFile) {
    engine::Scene* s = engine::Scene::create();
    if (CompleteGameLayer* layer = create(levelFile)) s->addChild(layer);
    return s;
}

CompleteGameLayer* CompleteGameLayer::create(const std::string& levelFile) {
    auto* layer = engine::makeAutoreleased<CompleteGameLayer>(levelFile);
    return layer->init() ? layer : nullptr;
}

bool CompleteGameLayer::init() {
    const auto vis = engine::Director::getInstance()->getVisibleSize();
    const float W = vis.width, H = vis.height;
    // Hands back null when no picture could be made, so a caller that goes on to use the sprite
    // tests it first.
    auto picture = [this](const char* name, Vec2 at, int z) {
        engine::Sprite* s = engine::ui::createPicture(name);
        if (s) {
            s->setPosition(at);
            addChild(s, z);
        }
        return s;
    };
    picture("Gamebg.png", {W / 2, H / 2}, 0);
    if (engine::Sprite* dim = picture("KX_Win_Black.png", {W / 2, H / 2}, 0)) {
        dim->setOpacity(0);
        dim->runAction(engine::FadeTo::create(1.0f, 200));
    }
    if (engine::Sprite* board = picture("Win_Board.png", {W / 2, H / 2}, 0)) board->setScale(0.95f);

    GlobalData* gd = GlobalData::instance();
    // This copy decides the title, the buttons and their words. GoHome() and ReplayGoFor() ask
    // GlobalData again instead, so the copy has to be refreshed whenever the chances change on
    // this screen, as CheckTheRewardNum() does.
    m_nChance = gd->GetChance();
    m_nRelife = GlobalStatic::instance()->GetRelifeFlag() ? 1 : 0;
    m_nMostTime = gd->GetMostTimeOfMode();

    const char* title = nullptr;
    const char* subtitle = nullptr;
    // Full chances stand for a win: 2 of 2 gives the level-complete title, 1 the fail title and 0
    // the over title.
    if (m_nChance == m_nMostTime) {
        title = "Level_CompleteTxt.png";
        subtitle = "jieshulevel.png";
        // Has to come before CompleteNumShow::create() below, which reads the best level as it is
        // built. Winning level 7 with a best of 6 raises the best to 7 here, so the panel already
        // shows 7.
        gd->setTheRecord();
    } else {
        title = m_nChance == 0 ? "LevelOverTxt.png" : "LevelFailTxt.png";
        subtitle = "continues_remaining.png";
    }
    m_pTitle = picture(title, {W / 2, 670.f}, 1);
    picture(subtitle, {W / 2, 590.f}, 1);

    if ((m_pNumPanel = CompleteNumShow::create())) {
        m_pNumPanel->setPosition(0.f, 0.f);
        addChild(m_pNumPanel, 2);
    }
    // Until this fires the item pointers and m_pButtonMenu are null, which is why later code tests
    // them.
    scheduleOnce([this](float dt) { AddButtonMenu(dt); }, 0.3f, "AddButtonMenu");

    screens::AddLeaderboardCorner(this, [this] { MenuOfGoogleCallFor(nullptr); });

    setKeypadEnabled(true);
    return true;
}

void CompleteGameLayer::onEnter() {
    // One draw, thrown away: the next level's board draws its variant after it.
    engine::Random();
    engine::Layer::onEnter();
}

// Makes all three items in each case, because the code below places and scales them without a
// test; a video button that is not on offer is parked off screen.
void CompleteGameLayer::AddButtonMenu(float) {
    const bool won = m_nChance == m_nMostTime;
    auto item = [this](const char* normal, const char* selected,
                       void (CompleteGameLayer::*fn)(engine::Ref*)) {
        return engine::MenuItemImage::create(normal, selected,
                                             [this, fn](engine::Ref* r) { (this->*fn)(r); });
    };
    m_pHomeItem = item("Win_HomeBtn_1.png", "Win_HomeBtn_2.png", &CompleteGameLayer::BackMenuGoFor);
    if (won) {
        m_pMiddleItem = item("Win_NextBtn_1.png", "Win_NextBtn_2.png", &CompleteGameLayer::NextLevelGoFor);
        m_pVideoItem = item("videoButton01.png", "videoButton.png", &CompleteGameLayer::ShowVideoAD);
    } else {
        m_pVideoItem = item("videoButton.png", "videoButton01.png", &CompleteGameLayer::ShowVideoAD);
        m_pMiddleItem = item("Win_ReplayBtn_1.png", "Win_ReplayBtn_2.png", &CompleteGameLayer::ReplayGoFor);
    }
    // The continue is offered just for a run that is over while the relife flag was set at init().
    // The three buttons then stand at x 120, 240 and 360; otherwise two stand at 140 and 340.
    if (m_nRelife == 1 && m_nChance == 0) {
        m_pVideoItem->setPosition(360.f, 315.f);
        m_pMiddleItem->setPosition(240.f, 320.f);
        m_pHomeItem->setPosition(120.f, 320.f);
    } else {
        m_pHomeItem->setPosition(140.f, 320.f);
        m_pMiddleItem->setPosition(340.f, 320.f);
        m_pVideoItem->setPosition(kOffScreen);
    }
    m_pButtonMenu = engine::Menu::create({m_pHomeItem, m_pMiddleItem, m_pVideoItem});
    m_pButtonMenu->setPosition(0.f, 0.f);
    addChild(m_pButtonMenu, 1);
    m_pMiddleItem->setScale(0.6f);
    m_pMiddleItem->runAction(engine::ScaleTo::create(0.1f, 1.0f));
    m_pVideoItem->setScale(0.6f);
    m_pVideoItem->runAction(engine::ScaleTo::create(0.1f, 1.1f));
    // The words take their x from the buttons, so this has to follow the placing above.
    ShowButtonWords();
}

// Throws away the node that holds the old words and builds a new one, so it can be called again
// after the buttons or m_nChance change.
void CompleteGameLayer::ShowButtonWords() {
    if (m_pButtonWords) m_pButtonWords->removeFromParentAndCleanup(true);
    m_pButtonWords = engine::Node::create();
    addChild(m_pButtonWords, 1);
    // The replay arrow of a run that is over starts a new run: it says so, so it is not
    // taken for "try this level again".
    const bool won = m_nChance == m_nMostTime;
    const char* middle = won ? "Next level" : m_nChance == 0 ? "New run" : "Try again";
    auto word = [this](engine::MenuItem* item, const char* text) {
        // An item parked at x -300 ends here, so "+1 chance" shows just when the video button
        // does.
        if (!item || item->getPositionX() < 0.f) return;
        auto* label =
            engine::LabelBMFont::create(text, "Win_Fnt_BestScore.fnt", engine::TextHAlignment::Center);
        if (!label) return;
        label->setScale(0.5f);
        label->setPosition(item->getPositionX(), 262.f);
        m_pButtonWords->addChild(label);
    };
    word(m_pHomeItem, "Menu");
    word(m_pMiddleItem, middle);
    word(m_pVideoItem, "+1 chance");
}

// Settles the progress before the menu opens. A win at level 4 stores level 5, and a run that is
// over is reset to level 1 with 2 chances. With 1 chance left nothing is written, because the
// level and the chance are already stored, and the player can take the same level up again later.
void CompleteGameLayer::GoHome(bool withSound) {
    if (m_bLeaving) return;
    m_bLeaving = true;
    if (withSound) Click();
    GlobalData* gd = GlobalData::instance();
    if (gd->GetChance() == gd->GetMostTimeOfMode()) {
        gd->SetLevelCurrentNum(1);
        gd->SetRecordTimeOfGame();
    } else if (gd->GetChance() == 0) {
        gd->ReStartTheMode();
    }
    SceneFlow::FadeTo(kLeaveFade, EnterLogoLayer::scene());
}

void CompleteGameLayer::BackMenuGoFor(engine::Ref*) {
    GoHome(true);
}

void CompleteGameLayer::onKeyBackClicked() {
    GoHome(false);
}

// Stores full chances and the next level before LeaveForBoard() builds the board, so that whatever
// the board reads from GlobalData is already the new state.
void CompleteGameLayer::NextLevelGoFor(engine::Ref*) {
    if (m_bLeaving) return;
    m_bLeaving = true;
    Click();
    GlobalData* gd = GlobalData::instance();
    gd->SetPlayChance(3);
    gd->SetLevelCurrentNum(1);
    LeaveForBoard();
}

void CompleteGameLayer::ReplayGoFor(engine::Ref*) {
    if (m_bLeaving) return;
    m_bLeaving = true;
    Click();
    GlobalData* gd = GlobalData::instance();
    // A step of 0 keeps the level and writes it again. When the run is over, ReStartTheMode() must
    // come after it, so that level 1 with 2 chances is what stays stored; with 1 chance left, the
    // same level is played on that chance.
    gd->SetLevelCurrentNum(0);
    if (gd->GetChance() == 0) gd->ReStartTheMode();
    LeaveForBoard();
}

void CompleteGameLayer::LeaveForBoard() {
    engine::Scene* next = PlayingGameScene::sceneWithLevelFile(m_strLevelFile);
    // The callers have already set m_bLeaving, so without another scene to go to the player would
    // be stuck here with buttons that do nothing.
    if (!next) {
        // The board said why in its one line; the menu is the one screen that stands.
        engine::logError("slice result: the next board could not be built; back to the main menu");
        next = EnterLogoLayer::scene();
    }
    SceneFlow::FadeTo(kLeaveFade, next);
}

// Leaves m_bLeaving false, so home and replay still work while the status is polled every half
// second.
void CompleteGameLayer::ShowVideoAD(engine::Ref*) {
    if (m_bLeaving) return;
    zm::host::PlayVideoAD();
    schedule([this](float dt) { CheckTheRewardNum(dt); }, kRewardPoll, "CheckTheRewardNum");
}

void CompleteGameLayer::CheckTheRewardNum(float) {
    if (m_bLeaving) return;
    const int status = zm::host::GetVideoADPlayStatus();
    // Any other status means ask again at the next poll; 1 and 2 are handled alike.
    if (status != 1 && status != 2) return;
    // Stopped before the chance is granted, so that later ticks do not repeat the steps below.
    unschedule("CheckTheRewardNum");
    // Sets the chances to exactly 1 rather than adding one. From here on GoHome() and
    // ReplayGoFor() find 1 instead of 0, so they keep the level and do not restart the run.
    GlobalData::instance()->SetPlayChance(1);
    m_nChance = GlobalData::instance()->GetChance();
    if (m_pNumPanel) m_pNumPanel->ShowGameChance(1);
    if (m_pTitle) m_pTitle->removeFromParentAndCleanup(true);
    if ((m_pTitle = engine::ui::createPicture("LevelFailTxt.png"))) {
        m_pTitle->setPosition(240.f, 670.f);
        // Under the "chances left" subtitle, as on a first loss (the banner would hide it).
        addChild(m_pTitle, 0);
    }
    if (m_pButtonMenu) {
        // The buttons of a first loss: home, and the replay arrow that plays this level again.
        if (m_pMiddleItem) m_pMiddleItem->removeFromParentAndCleanup(true);
        m_pMiddleItem = engine::MenuItemImage::create("Win_ReplayBtn_1.png", "Win_ReplayBtn_2.png",
                                                      [this](engine::Ref* r) { ReplayGoFor(r); });
        m_pMiddleItem->setPosition(340.f, 320.f);
        m_pButtonMenu->addChild(m_pMiddleItem);
        if (m_pHomeItem) m_pHomeItem->setPosition(140.f, 320.f);
        if (m_pVideoItem) m_pVideoItem->setPosition(kOffScreen);
        // Needs the new positions and the refreshed m_nChance: the middle word changes from "New
        // run" to "Try again", and the parked video button loses its word.
        ShowButtonWords();
    }
    // The next result screen reads this flag in init(), so it offers no further continue unless
    // the flag has been set again by then.
    GlobalStatic::instance()->SetRelifeFlag(false);
}

void CompleteGameLayer::MenuOfGoogleCallFor(engine::Ref*) {
    // Only the host's own sign-in report marks the player signed in; opening the
    // leaderboard proves nothing about it.
    zm::host::GoogleLB();
}
