/*
 * Runs the result panel that comes down over the board when a level ends. init reads the outcome
 * from GlobalStatic, lays out the title, numbers and buttons, and starts a chain of one-shot
 * timers that either award a medal or crack one to pieces. The star count kept in m_nStars chooses
 * the path through that chain. SlideOver puts a finished layer into the scene, so it comes after
 * create: it hides the header pieces init made until the panel lands. The three buttons and the
 * back key share one leaving flag, and the first of them to set it decides the next screen.
 */
#include "game/classic/CompletePlayingLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/base/StringFormat.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Armature.h"
#include "engine/scene/ArmatureDataManager.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Picture.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/CompleteTimeShow.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/host/HostBridge.h"
#include "game/screens/EnterLogoLayer.h"
#include "game/screens/LeaderboardCorner.h"
#include "game/screens/SelectLevelLayer.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SceneFlow.h"
#include "game/shell/SoundManager.h"

using engine::Node;
using engine::Vec2;

namespace {

// The medal, its light, its particles and the crack overlays all sit on this point. The shard
// positions in MedalCrack1Fall1 and MedalCrack1Fall2 and the rating text are separate numbers laid
// out around it, so they have to move with it.
constexpr Vec2 kMedalAt{240.f, 540.f};

}  // namespace

// The layer comes back autoreleased, so the caller has to give it a parent, as SlideOver does, or
// retain it.
CompletePlayingLayer* CompletePlayingLayer::create(const std::string& levelFile, LevelTraits level) {
    auto* layer = engine::makeAutoreleased<CompletePlayingLayer>(levelFile, level);
    return layer->init() ? layer : nullptr;
}

// Collects the tips that suit the level, then lets the draw index that list, so each fitting tip
// has its place and no redraw is needed. With ice but no wood or bombs the list is 1, 2, 3, 4, 5,
// 8; a draw of 10 gives 10 % 6 = 4, which is tip 5. The draw must not be negative, since it
// becomes an array index.
int CompletePlayingLayer::FailTipFor(long draw, LevelTraits level) {
    // Tips 1-4 teach the special fruit and 8 the bonus of the moves left: they fit every
    // level. 5 speaks of ice, 6 of wooden blocks, 7 of bombs.
    int fitting[8];
    int n = 0;
    for (int tip = 1; tip <= 8; ++tip) {
        if ((tip == 5 && !level.ice) || (tip == 6 && !level.wood) || (tip == 7 && !level.bombs)) continue;
        fitting[n++] = tip;
    }
    // Tips 1-4 and 8 are kept on any level, so n is 5 to 8 and the remainder never divides by
    // zero.
    return fitting[static_cast<int>(draw % n)];
}

// The zero-star look has no particle file and no prize scale; ShowPingjia takes its crack branch
// then and uses just the text.
CompletePlayingLayer::MedalLook CompletePlayingLayer::LookOfStars(int stars) {
    switch (stars) {
        case 3:
            return {"Medal_Gold.png", "KX_Win_AwesomeTxt.png", "Victory_Star3.plist", 1.0f};
        case 2:
            return {"Medal_Silver.png", "KX_Win_GreatTxt.png", "Victory_Star2.plist", 0.85f};
        case 1:
            return {"Medal_Copper.png", "KX_Win_NotBadTxt.png", "Victory_Star1.plist", 0.7f};
        default:
            return {"Over_Medal_1.png", "KX_Fail_TryAgainTxt.png", nullptr, 0.f};
    }
}

