/*
 * Puts a modal yes/no question on the running scene and turns one touch or key press into an
 * answer. showOnRunningScene creates the layer, has build draw it and adds it to the scene;
 * onEnter then claims the touches, while onKeyNav moves a focus ring for the digital controls.
 * Both routes end in confirm or dismiss, and confirm itself goes through dismiss, so the layer has
 * left the scene before the callback runs.
 */
#include "game/host/QuitConfirmation.h"

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/PanelParts.h"

namespace zm::host {
namespace {

constexpr const char* kFont = "Win_Fnt_BestScore.fnt";
// Spans x 40 to 440 and y 280 to 520. kYes and kNo (y 310 to 380) are placed independently of it,
// so moving the panel means moving them too.
constexpr engine::Rect kPanel{40.f, 280.f, 400.f, 240.f};
constexpr float kBorder = 8.f;

}  // namespace

QuitConfirmation* QuitConfirmation::showOnRunningScene(std::function<void()> yes) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    auto* q = engine::makeAutoreleased<QuitConfirmation>(std::move(yes));
    q->build();
    scene->addChild(q, kZOrder, kTag);
    return q;
}

QuitConfirmation* QuitConfirmation::onRunningScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<QuitConfirmation*>(scene->getChildByTag(kTag)) : nullptr;
}

void QuitConfirmation::build() {
    engine::Size size = engine::Director::getInstance()->getVisibleSize();
    engine::ui::addBox(this, {0.f, 0.f, size.width, size.height}, {0, 0, 0, 170}, 0);
    engine::ui::addBox(this, kPanel, {46, 120, 200, 255}, 1);
    engine::ui::addBox(this,
                       {kPanel.origin.x + kBorder, kPanel.origin.y + kBorder, kPanel.size.width - 2 * kBorder,
                        kPanel.size.height - 2 * kBorder},
                       {255, 248, 232, 255}, 2);
    m_yesBox = engine::ui::addBox(this, kYes, {70, 170, 80, 255}, 2);
    m_noBox = engine::ui::addBox(this, kNo, {220, 90, 110, 255}, 2);
    engine::ui::addWords(this, kQuestion, kFont, {kPanel.getMidX(), kPanel.getMaxY() - 70.f}, 0.9f);
    engine::ui::addWords(this, "Yes", kFont, engine::ui::centreOf(kYes), 1.f);
    engine::ui::addWords(this, "No", kFont, engine::ui::centreOf(kNo), 1.f);
    setKeypadEnabled(true);
}

void QuitConfirmation::onEnter() {
    engine::Layer::onEnter();
    // Every touch is the question's while it shows; Layer::onExit drops the handler.
    auto handler = std::make_shared<engine::TargetedTouchHandler>();
    handler->owner = this;
    handler->swallows = true;
    handler->began = [this](engine::Touch* t) {
        // Remembers where the touch began: one that starts on No and is lifted on Yes still counts
        // as no.
        m_pressedYes = kYes.containsPoint(t->getLocation());
        return true;
    };
    handler->moved = [](engine::Touch*) {};
    // Yes counts when the finger is lifted on it, as a button does; anything else is no.
    handler->ended = [this](engine::Touch* t) {
        if (m_pressedYes && kYes.containsPoint(t->getLocation()))
            confirm();
        else
            dismiss();
    };
    // A cancelled touch is no answer, so the question stays open.
    handler->cancelled = [this](engine::Touch*) { m_pressedYes = false; };
    engine::Director::getInstance()->getTouchDispatcher()->addTargeted(handler);
}

bool QuitConfirmation::onKeyNav(engine::NavKey key) {
    constexpr int kRing = 0x7f0e;
    // Until a ring is shown, Press falls through and only rings No, because m_ringOnYes starts
    // false; the next Press gives the answer. A single first key therefore cannot quit.
    if (key == engine::NavKey::Press && m_ringShown) {
        if (m_ringOnYes)
            confirm();
        else
            dismiss();
        return true;
    }
    if (key == engine::NavKey::Left) m_ringOnYes = true;
    if (key == engine::NavKey::Right) m_ringOnYes = false;
    m_ringShown = true;
    m_yesBox->removeChildByTag(kRing);
    m_noBox->removeChildByTag(kRing);
    engine::ui::addFocusRing(m_ringOnYes ? m_yesBox : m_noBox, kRing);
    return true;
}

void QuitConfirmation::dismiss() {
    // Called from its own touch handler: kept alive until the frame's pool drains.
    retain();
    autorelease();
    removeFromParent();
}

void QuitConfirmation::confirm() {
    // Copied to a local so that the call below does not depend on this layer after dismiss.
    std::function<void()> yes = m_yes;
    dismiss();
    if (yes) yes();
}

}  // namespace zm::host
