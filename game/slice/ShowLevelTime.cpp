/*
 * Draws the slice board's readouts and keeps the bomb and green peach countdowns behind them. init
 * builds the labels once; later calls change their text, place and scale. A hidden countdown is a
 * label at scale 0, not a removed node, so its pointer stays usable after the count ends. Strokes
 * arrive through UpdateMoveTime and ticks through UpdateSmokeTime, which step their count first
 * and then pulse the label or hide it.
 */
#include "game/slice/ShowLevelTime.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/TouchGroup.h"
#include "game/slice/GlobalData.h"
#include "game/slice/SliceSpecials.h"

namespace {

// Where a countdown label waits while it shows nothing.
constexpr engine::Vec2 kAway{-50.f, -50.f};
constexpr float kSmokeScale = 0.6f;
constexpr float kLevelGap = 6.f;

std::string Num(int n) {
    return std::to_string(n);
}

// ScaleTo goes to an absolute scale, so a pulse that cuts off an earlier one halfway still ends at
// rest.
engine::ActionInterval* Pulse(float up, float rest) {
    return engine::Sequence::create({engine::ScaleTo::create(0.2f, up), engine::ScaleTo::create(0.2f, rest)});
}

// The actions stop first: a growth or pulse still running would bring the scale back above 0. The
// count behind the label is left alone.
void Hide(engine::Node* label) {
    label->stopAllActions();
    label->setScale(0.f);
}

}  // namespace

ShowLevelTime* ShowLevelTime::create() {
    auto* layer = engine::makeAutoreleased<ShowLevelTime>();
    return layer->init() ? layer : nullptr;
}

bool ShowLevelTime::init() {
    m_pWidgetLayer = engine::ui::TouchGroup::create();
    addChild(m_pWidgetLayer);
    GlobalData* gd = GlobalData::instance();
    m_nLevelNum = gd->GetLevelOfCurrent();
    // The first two levels teach the stroke; the number would only crowd them.
    if (m_nLevelNum > 2) {
        // On levels 1 and 2 this block is skipped and m_pLevelLabel stays null, so code using it
        // must check first.
        auto* lvNo = engine::ui::ImageView::create("Slice_LvNo.png");
        lvNo->setPosition(30.f, 670.f);
        m_pWidgetLayer->addWidget(lvNo);
        m_pLevelLabel = engine::ui::LabelBMFont::create(Num(m_nLevelNum), "lvFont.fnt");
        // The number starts a little right of "Lv.", however many digits it has: centred
        // 40 pixels on, two digits ran into the dot.
        m_pLevelLabel->setAnchorPoint({0.f, 0.5f});
        // With the anchor on the left edge, x is where the first digit begins: for a picture 40
        // wide, 30 + 20 + 6 = 56.
        m_pLevelLabel->setPosition(lvNo->getPositionX() + lvNo->getContentSize().width / 2 + kLevelGap,
                                   lvNo->getPositionY());
        m_pWidgetLayer->addWidget(m_pLevelLabel);
    }
    auto* moves = engine::ui::ImageView::create("moves.png");
    moves->setPosition(240.f, 620.f);
    m_pWidgetLayer->addWidget(moves);
    m_nLimitNum = gd->GetLimitNum();
    m_pMovesLabel = engine::ui::LabelBMFont::create(Num(m_nLimitNum), "moves number.fnt");
    m_pMovesLabel->setPosition(moves->getPositionX() + 70.f, moves->getPositionY() + 4.f);
    m_pWidgetLayer->addWidget(m_pMovesLabel);

    m_pBombLabel = engine::ui::LabelBMFont::create("0", "lvFont.fnt");
    m_pBombLabel->setScale(0.f);
    m_pWidgetLayer->addWidget(m_pBombLabel);
    m_pSmokeLabel = engine::ui::LabelBMFont::create("0", "level.fnt");
    m_pSmokeLabel->setScale(0.f);
    m_pSmokeLabel->setPosition(kAway);
    m_pWidgetLayer->addWidget(m_pSmokeLabel);
    return true;
}