bool CompletePlayingLayer::init() {
    GlobalStatic* gs = GlobalStatic::instance();
    const auto vis = engine::Director::getInstance()->getVisibleSize();
    const float W = vis.width, H = vis.height;

    if (engine::Sprite* board = engine::ui::createPicture("Win_Board.png")) {
        board->setPosition(W / 2, H / 2 + 16.f);
        board->setScale(0.95f);
        addChild(board, 0);
    }

    // A chance of 2 is a win and anything else is shown as a loss, but only 0 also polls for a
    // reward, ten times a second, until CheckTheRewardNum stops itself.
    const int chance = gs->GetChance();
    if (chance == 0) schedule([this](float dt) { CheckTheRewardNum(dt); }, 0.1f, "CheckTheRewardNum");

    const bool won = chance == 2;
    const char* title = nullptr;
    if (won) {
        title = "Level_CompleteTxt.png";
        // Committed with the score by the board, once this screen has stored its part.
        gs->setTheRecord(false);
        // Kept in the member because the medal timers read it long after init has returned.
        m_nStars = gs->GetStarOfLevel();
        gs->SetLevelStar(m_nStars, false);
        scheduleOnce([this](float dt) { ShowStarSchedule(dt); }, 0.8f, "ShowStarSchedule");
        SoundManager::instance()->PlaySoundEffect("Music/GameWin.mp3");
    } else {
        title = "LevelFailTxt.png";
        m_nStars = 0;
        scheduleOnce([this](float dt) { ShowStarSchedule(dt); }, 0.2f, "ShowStarSchedule");
        const std::string hint = engine::format("Over_Fail_Tip%d.png", FailTipFor(engine::Random(), m_level));
        if (engine::Sprite* tip = engine::ui::createPicture(hint)) {
            tip->setPosition(W / 2, 374.f);
            addChild(tip, 1);
        }
    }
    // The picture may be missing, so later users of m_pTitle test it for null.
    if ((m_pTitle = engine::ui::createPicture(title))) {
        m_pTitle->setPosition(W / 2, 690.f);
        addChild(m_pTitle, 1);
    }

    if ((m_pNumPanel = CompleteTimeShow::create())) {
        m_pNumPanel->setPosition(0.f, 0.f);
        addChild(m_pNumPanel, 2);
    }

    auto* home = engine::MenuItemImage::create("Win_HomeBtn_1.png", "Win_HomeBtn_2.png",
                                               [this](engine::Ref* r) { ReturnToolCallBack(r); });
    auto* replay = engine::MenuItemImage::create("Win_ReplayBtn_1.png", "Win_ReplayBtn_2.png",
                                                 [this](engine::Ref* r) { ReplayToolCallBack(r); });
    auto* next = engine::MenuItemImage::create("Win_NextBtn_1.png", "Win_NextBtn_2.png",
                                               [this](engine::Ref* r) { NextSceneCallBack(r); });
    home->setPosition(120.f, 290.f);
    replay->setPosition(240.f, 290.f);
    next->setPosition(360.f, 290.f);
    // After a loss the next button is hidden but stays in the menu under its tag, and the other
    // two spread out to 90 pixels either side of x = 240.
    if (!won) {
        home->setPosition(150.f, 284.f);
        replay->setPosition(330.f, 284.f);
        next->setVisible(false);
    }
    home->setTag(ClassicTag::kResultHome);
    replay->setTag(ClassicTag::kResultReplay);
    next->setTag(ClassicTag::kResultNext);
    auto* menu = engine::Menu::create({home, replay, next});
    menu->setPosition(0.f, 0.f);
    addChild(menu, 1, ClassicTag::kResultMenu);

    screens::AddLeaderboardCorner(
        this, [this] { MenuOfGoogleCallFor(nullptr); }, ClassicTag::kResultCorner);

    // The draw stands first, so it is taken on low levels too; swapping the two conditions would
    // shift the random sequence there.
    if (engine::Random() % 2 == 0 && gs->GetCurrentLevel() > 4) {
        zm::host::GoogleShowInterstitial2(1, 1, 1);
        zm::host::GoogleShowInterstitial2(1, 2, 1);
    }
    setKeypadEnabled(true);
    return true;
}

// ---------------------------------------------------------------------------------------
// The slide over the board

