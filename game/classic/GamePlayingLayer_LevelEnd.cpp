// The end of a classic level on the board: the clear and out-of-moves banners, Blast Time
// (the moves left turned into striped fruit by fairies, every special set off in turn),
// the end check that waits for the score bar, the revive offer and the continue after it,
// the three-moves warning, the result screen, and the pause button with its resume.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/StringFormat.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ControlGlyph.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Picture.h"
#include "game/classic/BoardConstants.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/CompletePlayingLayer.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/classic/PlayingNumShow.h"
#include "game/host/HostBridge.h"
#include "game/screens/PausePlayLayer.h"
#include "game/screens/ScreenTags.h"
#include "game/screens/TargetShowLayer.h"
#include "game/screens/WatchAdLayer.h"
#include "game/shell/BoardNodes.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"

using engine::Node;
using engine::Vec2;

namespace {

// Steps per displayed frame while the player skips the end of a level: Blast Time with
// many moves left (about 25 s) goes by in about a second.
constexpr int kSkipSpeed = 24;

// Laid over the board from the level's verdict to the result screen (or the revive offer):
// a tap anywhere but on a button fast-forwards. The game plays on exactly as it would;
// only the window's loop makes more steps per displayed frame.
class LevelEndSkip : public engine::Layer {
public:
    const char* typeName() const override { return "LevelEndSkip"; }
    // Says that the wait can be cut short, at the foot of the screen under the board: "Tap
    // to skip" for a finger or the mouse, the button and "to skip" for the keys or a pad.
    void onEnter() override {
        engine::Layer::onEnter();
        if (m_bWorded) return;
        m_bWorded = true;
        m_pWords = engine::LabelBMFont::create("Tap to skip", "Win_Fnt_BestScore.fnt",
                                               engine::TextHAlignment::Center);
        if (!m_pWords) return;
        m_pWords->setPosition(240.f, 40.f);
        m_pWords->setScale(0.6f);
        m_pWords->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::FadeTo::create(0.8f, 120), engine::FadeTo::create(0.8f, 255)})));
        addChild(m_pWords);
        // The button follows the hands, from frame to frame; a finger's prompt has none.
        FollowHands();
        schedule([this](float) { FollowHands(); }, "FollowHands");
    }
    void onTouchesBegan(const std::vector<engine::Touch*>&) override { Skip(); }
    // Enter, or a gamepad's A, skips as a tap does.
    bool onKeyNav(engine::NavKey key) override {
        if (key == engine::NavKey::Press) Skip();
        return true;
    }

private:
    static void Skip() { engine::Director::getInstance()->setStepsPerFrame(kSkipSpeed); }
    // The button and the words side by side, centred under the board.
    void FollowHands() {
        const engine::Controls hands = engine::Director::getInstance()->getControls();
        if (!m_pWords || hands == m_eHands) return;
        m_eHands = hands;
        if (m_pButton) m_pButton->removeFromParent();
        m_pButton = engine::ui::createControlGlyph(hands, engine::ui::ControlAction::Press, 30.f);
        m_pWords->setString(m_pButton ? "to skip" : "Tap to skip");
        const float words = m_pWords->getContentSize().width * m_pWords->getScaleX();
        const float glyph = m_pButton ? m_pButton->getContentSize().width : 0.f;
        const float gap = m_pButton ? 10.f : 0.f;
        const float left = 240.f - (glyph + gap + words) / 2;
        m_pWords->setPosition(left + glyph + gap + words / 2, 40.f);
        if (!m_pButton) return;
        m_pButton->setPosition(left + glyph / 2, 40.f);
        addChild(m_pButton);
    }
    bool m_bWorded = false;
    engine::LabelBMFont* m_pWords = nullptr;
    engine::Node* m_pButton = nullptr;
    engine::Controls m_eHands = engine::Controls::Touch;
};

