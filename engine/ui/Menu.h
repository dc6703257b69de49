// Menu: a full-screen node at (0, 0) holding MenuItems. It sees a touch before the layers
// below (a targeted, swallowing handler, live while the menu runs) and claims it only when
// the touch lands on an enabled, visible item; the item is shown selected while the finger
// is on it and fires when the finger is lifted over it. Touches elsewhere pass through to
// the layers below. One finger at a time: a second touch while one is tracked is not claimed.
//
// The digital controls (arrows, Enter, a gamepad) reach the front-most menu that can take
// them: the first direction shows a focus ring on the item nearest the screen's middle, a
// direction moves it to the nearest item that way, and the press fires the focused item as
// a lifted finger would. A menu that is off, hidden or not focusable lets them pass.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/scene/Layer.h"

namespace engine {

class MenuItem;
class Touch;
struct TargetedTouchHandler;
struct KeypadHandler;

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    const char* typeName() const override { return "Menu"; }

    // Menu-wide switch: a disabled menu claims no touch (its items keep their own flags).
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    // The item under a finger, front-most first; only enabled, visible items count.
    MenuItem* itemForTouch(Vec2 worldPoint);

    // Whether the digital controls may focus this menu's items (a board's lone pause
    // button is pressed with its key instead, and leaves the arrows to the board).
    void setKeyboardFocusable(bool on) { m_focusable = on; }
    // The item with the focus ring (null before the first direction or press).
    MenuItem* focusedItem() const { return m_focused; }
    // Moves the focus or presses the focused item; false when the menu cannot take it.
    bool navigate(NavKey key);
    // Puts the ring on an item of this menu (null: no ring).
    void focusItem(MenuItem* item);
    static constexpr int kFocusRingTag = 0x7f0c;

    void onEnter() override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

    Menu();

private:
    bool touchBegan(Touch* t);
    void touchMoved(Touch* t);
    void touchEnded(Touch* t);
    void touchCancelled(Touch* t);

    std::shared_ptr<TargetedTouchHandler> m_handler;
    std::shared_ptr<KeypadHandler> m_navHandler;
    MenuItem* m_focused = nullptr;  // a child, so owned by the menu
    bool m_focusable = true;
    MenuItem* m_selectedItem = nullptr;  // a child, so owned by the menu
    bool m_tracking = false;
    bool m_enabled = true;
};

}  // namespace engine