void CompletePlayingLayer::SlideOver(engine::Scene* scene) {
    // The dim covers the whole board from the first frame of the slide and holds still while
    // the panel comes down over it: a dim that slid with the panel left the board's edges
    // and the last falling halves bright around it. It reaches its depth with the panel.
    const auto vis = engine::Director::getInstance()->getVisibleSize();
    // The dim is a child of the scene, not of this layer, so the layer's move does not carry it
    // along. It goes in before the panel at the same z order, which keeps it underneath.
    if (engine::Sprite* dim = engine::ui::createPicture("KX_Win_Black.png")) {
        dim->setPosition(vis.width / 2, vis.height / 2);
        dim->setOpacity(0);
        scene->addChild(dim, 2);
        dim->runAction(engine::FadeTo::create(kSlideTime, 200));
    }
    // The header (the title card and the level line) hangs from the top edge: sliding, its
    // words would cross the edge cut in half. It shows in place once the panel has landed.
    m_bLanded = false;
    ShowHeader(false);
    setPosition(0.f, kSlideFrom);
    runAction(engine::Sequence::create(
        {engine::MoveTo::create(kSlideTime, {0.f, 0.f}), engine::CallFunc::create([this] { Landed(); })}));
    scene->addChild(this, 2);
}

void CompletePlayingLayer::Landed() {
    m_bLanded = true;
    ShowHeader(true);
}

// Hides the title and the number panel's header nodes at once, or shows them with a fade from zero
// opacity. A missing title or panel is skipped.
void CompletePlayingLayer::ShowHeader(bool on) {
    auto fadeIn = [on](Node* n) {
        if (!n) return;
        n->setVisible(on);
        if (!on) return;
        // Without the cascade, children of a header node would stand at full opacity while their
        // parent fades in.
        n->setCascadeOpacityEnabled(true);
        n->setOpacity(0);
        n->runAction(engine::FadeIn::create(kHeaderFade));
    };
    fadeIn(m_pTitle);
    if (m_pNumPanel) m_pNumPanel->ForEachHeaderNode(fadeIn);
}

// ---------------------------------------------------------------------------------------
// The medal

void CompletePlayingLayer::ShowStarSchedule(float) {
    // Starts the chain for both outcomes. After a loss, counted from init: the whole medal at 0.2
    // s, the text at 0.5 s, the first crack at 0.8 s with its shards at 1.0 s, the second crack at
    // 1.1 s with its shards at 1.3 s. After a win the medal and text come together at 1.1 s.
    SetShinAmation();
    scheduleOnce([this](float dt) { ShowPingjia(dt); }, 0.3f, "ShowPingjia");
}

// Acts on a loss alone: the medal to be broken must be there before the cracks are laid on it. A
// win's medal is made in ShowPingjia.
void CompletePlayingLayer::SetShinAmation() {
    if (m_nStars != 0) return;
    if (engine::Sprite* medal = engine::Sprite::create("Over_Medal_1.png")) {
        medal->setPosition(kMedalAt);
        addChild(medal, 2);
    }
    scheduleOnce([this](float dt) { ShowFailMedalCrack1(dt); }, 0.6f, "ShowFailMedalCrack1");
}

// For the rating's own sounds. The buttons play theirs directly, because their callbacks have
// already set m_bLeaving and would be silenced here.
void CompletePlayingLayer::PlayRatingSound(const char* sound) {
    // A button (or the back key) has chosen the next screen: the rating may still come up
    // during the fade, but the next screen does not start with its fanfare.
    if (!m_bLeaving) SoundManager::instance()->PlaySoundEffect(sound);
}

void CompletePlayingLayer::ShowPingjia(float) {
    const MedalLook look = LookOfStars(m_nStars);
    if (m_nStars == 0) {
        scheduleOnce([this](float dt) { ShowFailMedalCrack2(dt); }, 0.6f, "ShowFailMedalCrack2");
    } else {
        PlayRatingSound("Music/Star_Achieved.mp3");
        // The armature file has to be registered before the armature can be created by name.
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(
            "Export/PrizeFX0.png", "Export/PrizeFX0.plist", "Export/PrizeFX.ExportJson");
        if (engine::Armature* prize = engine::Armature::create("PrizeFX")) {
            prize->setPosition(kMedalAt);
            prize->setScale(look.prizeScale);
            addChild(prize, 1);
            prize->getAnimation()->playWithIndex(0);
        }
        if (engine::ParticleSystemQuad* stars = engine::ParticleSystemQuad::create(look.prize)) {
            stars->setPosition(kMedalAt);
            stars->setAutoRemoveOnFinish(true);
            addChild(stars, 1);
        }
        // At z order 0 the light turns behind the prize effect (1) and the medal (2), once round
        // in ten seconds for as long as the screen lives.
        if (engine::Sprite* light = engine::Sprite::create("Complete_Light.png")) {
            light->setPosition(kMedalAt);
            addChild(light, 0);
            light->runAction(engine::RepeatForever::create(engine::RotateBy::create(10.f, 360.f)));
        }
        if (engine::Sprite* medal = engine::Sprite::create(look.medal)) {
            medal->setPosition(kMedalAt);
            // The medal pops: from half size past full size to 1.2, then back to 1.0, 0.4 s in
            // all.
            medal->setScale(0.5f);
            addChild(medal, 2);
            medal->runAction(engine::Sequence::create(
                {engine::ScaleTo::create(0.3f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f)}));
        }
    }
    if (engine::Sprite* text = engine::Sprite::create(look.text)) {
        text->setPosition(240.f, 440.f);
        text->setScale(0.f);
        addChild(text, 2);
        text->runAction(engine::ScaleTo::create(0.2f, 0.9f));
    }
}