// A banner drops from above the top edge to just under the middle, bounces up a little,
// stays, and leaves upwards.
void DropBanner(GamePlayingLayer* board, const std::string& frame, float t1, float pause, float t2) {
    engine::Sprite* banner = engine::ui::createPicture(frame);
    if (!banner) return;
    banner->setPosition(240.f, 900.f);
    // The level's verdict takes the place of a praise word still showing.
    board->removeChildByTag(ClassicTag::kPraise);
    board->addChild(banner, 3);
    auto* drop =
        engine::EaseInOut::create(engine::Sequence::create({engine::MoveTo::create(t1, {240.f, 390.f}),
                                                            engine::MoveTo::create(0.3f, {240.f, 410.f})}),
                                  0.5f);
    banner->runAction(engine::Sequence::create(
        {drop, engine::DelayTime::create(pause), engine::MoveTo::create(t2, {240.f, 910.f}),
         engine::CallFuncN::create([board](Node* n) { board->RemoveItself(n); })}));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// A won level

void GamePlayingLayer::LevelCompleteShow(float) {
    // Two lines per won level, so a headless run says how each level ended: this one at the
    // verdict, before Blast Time turns the moves left into points, and the "won" line with
    // the score and stars the level keeps when the result screen opens.
    engine::logInfo("level %d cleared: score %d before the bonus, %d star(s), %d move(s) left", m_nLevel + 1,
                    m_nScore, m_nStarLevel, m_nMoves);
    SoundManager::instance()->PlaySoundEffect("Music/TargetComplete.mp3");
    DropBanner(this, "Game_LevelClear.png", 0.3f, 1.5f, 0.3f);
    OfferLevelEndSkip(true);
    scheduleOnce(
        [this](float) {
            // A win on the last move has no bonus: the end check waits for the bar.
            if (m_nMoves < 1)
                schedule([this](float dt) { LevelShowOver(dt); }, classic::kLevelShowNoBonus,
                         "LevelShowOver");
            else
                BlastTimeStart(0.f);
        },
        classic::kLevelClearShow, "LevelCompleteShowNext");
}

void GamePlayingLayer::BlastTimeStart(float) {
    SoundManager::instance()->PlaySoundEffect("Music/BlastTime.mp3");
    if (m_nMoves < 4) {
        scheduleOnce([this](float dt) { BlastTimeBow(dt); }, classic::kBonusShortDelay, "BlastTimeBow");
        return;
    }
    SoundManager::instance()->PlaySoundEffect("Music/WowAwesome.mp3");
    // The bonus refills faster than play does.
    schedule([this](float dt) { Check_Blank_Data(dt); }, classic::kBonusGravityInterval, "Check_Blank_Data");
    DropBanner(this, "Game_BlastTime.png", 0.3f, 1.5f, 0.2f);
    BlastTimeShin(0.f);
    schedule([this](float dt) { BlastTimeShin(dt); }, 0.6f, "BlastTimeShin");
    scheduleOnce([this](float dt) { BlastTimeBow(dt); }, classic::kBonusStartDelay, "BlastTimeBow");
}

void GamePlayingLayer::BlastTimeShin(float) {
    SoundManager::instance()->PlaySoundEffect("Music/Fireworks.mp3");
    const int a = static_cast<int>(engine::Random() % 5);
    const int b = static_cast<int>(engine::Random() % 5);
    const int c = static_cast<int>(engine::Random() % 3);
    const Vec2 at{50.f * static_cast<float>(a) + 100.f, 100.f * static_cast<float>(b) + 250.f};
    static const char* const kParticles[3] = {"Fireworks.plist", "Fireworks_Blue.plist",
                                              "Fireworks_Green.plist"};
    static const char* const kPictures[3] = {"BlastTime_Strawberry.png", "BlastTime_Lemon.png",
                                             "BlastTime_Apple.png"};
    if (Node* fireworks = shell::AddParticle(this, kParticles[c], at, 2)) fireworks->setScale(1.4f);
    if (engine::Sprite* fruit = engine::Sprite::create(kPictures[c])) {
        fruit->setPosition(at);
        fruit->setScale(0.4f);
        addChild(fruit, 2);
        fruit->runAction(
            engine::Sequence::create({engine::Spawn::create({engine::ScaleTo::create(3.f, 0.8f),
                                                             engine::RotateBy::create(3.f, 360.f)}),
                                      engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
    }
}

void GamePlayingLayer::BlastTimeBow(float) {
    BlastTimeCheck(0.f);
    schedule([this](float dt) { BlastTimeCheck(dt); }, classic::kBonusCheckInterval, "BlastTimeCheck");
}

void GamePlayingLayer::BlastTimeCheck(float) {
    unschedule("BlastTimeShin");
    if (BlastTimeCheckBow() > 0) return;

    if (m_nMoves > 0) {
        const int n = classic::BonusFairies(m_nMoves);
        m_nMoves -= n;
        UpdateLimitMove(-n);
        for (int j = 0; j < n; ++j) {
            const int cell = GetFlyDotNum();
            // No plain fruit left: the move is spent all the same.
            if (cell < 0 || cell >= kCells) continue;
            Node* fruit = getChildByTag(cell);
            if (!fruit) continue;
            engine::Sprite* fairy = engine::ui::createPicture("Game_Fairy.png");
            if (!fairy) continue;
            const int base = classic::BonusFairyBase(j, [] { return engine::Random(); });
            fairy->setScale(1.2f);
            fairy->setPosition(classic::kFairyFromX, classic::kFairyFromY);
            addChild(fairy, 3, base + cell);
            const Vec2 to = fruit->getPosition();
            fairy->runAction(engine::Sequence::create(
                {engine::MoveTo::create(classic::FairyFlightTime(to.x, to.y), to),
                 engine::CallFuncN::create([this](Node* f) { HightLightFlyDot(f); })}));
        }
        return;
    }

    unschedule("BlastTimeCheck");
    schedule([this](float dt) { LevelShowOver(dt); }, classic::kLevelShowInterval, "LevelShowOver");
}

int GamePlayingLayer::BlastTimeCheckBow() {
    int fired = 0;
    // A rainbow or a thunder fruit first, one per step.
    const int first = classic::FirstBonusSpecial(m_cell, [this](int c) {
        Node* s = SpriteInCell(c);
        return s && s->getChildByTag(ClassicTag::kThunder);
    });
    if (first >= 0) {
        if (m_cell[first].kind == 7) {
            const int kind = static_cast<int>(engine::Random() % 4) + 1;
            CutAllSameType(first, kind, -1);
        } else {
            FruitCutedBow(SpriteInCell(first));
        }
        fired = 1;
    }
    if (fired == 0) {
        // Every striped fruit at once. A blast may cut a fruit of this list before its
        // turn, so the list holds them and the cut skips what has left the board.
        std::vector<engine::RefPtr<Node>> striped;
        for (int c = 0; c < kCells; ++c) {
            Node* s = getChildByTag(c);
            if (s &&
                (s->getChildByTag(ClassicTag::kStripeAcross) || s->getChildByTag(ClassicTag::kStripeDown)))
                striped.emplace_back(s);
        }
        for (auto& s : striped) FruitCutedBow(s.get());
        fired = static_cast<int>(striped.size());
    }
    initComibCut();
    return fired;
}

void GamePlayingLayer::LevelShowOver(float) {
    bool ready = m_nStarLevel == 3 || !m_pProgress;
    if (!ready) {
        const float head = m_pProgress->getPositionX();
        const int target =
            static_cast<int>((m_ptStar[2].x - 384.f) + static_cast<float>(m_nScore) * m_fScoreScale);
        ready = head > m_ptStar[2].x || head >= static_cast<float>(target);
    }
    if (!ready) return;
    unschedule("LevelShowOver");
    engine::logInfo("level %d won: score %d, %d star(s)", m_nLevel + 1, m_nScore, m_nStarLevel);
    GlobalStatic::instance()->SetPlayChance(3);
    GlobalStatic::instance()->SetStarOfLevel(m_nStarLevel);
    TransToGameOver(0.f);
}

void GamePlayingLayer::TransToGameOver(float) {
    engine::Scene* scene = dynamic_cast<engine::Scene*>(getParent());
    if (!scene) scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    // One result screen per level, whatever path asked for it.
    for (Node* child : scene->getChildren())
        if (dynamic_cast<CompletePlayingLayer*>(child)) return;
    // A win's score, stars and unlock reach the disk in one commit: a game killed between
    // two would keep a best score with no stars and the next level still locked.
    GlobalStatic* gs = GlobalStatic::instance();
    const bool won = gs->GetChance() == 2;
    gs->SetLevelScore(m_nScore, !won);
    OfferLevelEndSkip(false);
    // The pause button sits outside the result screen's buttons and stays reachable: a
    // pause under the result screen would freeze a board nobody plays.
    if (auto* menu = dynamic_cast<engine::Menu*>(m_pPauseMenu)) menu->setEnabled(false);
    CompletePlayingLayer* result = CompletePlayingLayer::create(m_strLevelFile, ResultTraits());
    if (won) gs->CommitProgress();
    if (result) result->SlideOver(scene);
}

CompletePlayingLayer::LevelTraits GamePlayingLayer::ResultTraits() const {
    // The level as it was laid out, whatever play has broken since.
    CompletePlayingLayer::LevelTraits level;
    level.ice = level.wood = false;
    for (size_t r = 0; r + 5 <= m_vecLineData.size(); r += 5) {
        const int code = m_vecLineData[r + 3];
        const int cube = m_vecLineData[r + 4];
        level.wood = level.wood || code < 0;
        level.ice = level.ice || cube == 1 || cube == 3 || cube == 5 || cube == 6;
    }
    level.bombs = m_levelData.nBombRate >= 1;
    return level;
}

void GamePlayingLayer::OfferLevelEndSkip(bool on) {
    if (!on) {
        removeChildByTag(ClassicTag::kLevelEndSkip);
        engine::Director::getInstance()->setStepsPerFrame(1);
        return;
    }
    if (getChildByTag(ClassicTag::kLevelEndSkip)) return;
    // The level is decided: the keys' cursor has nothing left to point at.
    if (m_pKeyCursor) m_pKeyCursor->setVisible(false);
    auto* skip = engine::makeAutoreleased<LevelEndSkip>();
    skip->setTouchEnabled(true);
    skip->setKeypadEnabled(true);
    addChild(skip, 3, ClassicTag::kLevelEndSkip);
}

// ---------------------------------------------------------------------------------------
// A lost level and the revive

void GamePlayingLayer::LevelFaileShow(float) {
    engine::logInfo("level %d lost: out of moves, score %d", m_nLevel + 1, m_nScore);
    DropBanner(this, "Game_OutOfMove.png", 0.2f, 1.f, 0.3f);
    OfferLevelEndSkip(true);
    if (m_bCanRevive) GlobalStatic::instance()->SetRelifeFlag(zm::host::GetVideoADStatus() == 1);
    scheduleOnce([this](float dt) { MovesZeroToOver(dt); }, 2.5f, "MovesZeroToOver");
}

void GamePlayingLayer::MovesZeroToOver(float) {
    GlobalStatic* gs = GlobalStatic::instance();
    if (gs->GetFailType() == 0 && m_bCanRevive)
        engine::logInfo("level %d lost: a bomb went off, score %d", m_nLevel + 1, m_nScore);
    m_bCanRevive = gs->GetRelifeFlag() ? 1 : 0;
    setTouchEnabled(false);
    unschedule("Check_Fruit_Cut");
    if (!m_bCanRevive) {
        gs->SetPlayChance(0);
        gs->SetStarOfLevel(0);
        TransToGameOver(0.f);
        return;
    }
    WatchAdLayer* offer = WatchAdLayer::create();
    if (!offer) {
        // Without the popup there is nothing to revive with: the level is lost.
        gs->SetRelifeFlag(false);
        MovesZeroToOver(0.f);
        return;
    }
    OfferLevelEndSkip(false);
    offer->setPosition(0.f, 800.f);
    addChild(offer, 4, ScreenTag::kPopup);
    offer->runAction(engine::MoveTo::create(0.5f, {0.f, 0.f}));
    // The offer is a decision of its own: no pause over it.
    if (auto* menu = dynamic_cast<engine::Menu*>(m_pPauseMenu)) menu->setEnabled(false);
    gs->SetRelifeFlag(false);
    m_bCanRevive = 0;
}

void GamePlayingLayer::ContinueGameStart() {
    ShowPraise("Game_Cool.png", "Music/Cool.mp3", Vec2{240.f, 580.f}, 2.f, 0.8f);
    if (GlobalStatic::instance()->GetFailType() == 1) {
        UpdateLimitMove(5);
        m_nMoves = 5;
    } else {
        // A bomb went off: the bombs about to go get five moves again.
        for (int c = 0; c < kCells; ++c) {
            if (m_nBombCount[c] >= 1 && m_nBombCount[c] <= 4) {
                m_nBombCount[c] = 5;
                SetBombFruit(c, 5);
            }
        }
    }
    setTouchEnabled(true);
    schedule([this](float dt) { Check_Fruit_Cut(dt); }, classic::kHitTestInterval, "Check_Fruit_Cut");
    schedule([this](float dt) { Check_Blank_Data(dt); }, classic::kReviveGravityInterval, "Check_Blank_Data");
    if (auto* menu = dynamic_cast<engine::Menu*>(m_pPauseMenu)) menu->setEnabled(true);
    m_bGameOver = 0;
}

// ---------------------------------------------------------------------------------------
// The three-moves warning

void GamePlayingLayer::ShowWarningToOver(float) {
    if (m_bLevelDone == 1 || getChildByTag(ClassicTag::kMovesWarning)) return;
    engine::Sprite* banner = engine::ui::createPicture("ThreeMoveLeft.png");
    if (!banner) return;
    SoundManager::instance()->PlaySoundEffect("Music/MoveLeft.mp3");
    engine::logInfo("level %d: three moves left", m_nLevel + 1);
    const float w = banner->getContentSize().width;
    banner->setPosition(490.f + w / 2, 520.f);
    addChild(banner, 2, ClassicTag::kMovesWarning);
    banner->runAction(engine::Sequence::create(
        {engine::MoveTo::create(0.3f, {490.f - w / 2, 520.f}), engine::DelayTime::create(2.f),
         engine::MoveTo::create(0.3f, {500.f + w / 2, 520.f}),
         engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
}

// ---------------------------------------------------------------------------------------
// The pause

bool GamePlayingLayer::PauseButtonActs() {
    // The pause popup, the revive offer and the result screen disable the button.
    auto* menu = dynamic_cast<engine::Menu*>(m_pPauseMenu);
    if (!menu || !menu->isEnabled() || !menu->isVisible()) return false;
    // A popup that waits for a choice keeps the board to itself: a pause over it would
    // stack two popups.
    for (Node* child : getChildren())
        if (child->getTag() == ScreenTag::kPopup && child->isVisible() &&
            !dynamic_cast<TargetShowLayer*>(child))
            return false;
    return true;
}

void GamePlayingLayer::PauseGameCallback(Node*) {
    if (!PauseButtonActs()) return;
    PlayPause(nullptr);
}

void GamePlayingLayer::onKeyMenuClicked() {
    PauseGameCallback(nullptr);
}

void GamePlayingLayer::onPauseWanted() {
    // The pause button's own pause: nothing over the pause itself or another popup.
    PauseGameCallback(nullptr);
}

void GamePlayingLayer::onKeyBackClicked() {
    // Under any popup the back key is that popup's (the targets skip, the gift closes).
    for (Node* child : getChildren())
        if (child->getTag() == ScreenTag::kPopup) return;
    PauseGameCallback(nullptr);
}

namespace {

// A popup's own timers and actions and those of everything in it (its icons fly with
// actions of their own).
void PauseTree(Node* node, bool paused) {
    if (paused)
        node->pause();
    else
        node->resume();
    for (Node* child : node->getChildren()) PauseTree(child, paused);
}

}  // namespace

void GamePlayingLayer::PlayPause(engine::Ref*) {
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    if (auto* menu = dynamic_cast<engine::Menu*>(m_pPauseMenu)) menu->setEnabled(false);
    // A pause stops a skip; after it a tap skips again.
    engine::Director::getInstance()->setStepsPerFrame(1);
    // What the pause found, so the resume puts a decided level back as decided.
    m_bGameOverAtPause = m_bGameOver;
    setTouchEnabled(false);
    pause();
    // A popup still on the board (the targets on their way, the gift) waits out of sight
    // with the board: it would otherwise fly on under the pause and start play there.
    for (Node* child : getChildren()) {
        if (child->getTag() != ScreenTag::kPopup || !child->isVisible()) continue;
        PauseTree(child, true);
        child->setVisible(false);
        m_vecPausedPopups.emplace_back(child);
    }
    PausePlayLayer* popup = PausePlayLayer::create();
    if (!popup) {
        ContinuePlayGame();
        return;
    }
    popup->setPosition(0.f, 700.f);
    addChild(popup, 5, ScreenTag::kPopup);
    popup->runAction(engine::MoveTo::create(0.3f, {0.f, 100.f}));
}

void GamePlayingLayer::ContinuePlayGame() {
    resume();
    for (auto& popup : m_vecPausedPopups) {
        if (popup->getParent() != this) continue;
        popup->setVisible(true);
        PauseTree(popup.get(), false);
    }
    m_vecPausedPopups.clear();
    // A level decided before the pause (its banner, the bonus, the wait for the bar) stays
    // decided and untouchable; only a level in play gets the finger back.
    m_bGameOver = m_bGameOverAtPause;
    if (m_bGameOver == 0 && m_bLevelDone == 0) setTouchEnabled(true);
    if (auto* menu = dynamic_cast<engine::Menu*>(m_pPauseMenu)) menu->setEnabled(true);
}

// ---------------------------------------------------------------------------------------
// Tutorials

void GamePlayingLayer::TeachTipShow(int step) {
    if (m_pTeachTip) {
        m_pTeachTip->removeFromParentAndCleanup(true);
        m_pTeachTip = nullptr;
    }
    if (engine::Sprite* picture =
            engine::Sprite::create(engine::format("Tutorial_Black_%d_%d.png", m_nLevel + 1, step))) {
        picture->setPosition(240.f, 400.f);
        picture->setOpacity(0);
        addChild(picture, 3);
        picture->runAction(engine::FadeTo::create(0.3f, 255));
        m_pTeachTip = picture;
    }

    const std::vector<int>& list = step == 1 ? m_vecTips : step == 2 ? m_vecTips2 : m_vecTips3;
    const bool finger = !list.empty() && !(step > 1 && list[0] < 0);
    if (finger) {
        std::vector<Vec2> path;
        for (int c : list)
            if (c >= 0 && c < kCells) path.push_back(m_cell[c].centre());
        engine::Sprite* hand = path.empty() ? nullptr : engine::Sprite::create("PD_Tutorial_Finger.png");
        if (hand) {
            // A new step's finger replaces one still tracing the last step.
            if (m_pTeachFinger) m_pTeachFinger->removeFromParentAndCleanup(true);
            hand->setAnchorPoint({0.3f, 0.9f});
            hand->setScale(0.f);
            hand->setPosition(path[0]);
            addChild(hand, 3);
            m_pTeachFinger = hand;
            const float trace = 0.4f * static_cast<float>(list.size());
            hand->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::ScaleTo::create(0.01f, 1.f), engine::CardinalSplineTo::create(trace, path, 0.3f),
                 engine::ScaleTo::create(0.01f, 0.f), engine::DelayTime::create(1.6f)})));
        }
    }
    --m_nTipsLeft;
}