void ShowLevelTime::SetMoveTime(int n, float x, float y) {
    m_nBombCount = n;
    m_pBombLabel->setText(Num(n));
    m_pBombLabel->setPosition(x + 20.f, y - 20.f);
    // This also ends a FollowBomb glide, which would otherwise pull the label away from the place
    // just set.
    m_pBombLabel->stopAllActions();
    m_pBombLabel->runAction(engine::ScaleTo::create(0.5f, 1.0f));
}

// The offset must match SetMoveTime's, or the label would shift against the bomb. A later
// SetMoveTime, UpdateMoveTime or HideBombCount stops the glide.
void ShowLevelTime::FollowBomb(float x, float y, float seconds) {
    // The countdown keeps its place beside the bomb as the bomb flies.
    m_pBombLabel->runAction(engine::MoveTo::create(seconds, engine::Vec2{x + 20.f, y - 20.f}));
}

void ShowLevelTime::HideBombCount() {
    Hide(m_pBombLabel);
}

void ShowLevelTime::UpdateMoveTime() {
    // A count that was never a real one is spent at once, without showing it.
    const bool real = m_nBombCount >= 0 && m_nBombCount <= zm::slice::kMostBombStrokes;
    // The old count is judged above because this line overwrites it.
    m_nBombCount = zm::slice::BombCountAfterStroke(m_nBombCount);
    if (!real) {
        Hide(m_pBombLabel);
        return;
    }
    m_pBombLabel->setText(Num(m_nBombCount));
    if (m_nBombCount == 0) {
        Hide(m_pBombLabel);
    } else {
        m_pBombLabel->stopAllActions();
        m_pBombLabel->runAction(Pulse(1.2f, 1.0f));
    }
}

// HideBombCount leaves the count as it was, so a hidden label does not mean 0 here.
int ShowLevelTime::GetLastMove() const {
    return m_nBombCount;
}

// Changes the label alone; m_nLimitNum keeps the number init read.
void ShowLevelTime::UpdateLimitMove(int n) {
    m_pMovesLabel->setText(Num(n));
    m_pMovesLabel->stopAllActions();
    m_pMovesLabel->runAction(Pulse(1.1f, 1.0f));
}

// Flag 0 hides the label but keeps the count: hidden at 2, GetSmokeTime still returns 2.
void ShowLevelTime::SetSmokeTime(int flag, float x, float y) {
    m_pSmokeLabel->stopAllActions();
    if (flag != 0) {
        m_nSmokeCount = 3;
        m_pSmokeLabel->setText("3");
        m_pSmokeLabel->setPosition(x, y - 5.f);
        m_pSmokeLabel->runAction(engine::ScaleTo::create(0.5f, kSmokeScale));
        return;
    }
    m_pSmokeLabel->setText(Num(m_nSmokeCount));
    m_pSmokeLabel->setScale(0.f);
    // Scale 0 alone would not keep it out of sight: a later tick that leaves the count above 0
    // pulses the label back to kSmokeScale.
    m_pSmokeLabel->setPosition(kAway);
}

void ShowLevelTime::UpdateSmokeTime() {
    if (m_nSmokeCount < 0) return;
    m_nSmokeCount = zm::slice::SmokeCountAfterTick(m_nSmokeCount);
    m_pSmokeLabel->setText(Num(m_nSmokeCount));
    m_pSmokeLabel->stopAllActions();
    if (m_nSmokeCount == 0) {
        m_pSmokeLabel->setPosition(kAway);
        m_pSmokeLabel->setScale(0.f);
    } else {
        m_pSmokeLabel->runAction(Pulse(0.7f, kSmokeScale));
    }
}

// Not a plain getter: at 0 it also clears the label, and repeating that changes nothing. The count
// is 0 before the first green peach too.
int ShowLevelTime::GetSmokeTime() {
    if (m_nSmokeCount == 0) {
        m_pSmokeLabel->setText("0");
        m_pSmokeLabel->stopAllActions();
        m_pSmokeLabel->setPosition(kAway);
        m_pSmokeLabel->setScale(0.f);
    }
    return m_nSmokeCount;
}