namespace {

// The overlay darkens in over 0.2 s, the same time its callers wait before dropping shards, so the
// pieces fall once the crack is fully drawn. Change the two together.
void CrackOverlay(CompletePlayingLayer* layer, const char* picture) {
    if (engine::Sprite* crack = engine::Sprite::create(picture)) {
        crack->setPosition(kMedalAt);
        crack->setOpacity(50);
        layer->addChild(crack, 2);
        crack->runAction(engine::FadeTo::create(0.2f, 255));
    }
}

}  // namespace

void CompletePlayingLayer::ShowFailMedalCrack1(float) {
    PlayRatingSound("Music/Medal_Bow.mp3");
    CrackOverlay(this, "Over_Medal_Crack1.png");
    scheduleOnce([this](float dt) { MedalCrack1Fall1(dt); }, 0.2f, "MedalCrack1Fall1");
}

void CompletePlayingLayer::ShowFailMedalCrack2(float) {
    CrackOverlay(this, "Over_Medal_Crack2.png");
    scheduleOnce([this](float dt) { MedalCrack1Fall2(dt); }, 0.2f, "MedalCrack1Fall2");
}

// Three pairs from the upper right of the medal, along the first crack; MedalCrack1Fall2 drops its
// three from the lower left.
void CompletePlayingLayer::MedalCrack1Fall1(float) {
    FallTheCrack({300.f, 590.f});
    FallTheCrack({280.f, 570.f});
    FallTheCrack({260.f, 560.f});
}

void CompletePlayingLayer::MedalCrack1Fall2(float) {
    FallTheCrack({220.f, 540.f});
    FallTheCrack({200.f, 500.f});
    FallTheCrack({170.f, 470.f});
}

// Drops two shards side by side from p, spinning opposite ways, to below the bottom edge, where
// each removes itself. If either picture is missing, neither is added.
void CompletePlayingLayer::FallTheCrack(Vec2 p) {
    engine::Sprite* left = engine::Sprite::create("MedalBreakParticle2.png");
    engine::Sprite* right = engine::Sprite::create("MedalBreakParticle2.png");
    if (!left || !right) return;
    const float s = 0.3f + 0.1f * static_cast<float>(engine::Random() % 4);
    // Half of the unscaled width, while the shards are drawn at 0.3 to 0.6 of their size, so a gap
    // stays between the two.
    const float half = left->getContentSize().width / 2;
    left->setScale(s);
    right->setScale(s);
    left->setPosition(p.x - half, p.y);
    right->setPosition(p.x + half, p.y);
    addChild(left, 2);
    addChild(right, 2);
    // The fall time grows with the starting height: about 1.97 s from y = 590, about 1.57 s from
    // 470.
    const float t = p.y / 300.f;
    const float a = 500.f + static_cast<float>(engine::Random() % 100);
    auto remove = [this](Node* n) { RemoveItSelf(n); };
    left->runAction(engine::Sequence::create(
        {engine::Spawn::create(
             {engine::RotateBy::create(t, -a), engine::MoveTo::create(t, {left->getPositionX(), -80.f})}),
         engine::CallFuncN::create(remove)}));
    // The right shard keeps the left one's time in one case of three, and is a fifth slower or a
    // fifth faster in the others, so the pairs don't fall in step. With t = 1.8 that is 1.8, 2.16
    // or 1.44 s.
    float tr = t;
    if (engine::Random() % 3 != 0) tr = (engine::Random() % 2) ? t * 1.2f : t * 0.8f;
    right->runAction(engine::Sequence::create(
        {engine::Spawn::create(
             {engine::RotateBy::create(tr, a), engine::MoveTo::create(tr, {right->getPositionX(), -80.f})}),
         engine::CallFuncN::create(remove)}));
}

