// The slice board without a finger: the digital controls move a blade cursor, and the held
// press is a finger the board gives itself, through its own touch handlers, so the blade
// test, the trail, the move count and everything after are the ones a real finger gets.
#include <algorithm>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/ui/FocusRing.h"
#include "game/slice/PlayingGameScene.h"
#include "game/slice/SliceTags.h"

using engine::NavKey;
using engine::Vec2;
using namespace zm::slice;

namespace {

constexpr float kCursorSide = 28.f;
constexpr int kCursorRing = 1;
// The finger's id: the first finger's, which draws the trail.
constexpr int kBladeFinger = 0;
// The cursor stays this far inside the screen.
constexpr float kEdge = 4.f;

int bit(NavKey k) {
    return 1 << static_cast<int>(k);
}

engine::TouchDispatcher* touches() {
    return engine::Director::getInstance()->getTouchDispatcher();
}

}  // namespace

bool PlayingGameScene::KeysMayPlay() {
    // Only while a finger could play: not under the pause, not once the level is decided.
    if (!isTouchEnabled() || m_bLevelOver || m_pPause) return false;
    if (!getChildByTag(kBladeCursorTag)) {
        Node* cursor = engine::Node::create();
        cursor->setContentSize({kCursorSide, kCursorSide});
        cursor->setAnchorPoint({0.5f, 0.5f});
        engine::ui::addFocusRing(cursor, kCursorRing, false);
        addChild(cursor, kBladeCursorZ, kBladeCursorTag);
        cursor->setPosition(m_ptKeyBlade);
        schedule([this](float dt) { KeyBladeStep(dt); }, 0.f, "KeyBladeStep");
    }
    return true;
}

void PlayingGameScene::KeyBladeDown() {
    // A real finger on the glass keeps the blade off it (one trail, one stroke).
    if (m_bKeyBladeDown || touches()->liveTouches() != 0) return;
    m_bKeyBladeDown = 1;
    touches()->dispatchTouch(engine::TouchPhase::Began, kBladeFinger, convertToWorldSpace(m_ptKeyBlade));
}

void PlayingGameScene::KeyBladeUp() {
    if (!m_bKeyBladeDown) return;
    m_bKeyBladeDown = 0;
    if (m_bLevelOver) return;
    touches()->dispatchTouch(engine::TouchPhase::Ended, kBladeFinger, convertToWorldSpace(m_ptKeyBlade));
}

bool PlayingGameScene::onKeyBlade(bool down) {
    // A gamepad's right stick or trigger: the press's blade by another hand.
    if (!down) {
        KeyBladeUp();
        return true;
    }
    if (!KeysMayPlay()) return false;
    KeyBladeDown();
    return true;
}

void PlayingGameScene::onPauseWanted() {
    OpenPause();
}

bool PlayingGameScene::onKeyNav(NavKey key) {
    if (key == NavKey::Blade || !KeysMayPlay()) return false;
    if (key == NavKey::Press) {
        KeyBladeDown();
        return true;
    }
    // A direction moves the cursor one step at once (a tap is a small nudge), then a step
    // each frame while held, never two in a frame; its opposite ends its hold.
    static constexpr NavKey kOpposite[] = {NavKey::Down, NavKey::Up, NavKey::Right, NavKey::Left};
    m_nKeyHeld &= ~bit(kOpposite[static_cast<int>(key)]);
    m_nKeyHeld |= bit(key);
    KeyBladeStep(0.f);
    return true;
}

void PlayingGameScene::onKeyNavReleased(NavKey key) {
    m_nKeyHeld &= ~bit(key);
    if (key == NavKey::Press) KeyBladeUp();
}

void PlayingGameScene::KeyBladeStep(float) {
    const uint64_t frame = engine::Director::getInstance()->getTotalFrames();
    if (m_nKeyHeld == 0 || m_nKeyStepFrame == frame) return;
    m_nKeyStepFrame = frame;
    Vec2 d{0.f, 0.f};
    if (m_nKeyHeld & bit(NavKey::Left)) d.x -= kBladeStep;
    if (m_nKeyHeld & bit(NavKey::Right)) d.x += kBladeStep;
    if (m_nKeyHeld & bit(NavKey::Down)) d.y -= kBladeStep;
    if (m_nKeyHeld & bit(NavKey::Up)) d.y += kBladeStep;
    const engine::Size screen = engine::Director::getInstance()->getWinSize();
    const Vec2 next{std::clamp(m_ptKeyBlade.x + d.x, kEdge, screen.width - kEdge),
                    std::clamp(m_ptKeyBlade.y + d.y, kEdge, screen.height - kEdge)};
    if (next == m_ptKeyBlade) return;
    m_ptKeyBlade = next;
    if (Node* cursor = getChildByTag(kBladeCursorTag)) cursor->setPosition(m_ptKeyBlade);
    if (m_bKeyBladeDown && !m_bLevelOver)
        touches()->dispatchTouch(engine::TouchPhase::Moved, kBladeFinger, convertToWorldSpace(m_ptKeyBlade));
}
