// Touch dispatch. Swallowing handlers (menus, widget buttons) see each touch first,
// front-most first; a handler that claims a touch on "began" gets its later events, and a
// swallowing claim hides the touch from everyone else. Remaining touches go to the
// all-at-once handlers (touch-enabled layers) as one notification per event, front-most
// first. Only handlers whose owner node is running in the current scene receive anything.
// "Front-most" is drawing order: the node drawn last is asked first.
//
// The back key goes to every keypad handler whose owner is running, front-most first.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

struct TargetedTouchHandler {
    Node* owner = nullptr;  // not retained: the owner removes its handler when it leaves the scene
    bool swallows = true;
    std::function<bool(Touch*)> began;
    std::function<void(Touch*)> moved;
    std::function<void(Touch*)> ended;
    std::function<void(Touch*)> cancelled;
};

struct StandardTouchHandler {
    Node* owner = nullptr;
    std::function<void(const std::vector<Touch*>&)> began;
    std::function<void(const std::vector<Touch*>&)> moved;
    std::function<void(const std::vector<Touch*>&)> ended;
    std::function<void(const std::vector<Touch*>&)> cancelled;
};

enum class NavKey;

struct KeypadHandler {
    Node* owner = nullptr;
    std::function<void()> back;
    std::function<void()> menu;
    // The back key from the desktop keyboard; without it the keyboard's back is `back`.
    std::function<void()> escape;
    // A direction or the press; true when the handler used it (no one behind it hears it).
    std::function<bool(NavKey)> nav;
    // That control let go; every handler hears it, so no hold outlives its key.
    std::function<void(NavKey)> navRelease;
    // The blade put down (true: to the front-most handler that takes it) or lifted (false:
    // every handler hears it); a handler without it never hears NavKey::Blade.
    std::function<bool(bool down)> blade;
    // A level being played should pause (the gamepad went away); every handler hears it.
    std::function<void()> pause;
};

class TouchDispatcher {
public:
    void addTargeted(std::shared_ptr<TargetedTouchHandler> h);
    void addStandard(std::shared_ptr<StandardTouchHandler> h);
    void addKeypad(std::shared_ptr<KeypadHandler> h);
    // Drops every handler of the owner (all three kinds) and its claims.
    void removeAllFor(const Node* owner);

    // One event of one touch, in design units.
    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    // The back key; fromKeyboard: the desktop keyboard's (Esc), which reaches a handler's
    // `escape` when it has one.
    void dispatchBack(bool fromKeyboard = false);
    // The menu key, to the same handlers in the same order.
    void dispatchMenu();
    // A digital control, to the front-most handler that takes it (a popup's menu before
    // the screen's under it).
    void dispatchNav(NavKey key);
    // A digital control let go, to every handler.
    void dispatchNavRelease(NavKey key);
    // The pause a lost gamepad asks for, to every handler front-most first.
    void dispatchPause();
    // Ends every live touch as cancelled (used when the app leaves or a scene switches).
    void cancelAll();

    size_t liveTouches() const { return m_touches.size(); }

private:
    struct Claim {
        std::weak_ptr<TargetedTouchHandler> handler;
        bool swallowed = false;
    };

    std::vector<std::shared_ptr<TargetedTouchHandler>> m_targeted;
    std::vector<std::shared_ptr<StandardTouchHandler>> m_standard;
    std::vector<std::shared_ptr<KeypadHandler>> m_keypad;
    std::map<int, RefPtr<Touch>> m_touches;
    std::map<int, std::vector<Claim>> m_claims;
};

}  // namespace engine
