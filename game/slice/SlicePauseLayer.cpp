/*
 * Shows a panel with two views, the pause itself and the question before leaving, and turns
 * touches into one of four button presses. ShowPanel draws a view from scratch and sets m_bAsking;
 * the button methods check that flag, so a button answers only in its own view. A touch goes from
 * the handler set in onEnter through Press to the matching method, and a direct call to that
 * method meets the same checks. Resume and Leave end the pause: m_bDone lets one of the two
 * callbacks run, once, and blocks later presses.
 */
#include "game/slice/SlicePauseLayer.h"

#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/ui/PanelParts.h"
#include "game/shell/SoundManager.h"

namespace {

constexpr const char* kFont = "Win_Fnt_BestScore.fnt";
constexpr engine::Rect kPanel{50.f, 260.f, 380.f, 320.f};
constexpr float kBorder = 8.f;

// Draws the button and nothing more. Press tests touches against the same rectangles, so a button
// is moved by changing its constant in the class.
void Button(engine::Node* parent, engine::Rect r, engine::Color4B c, const char* word) {
    engine::ui::addBox(parent, r, c, 2);
    engine::ui::addWords(parent, word, kFont, engine::ui::centreOf(r), 1.f);
}

constexpr engine::Color4B kGo{70, 170, 80, 255};
constexpr engine::Color4B kStop{220, 90, 110, 255};

}  // namespace

SlicePauseLayer* SlicePauseLayer::create(std::string cost, std::function<void()> resume,
                                         std::function<void()> leave) {
    auto* layer =
        engine::makeAutoreleased<SlicePauseLayer>(std::move(cost), std::move(resume), std::move(leave));
    layer->ShowPanel(false);
    return layer;
}

void SlicePauseLayer::ShowPanel(bool asking) {
    m_bAsking = asking;
    // The old view goes as one node with its boxes and words, and m_pPanel takes the new node
    // straight after, so it does not keep pointing at the removed one.
    if (m_pPanel) m_pPanel->removeFromParentAndCleanup(true);
    m_pPanel = engine::Node::create();
    addChild(m_pPanel);
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    engine::ui::addBox(m_pPanel, {0.f, 0.f, size.width, size.height}, {0, 0, 0, 170}, 0);
    engine::ui::addBox(m_pPanel, kPanel, {46, 120, 200, 255}, 1);
    // Inset by 8 on each side, which makes it 364 by 304, so the box beneath shows as a border.
    engine::ui::addBox(m_pPanel,
                       {kPanel.origin.x + kBorder, kPanel.origin.y + kBorder, kPanel.size.width - 2 * kBorder,
                        kPanel.size.height - 2 * kBorder},
                       {255, 248, 232, 255}, 1);
    const float top = kPanel.getMaxY();
    if (!asking) {
        engine::ui::addWords(m_pPanel, "Paused", kFont, {kPanel.getMidX(), top - 50.f}, 1.f);
        Button(m_pPanel, kResume, kGo, "Resume");
        Button(m_pPanel, kHome, kStop, "Home");
        // The line stands at y 330 - 30 = 300, between Home and the panel's lower edge at 260.
        engine::ui::addWords(m_pPanel, "Home counts as a lost level", kFont,
                             {kPanel.getMidX(), kHome.getMinY() - 30.f}, 0.5f);
        return;
    }
    engine::ui::addWords(m_pPanel, "Leave this level?", kFont, {kPanel.getMidX(), top - 50.f}, 0.9f);
    engine::ui::addWords(m_pPanel, "It counts as a lost level:", kFont, {kPanel.getMidX(), top - 115.f},
                         0.55f);
    engine::ui::addWords(m_pPanel, m_strCost, kFont, {kPanel.getMidX(), top - 150.f}, 0.55f);
    Button(m_pPanel, kLeave, kStop, "Leave");
    Button(m_pPanel, kStay, kGo, "Stay");
}

void SlicePauseLayer::onEnter() {
    engine::Layer::onEnter();
    // Every touch is the pause's while it shows; Layer::onExit drops the handler.
    auto handler = std::make_shared<engine::TargetedTouchHandler>();
    handler->owner = this;
    handler->swallows = true;
    handler->began = [this](engine::Touch* t) {
        m_ptDown = t->getLocation();
        return true;
    };
    handler->moved = [](engine::Touch*) {};
    // A button counts when the finger goes down and comes up on it.
    handler->ended = [this](engine::Touch* t) {
        // The start point is copied and cleared before Press, since Press can run resume or leave;
        // nothing of the layer is read after it.
        const engine::Vec2 down = m_ptDown;
        m_ptDown = {-1.f, -1.f};
        const engine::Vec2 up = t->getLocation();
        for (const engine::Rect& r : {kResume, kHome, kLeave, kStay})
            if (r.containsPoint(down) && !r.containsPoint(up)) return;
        Press(up);
    };
    handler->cancelled = [this](engine::Touch*) { m_ptDown = {-1.f, -1.f}; };
    engine::Director::getInstance()->getTouchDispatcher()->addTargeted(handler);
}

void SlicePauseLayer::Press(const engine::Vec2& at) {
    // The view has to be settled before the rectangles are tested, because those of the two views
    // overlap: (200, 350) lies in both kHome and kLeave.
    if (m_bAsking) {
        if (kLeave.containsPoint(at))
            PressLeave();
        else if (kStay.containsPoint(at))
            PressStay();
        return;
    }
    if (kResume.containsPoint(at))
        PressResume();
    else if (kHome.containsPoint(at))
        PressHome();
}

void SlicePauseLayer::PressResume() {
    if (m_bDone || m_bAsking) return;
    // Set before the callback, so a press made while it runs is turned away.
    m_bDone = true;
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    // Calling an empty std::function throws, so this test is what allows a pause without a
    // callback.
    if (m_resume) m_resume();
}

// Nothing is decided yet, so m_bDone stays false and PressStay can bring the first view back,
// however often.
void SlicePauseLayer::PressHome() {
    if (m_bDone || m_bAsking) return;
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    ShowPanel(true);
}

void SlicePauseLayer::PressStay() {
    if (m_bDone || !m_bAsking) return;
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    ShowPanel(false);
}

// Works only after PressHome has put up the question; from the first view it returns without sound
// or callback.
void SlicePauseLayer::PressLeave() {
    if (m_bDone || !m_bAsking) return;
    m_bDone = true;
    SoundManager::instance()->PlaySoundEffect("Music/buttonSub.mp3");
    if (m_leave) m_leave();
}
