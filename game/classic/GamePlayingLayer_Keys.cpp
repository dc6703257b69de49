// The classic board without a finger: the digital controls move a cursor over the cells,
// and a swap is a finger the board swipes itself, through its own touch handlers, so the
// hit test, the swap and everything after are the ones a real finger gets.
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/ui/FocusRing.h"
#include "game/classic/ClassicTags.h"
#include "game/classic/GamePlayingLayer.h"

namespace {

constexpr int kCursorRing = 1;  // the ring's tag on the cursor
constexpr int kPickedRing = 2;  // the inner ring while a fruit is picked
constexpr float kCellSide = 60.f;
// A swipe takes these many frames from the fruit to its neighbour, then one at rest there
// (the hit test runs every 0.02 s: it must see the finger on both cells).
constexpr int kSwipeSteps = 4;

}  // namespace

void GamePlayingLayer::ShowKeyCursor() {
    if (m_nKeyCursor < 0) return;
    if (!m_pKeyCursor) {
        m_pKeyCursor = engine::Node::create();
        m_pKeyCursor->setContentSize({kCellSide, kCellSide});
        m_pKeyCursor->setAnchorPoint({0.5f, 0.5f});
        engine::ui::addFocusRing(m_pKeyCursor, kCursorRing, false);
        addChild(m_pKeyCursor, 4, ClassicTag::kKeyCursor);
    }
    m_pKeyCursor->setVisible(true);
    m_pKeyCursor->setPosition(m_cell[m_nKeyCursor].centre());
    m_pKeyCursor->removeChildByTag(kPickedRing);
    if (m_bKeyPicked) {
        auto* inner = engine::Node::create();
        // A second ring inside the first: the fruit is picked, an arrow swaps it.
        inner->setContentSize({kCellSide - 36.f, kCellSide - 36.f});
        inner->setPosition(18.f, 18.f);
        engine::ui::addFocusRing(inner, kCursorRing, false);
        m_pKeyCursor->addChild(inner, 1, kPickedRing);
    }
}

bool GamePlayingLayer::onKeyNav(engine::NavKey key) {
    // Only while a finger could play: not under a popup, not while the level ends.
    if (!isTouchEnabled() || m_bGameOver != 0 || m_bLevelDone != 0) return false;
    if (!m_vecKeySwipe.empty()) return true;  // the last swipe is still on its way
    if (m_nKeyCursor < 0) {
        // The first control shows the cursor in the middle of the board.
        m_nKeyCursor = (kRows / 2) * kColumns + kColumns / 2;
        m_bKeyPicked = false;
        ShowKeyCursor();
        return true;
    }
    if (key == engine::NavKey::Press) {
        m_bKeyPicked = !m_bKeyPicked;
        ShowKeyCursor();
        return true;
    }
    const int row = m_nKeyCursor / kColumns, col = m_nKeyCursor % kColumns;
    const int r = row + (key == engine::NavKey::Down ? 1 : key == engine::NavKey::Up ? -1 : 0);
    const int c = col + (key == engine::NavKey::Right ? 1 : key == engine::NavKey::Left ? -1 : 0);
    if (r < 0 || r >= kRows || c < 0 || c >= kColumns) return true;  // the edge holds it
    const int next = r * kColumns + c;
    if (m_bKeyPicked) {
        // The finger goes down on the picked fruit, slides to the neighbour and lifts.
        const engine::Vec2 from = m_cell[m_nKeyCursor].centre(), to = m_cell[next].centre();
        for (int k = 1; k <= kSwipeSteps; ++k)
            m_vecKeySwipe.emplace_back(static_cast<int>(engine::TouchPhase::Moved),
                                       from + (to - from) * (static_cast<float>(k) / kSwipeSteps));
        m_vecKeySwipe.emplace_back(static_cast<int>(engine::TouchPhase::Moved), to);
        m_vecKeySwipe.emplace_back(static_cast<int>(engine::TouchPhase::Ended), to);
        m_bKeyPicked = false;
        engine::Director::getInstance()->getTouchDispatcher()->dispatchTouch(
            engine::TouchPhase::Began, kKeyFinger, convertToWorldSpace(from));
        schedule([this](float dt) { KeySwipeStep(dt); }, 0.f, "KeySwipeStep");
    }
    m_nKeyCursor = next;
    ShowKeyCursor();
    return true;
}

void GamePlayingLayer::KeySwipeStep(float) {
    if (m_vecKeySwipe.empty()) {
        unschedule("KeySwipeStep");
        return;
    }
    const auto [phase, at] = m_vecKeySwipe.front();
    m_vecKeySwipe.erase(m_vecKeySwipe.begin());
    if (m_vecKeySwipe.empty()) unschedule("KeySwipeStep");
    engine::Director::getInstance()->getTouchDispatcher()->dispatchTouch(
        static_cast<engine::TouchPhase>(phase), kKeyFinger, convertToWorldSpace(at));
}