void CompletePlayingLayer::RemoveItSelf(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// ---------------------------------------------------------------------------------------
// The host's reward after a loss

void CompletePlayingLayer::CheckTheRewardNum(float) {
    // One poll of the host's answer: 1 or more grants another try and changes the title, a
    // negative number ends the polling, and 0 means ask again next tick.
    GlobalStatic* gs = GlobalStatic::instance();
    const int reward = gs->GetRewardNum();
    if (reward >= 1) {
        unschedule("CheckTheRewardNum");
        gs->SetPlayChance(1);
        if (m_pTitle) m_pTitle->removeFromParentAndCleanup(true);
        if ((m_pTitle = engine::ui::createPicture("TRY_AGAIN.png"))) {
            m_pTitle->setPosition(240.f, 674.f);
            // The answer can arrive during the slide. The new title then stays hidden until Landed
            // fades it in with the rest of the header.
            m_pTitle->setVisible(m_bLanded);
            addChild(m_pTitle, 1);
        }
    } else if (reward < 0) {
        unschedule("CheckTheRewardNum");
    }
    // Cleared on each poll, so that an answer is acted on once and not found again later.
    gs->SetRewardNum(0);
}

// ---------------------------------------------------------------------------------------
// The way out

void CompletePlayingLayer::ReturnToolCallBack(engine::Ref*) {
    // Nothing in these callbacks resets the flag, so a second tap during the fade cannot start
    // another scene change.
    if (m_bLeaving) return;
    m_bLeaving = true;
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    // The level select starts the menu music only when nothing plays.
    if (GlobalStatic::instance()->GetBacakMusicFlagOfGame() && SoundManager::instance()->IsPlayBackMusic())
        SoundManager::instance()->StopCurrentBgMusic(true);
    SceneFlow::FadeTo(0.2f, SelectLevelLayer::scene());
}

void CompletePlayingLayer::ReplayToolCallBack(engine::Ref*) {
    if (m_bLeaving) return;
    m_bLeaving = true;
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    SceneFlow::FadeTo(0.2f, GamePlayingLayer::sceneWithLevelFile(m_strLevelFile));
}

void CompletePlayingLayer::NextSceneCallBack(engine::Ref*) {
    if (m_bLeaving) return;
    m_bLeaving = true;
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    GlobalStatic* gs = GlobalStatic::instance();
    // Below level 259 this differs from a replay by the SetLevelCurrentNum call alone, made before
    // the new scene is built; the level file handed on is the same. From 259 on it goes to the
    // level select.
    if (gs->GetCurrentLevel() < 259) {
        gs->SetLevelCurrentNum(1);
        SceneFlow::FadeTo(0.2f, GamePlayingLayer::sceneWithLevelFile(m_strLevelFile));
    } else {
        SceneFlow::FadeTo(0.2f, SelectLevelLayer::scene());
    }
}

// This does not leave the screen, so m_bLeaving is neither tested nor set and the other buttons go
// on working.
void CompletePlayingLayer::MenuOfGoogleCallFor(engine::Ref*) {
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    zm::host::GoogleLB();
    GlobalStatic::instance()->SetSiginFlag(0);
}

// The back key goes to the logo screen, not the level select, and shares the buttons' flag, so it
// does nothing once one of them has been chosen.
void CompletePlayingLayer::onKeyBackClicked() {
    if (m_bLeaving) return;
    m_bLeaving = true;
    SceneFlow::FadeTo(0.3f, EnterLogoLayer::scene());
}
