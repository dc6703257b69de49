/*
 * Fills the result screen once, in init, from the run state GlobalData holds at that moment; later
 * changes there are not followed. The chance count alone decides whether the level number or the
 * chances label is built. The row with the best value comes last because the record step before it
 * may replace m_nBest. ShowGameChance and ShowFlowerFlow act on the finished layer.
 */
#include "game/slice/CompleteNumShow.h"

#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TouchGroup.h"
#include "game/shell/BoardNodes.h"
#include "game/shell/SoundManager.h"
#include "game/slice/GlobalData.h"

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
    m_nLevelNum = gd->GetLevelOfCurrent();
    m_nBest = gd->GetPlayerRecord();
    const int chance = gd->GetChance();
    m_nTotal = gd->GetTotalScore();

    // A win gives both chances back and a loss takes one, so a full count means won: after a loss
    // from 2 the count is 1 and the other branch runs.
    if (chance == gd->GetMostTimeOfMode()) {
        auto* level = engine::ui::LabelBMFont::create(std::to_string(m_nLevelNum), "suceestime.fnt");
        level->setPosition(W / 2, 480.f);
        m_pWidgetLayer->addWidget(level);
    } else {
        m_pChanceLabel = engine::ui::LabelBMFont::create(std::to_string(chance), "losetime.fnt");
        m_pChanceLabel->setPosition(W / 2, 500.f);
        m_pWidgetLayer->addWidget(m_pChanceLabel);
    }

    if (m_nTotal >= m_nBest && chance == 0) {
        gd->SetGameRecord();
        m_nBest = gd->GetRecordScore();
        // SetGameRecord leaves the record at or above this total, so the test passes only on
        // equality: a total of 30 against a record of 50 gets no badge, while a tie at 30 does.
        if (m_nTotal >= m_nBest) {
            if (engine::Sprite* badge = engine::ui::createPicture("NEWRECORD.png")) {
                badge->setPosition(W / 2 + 100.f, 530.f);
                addChild(badge, 1);
            }
        }
        scheduleOnce([this](float dt) { ShowFlowerFlow(dt); }, 0.5f, "ShowFlowerFlow");
    }

    if (m_nBest > 0) {
        auto* best = engine::ui::ImageView::create("wenzi_best.png");
        best->setScale(0.8f);
        best->setPosition(W / 2 - best->getContentSize().width * 0.25f, 390.f);
        m_pWidgetLayer->addWidget(best);
        auto* value = engine::ui::LabelBMFont::create(std::to_string(m_nBest), "level.fnt");
        value->setScale(0.8f);
        // The offset grows with the number's own width: a width of 40 gives W / 2 + 90.
        value->setPosition(W / 2 + value->getContentSize().width + 50.f, 390.f);
        m_pWidgetLayer->addWidget(value);
    }
    return true;
}

void CompleteNumShow::ShowGameChance(int n) {
    if (m_pChanceLabel) m_pChanceLabel->setText(std::to_string(n));
}

void CompleteNumShow::ShowFlowerFlow(float) {
    SoundManager::instance()->PlaySoundEffect("Flower.mp3");
    const auto vis = engine::Director::getInstance()->getVisibleSize();
    for (const char* file : {"Cele_G.plist", "Cele_Y.plist", "Cele_R.plist"})
        shell::AddParticle(this, file, {vis.width / 2, vis.height}, 3);
}
