// The pause of the slice board: the keys that open and close it, freezing the board under
// it, and leaving the level from it.
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/screens/EnterLogoLayer.h"
#include "game/shell/BoardNodes.h"
#include "game/shell/SceneFlow.h"
#include "game/slice/GlobalData.h"
#include "game/slice/PlayingGameScene.h"
#include "game/slice/SlicePauseLayer.h"

namespace {

constexpr float kLeaveFade = 0.3f;
// Above the board in its scene.
constexpr int kPauseZ = 10;

}  // namespace

void PlayingGameScene::onKeyMenuClicked() {
    if (m_pPause)
        ClosePause();
    else
        OpenPause();
}

void PlayingGameScene::onKeyEscapeClicked() {
    onKeyMenuClicked();
}

std::string PlayingGameScene::LeavingCost() const {
    // A lost level takes one of the run's chances; with none left the run is over.
    const int after = GlobalData::instance()->GetChance() - 1;
    if (after <= 0) return "the run starts again at level 1";
    return after == 1 ? "1 chance left" : std::to_string(after) + " chances left";
}

bool PlayingGameScene::OpenPause() {
    if (m_pPause || m_bLevelOver || !getParent()) return false;
    // A finger on the glass is taken away: its stroke ends as it would if the window lost
    // focus (it may spend a move, and even end the level).
    engine::Director::getInstance()->getTouchDispatcher()->cancelAll();
    m_bKeyBladeDown = 0;  // the keys' blade went with it: a new press puts it down again
    if (m_bLevelOver) return false;
    m_bTouchWasOn = isTouchEnabled() ? 1 : 0;
    setTouchEnabled(false);
    shell::PauseTree(this, true);
    m_pPause = SlicePauseLayer::create(
        LeavingCost(), [this] { ClosePause(); }, [this] { LeaveFromPause(); });
    getParent()->addChild(m_pPause, kPauseZ);
    return true;
}

void PlayingGameScene::ClosePause() {
    if (!m_pPause) return;
    // Possibly called from the pause's own touch handler: kept alive until the frame ends.
    m_pPause->retain();
    m_pPause->autorelease();
    m_pPause->removeFromParent();
    m_pPause = nullptr;
    shell::PauseTree(this, false);
    if (m_bTouchWasOn) setTouchEnabled(true);
}

void PlayingGameScene::LeaveFromPause() {
    if (!m_pPause || m_bLevelOver) return;
    m_bLevelOver = 1;
    m_bLevelFinished = 1;
    m_bLeaving = 1;
    unscheduleAllCallbacks();
    engine::Director::getInstance()->setTimeScale(1.0f);
    GlobalData* gd = GlobalData::instance();
    gd->SetPlayChance(0);
    // As the result screen's Home after a loss: a run with no chance left starts again.
    if (gd->GetChance() == 0) gd->ReStartTheMode();
    SceneFlow::FadeTo(kLeaveFade, EnterLogoLayer::scene());
}
