/*
 * Lays out the numbers of the result screen once, in init(), from what GlobalData holds at that
 * moment. The chances choose the layout: full chances show the level number, fewer show the
 * chances left and the cause of the loss, and none adds the lines about the new run and may bring
 * the record badge. Afterwards ShowGameChance() is the way the owning screen corrects the panel
 * when a chance is granted.
 */
#include "game/slice/CompleteNumShow.h"

#include <string>

#include "engine/director/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TouchGroup.h"
#include "game/shell/BoardNodes.h"
#include "game/shell/SoundManager.h"
#include "game/slice/GlobalData.h"
#include "game/slice/SliceLoss.h"

namespace {

// The widest a line may be and stay inside the result board's frame.
constexpr float kLineRoom = 340.f;

// One line of text, centred at `at`, made smaller when it would not fit the board.
engine::Node* Line(engine::Node* parent, const std::string& text, engine::Vec2 at, float scale) {
    auto* label = engine::LabelBMFont::create(text, "Win_Fnt_BestScore.fnt", engine::TextHAlignment::Center);
    if (!label) return nullptr;
    label->setPosition(at);
    const float width = label->getContentSize().width;
    if (width * scale > kLineRoom) scale = kLineRoom / width;
    label->setScale(scale);
    parent->addChild(label, 1);
    return label;
}

}  // namespace

CompleteNumShow* CompleteNumShow::create() {
    auto* layer = engine::makeAutoreleased<CompleteNumShow>();
    return layer->init() ? layer : nullptr;
}

bool CompleteNumShow::init() {
    const auto vis = engine::Director::getInstance()->getVisibleSize();
    const float W = vis.width;
    m_pWidgetLayer = engine::ui::TouchGroup::create();
    addChild(m_pWidgetLayer);
    GlobalData* gd = GlobalData::instance();
    // Still the level just played, since the step to the next one is stored only when the player
    // leaves the result screen.
    m_nLevelNum = gd->GetLevelOfCurrent();
    m_nBest = gd->GetPlayerRecord();
    const int chance = gd->GetChance();
    m_nTotal = gd->GetTotalScore();

    // On this branch m_pChanceLabel stays null, which is why ShowGameChance() tests it.
    if (chance == gd->GetMostTimeOfMode()) {
        auto* level = engine::ui::LabelBMFont::create(std::to_string(m_nLevelNum), "suceestime.fnt");
        level->setPosition(W / 2, 480.f);
        m_pWidgetLayer->addWidget(level);
    } else {
        m_pChanceLabel = engine::ui::LabelBMFont::create(std::to_string(chance), "losetime.fnt");
        m_pChanceLabel->setPosition(W / 2, 500.f);
        m_pWidgetLayer->addWidget(m_pChanceLabel);
    }

    // Kept apart because m_nBest is overwritten with the record score below, while the "Best:
    // level" line still needs the level.
    const int bestLevel = m_nBest;
    if (m_nTotal >= m_nBest && chance == 0) {
        // Raises the record before it is read back, so the test below compares the score with a
        // record that already includes it. A score of 12 against a record of 9 makes the record 12
        // and passes; against 20 the record stays 20 and no badge appears.
        gd->SetGameRecord();
        m_nBest = gd->GetRecordScore();
        // Only a score that rose celebrates: a run that won nothing (score 0 against a
        // record of 0) has no new best, whatever the comparison says.
        if (m_nTotal > 0 && m_nTotal >= m_nBest) {
            if ((m_pBadge = engine::ui::createPicture("NEWRECORD.png"))) {
                // Beside the chances number, clear of the subtitle above it.
                m_pBadge->setPosition(W / 2 + 120.f, 500.f);
                m_pBadge->setScale(0.8f);
                addChild(m_pBadge, 1);
            }
            scheduleOnce([this](float dt) { ShowFlowerFlow(dt); }, 0.5f, "ShowFlowerFlow");
        }
    }

    if (chance != gd->GetMostTimeOfMode()) {
        // LossLine() may give null for a cause, and then the screen simply has no such line.
        if (const char* why = zm::slice::LossLine(static_cast<zm::slice::LossCause>(gd->GetLossCause())))
            m_pCauseLine = Line(this, why, {W / 2, 445.f}, 0.7f);
    }
    if (chance == 0) {
        // The run is over: the next level played is level 1, and the player hears it here.
        m_pRunLine = engine::Node::create();
        // Both lines of a run that is over hang under this one node, so ShowGameChance() can take
        // them away together.
        addChild(m_pRunLine, 1);
        // Moves up to 410 to make room when the best level follows at 382, and stands at 400 when
        // it is alone.
        Line(m_pRunLine, "The run starts again at level 1", {W / 2, bestLevel > 0 ? 410.f : 400.f}, 0.5f);
        if (bestLevel > 0) Line(m_pRunLine, "Best: level " + std::to_string(bestLevel), {W / 2, 382.f}, 0.5f);
    } else if (m_nBest > 0) {
        // Reached with chances left, so m_nBest still holds the best level here: the record score
        // replaces it only when the chances are 0.
        auto* best = engine::ui::ImageView::create("wenzi_best.png");
        best->setScale(0.8f);
        best->setPosition(W / 2 - best->getContentSize().width * 0.25f, 390.f);
        m_pWidgetLayer->addWidget(best);
        auto* value = engine::ui::LabelBMFont::create(std::to_string(m_nBest), "level.fnt");
        value->setScale(0.8f);
        // The offset grows with the unscaled width of the number, so more digits move it further
        // right: 40 wide puts it 90 right of the middle.
        value->setPosition(W / 2 + value->getContentSize().width + 50.f, 390.f);
        m_pWidgetLayer->addWidget(value);
    }
    return true;
}

void CompleteNumShow::ShowGameChance(int n) {
    if (m_pChanceLabel) m_pChanceLabel->setText(std::to_string(n));
    // With n at 0 the run is still over and its lines stay. The pointer is cleared after the
    // removal so that a second call does not touch a node that is gone. The cause of the loss
    // stays in view either way.
    if (n > 0 && m_pRunLine) {
        m_pRunLine->removeFromParentAndCleanup(true);
        m_pRunLine = nullptr;
    }
}

void CompleteNumShow::ShowFlowerFlow(float) {
    SoundManager::instance()->PlaySoundEffect("Flower.mp3");
    const auto vis = engine::Director::getInstance()->getVisibleSize();
    // Starts three effects at the same point, the middle of the top edge, so that they fall as one
    // mixed burst.
    for (const char* file : {"Cele_G.plist", "Cele_Y.plist", "Cele_R.plist"})
        shell::AddParticle(this, file, {vis.width / 2, vis.height}, 3);
}
