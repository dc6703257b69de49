/*
 * Builds the panel from the figures GlobalStatic holds at that moment, so the level's result has
 * to be stored there before create is called. init copies the score, level index and best score,
 * then places pictures and labels through two small helpers into one touch group. The percentage
 * takes its own path: init decides once whether it will come, and ShowBeyondNum later adds plate
 * and label straight to the layer.
 */
#include "game/classic/CompleteTimeShow.h"

#include <string>

#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TouchGroup.h"
#include "game/shell/GlobalStatic.h"

CompleteTimeShow* CompleteTimeShow::create() {
    auto* layer = engine::makeAutoreleased<CompleteTimeShow>();
    return layer->init() ? layer : nullptr;
}

bool CompleteTimeShow::init() {
    GlobalStatic* gs = GlobalStatic::instance();
    const auto vis = engine::Director::getInstance()->getVisibleSize();
    m_pWidgetLayer = engine::ui::TouchGroup::create();
    addChild(m_pWidgetLayer);
    m_nScore = gs->GetLevelScore();
    m_nLevel = gs->GetCurrentLevel();
    m_nBest = gs->GetLevelRecordScore();

    // Yields null when the picture cannot be made, so a caller that goes on to use the sprite has
    // to test it first.
    auto picture = [this](const std::string& name, float x, float y, float scale) {
        engine::Sprite* s = engine::ui::createPicture(name);
        if (s) {
            s->setPosition(x, y);
            s->setScale(scale);
            m_pWidgetLayer->addChild(s);
        }
        return s;
    };
    auto label = [this](const std::string& text, const std::string& font, float x, float y) {
        auto* l = engine::ui::LabelBMFont::create(text, font);
        l->setPosition(x, y);
        m_pWidgetLayer->addWidget(l);
        return l;
    };

    m_pLevelWord = picture("Win_Txt_Level.png", vis.width / 2 - 30.f, 750.f, 0.9f);
    m_pLevelNum = label(std::to_string(m_nLevel + 1), "Win_Font_ScoreNum.fnt", vis.width / 2 + 60.f, 750.f);

    if (gs->GetChance() == 2) {
        label(std::to_string(m_nScore), "Game_Font_ScoreNum.fnt", 240.f, 412.f);
        picture("Win_RecordFrame.png", 250.f, 360.f, 1.f);
        // The word is anchored at its left edge and the number at its right edge, so a longer
        // record grows inwards and stays in the frame.
        if (engine::Sprite* best = picture("Win_Txt_Best.png", 136.f, 360.f, 0.9f))
            best->setAnchorPoint({0.f, 0.5f});
        auto* record = label(std::to_string(m_nBest), "Win_Fnt_BestScore.fnt", 360.f, 360.f);
        record->setScale(0.9f);
        record->setAnchorPoint({1.f, 0.5f});
    }

    m_nBeyondDraw = static_cast<int>(engine::Random() % 3);
    // "Better than 0% players!" tells the player nothing (every early level's figure is 0),
    // and a plate with a gap where the figure will be reads as broken: the line shows only
    // with a figure, plate and figure together.
    if (m_nBeyondDraw == 0 && BeyondFigure(m_nLevel, GlobalStatic::instance()->GetCurrentGlodMedals()) > 0)
        scheduleOnce([this](float dt) { ShowBeyondNum(dt); }, 1.6f, "ShowBeyondNum");
    return true;
}

// Each division drops its remainder. With no gold medals, index 2 gives 300 / 200 = 1, then 1 / 2
// = 0, so no line; index 3 gives 400 / 200 = 2, then 1, the first figure shown.
int CompleteTimeShow::BeyondFigure(int levelIndex, int goldMedals) {
    return (((levelIndex + 1) * 100) / 200 + goldMedals / 200) / 2;
}

void CompleteTimeShow::ShowBeyondNum(float) {
    if (engine::Sprite* plate = engine::Sprite::create("ui-1.png")) {
        plate->setPosition(240.f, 640.f);
        addChild(plate, 1);
    }
    const int figure = BeyondFigure(m_nLevel, GlobalStatic::instance()->GetCurrentGlodMedals());
    m_pBeyondLabel = engine::ui::LabelBMFont::create(std::to_string(figure) + "%", "Win_Fnt_BeyondNum.fnt");
    m_pBeyondLabel->setPosition(310.f, 650.f);
    // Over its plate (z 1), not in the widget layer under it, or the figure never shows.
    addChild(m_pBeyondLabel, 2);
}
