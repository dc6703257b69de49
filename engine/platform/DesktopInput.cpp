/*
 * Turns SDL events into the engine's input events and window commands. What has to be remembered
 * between events (focus, the mouse hold, pad buttons, stick directions) lives in the caller's
 * DesktopInputState, which translateSdlEvent updates as it fills a result with a command, an
 * input, further inputs and a change of controls. Sticks and triggers are first reduced to held or
 * not held, so they give the same KeyNav and KeyNavRelease events as the arrow keys.
 * releasePadHolds uses the same state to end whatever the pad still holds.
 */
#include "engine/platform/DesktopInput.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {

namespace {

// Re-derives background from minimised / focused; a change becomes a command, and a
// finger held down when the app leaves is cancelled (it will never see its release).
void updateBackground(DesktopInputState& state, DesktopEventResult& r) {
    // Both conditions must clear before the app counts as back. Minimising and then losing focus
    // gives one Background; restoring without focus gives nothing, and the Foreground comes with
    // the focus.
    bool bg = state.minimized || !state.focused;
    if (bg == state.background) return;
    state.background = bg;
    r.command = bg ? DesktopCommand::Background : DesktopCommand::Foreground;
    if (bg && state.mouseDown) {
        // With the flag cleared, the button's later release is ignored, so a cancelled touch gets
        // no TouchUp as well.
        state.mouseDown = false;
        r.input = InputEvent{InputType::TouchCancel, 0, state.lastTouch};
    }
}

// Arrows move, Tab steps on (Shift+Tab back), Enter presses.
NavKey navKeyOf(const SDL_Keysym& k) {
    switch (k.sym) {
        case SDLK_UP:
            return NavKey::Up;
        case SDLK_DOWN:
            return NavKey::Down;
        case SDLK_LEFT:
            return NavKey::Left;
        case SDLK_RIGHT:
            return NavKey::Right;
        case SDLK_TAB:
            return (k.mod & KMOD_SHIFT) ? NavKey::Up : NavKey::Down;
        default:
            // The callers let through only the keys listed here and the two Enter keys, so this
            // means Enter. A key added to their lists without a case here would act as Press.
            return NavKey::Press;
    }
}

// A stick is pushed past this (of 32767) to count, and must come back under the other.
constexpr int kStickPush = 20000;
// Between the two thresholds nothing changes, so a stick trembling near one of them does not
// repeat its press: 21000 starts a hold, 15000 keeps it, 9999 ends it.
constexpr int kStickRest = 10000;

InputEvent navEvent(NavKey k, bool release = false) {
    return InputEvent{release ? InputType::KeyNavRelease : InputType::KeyNav, static_cast<int>(k), {}};
}

// The d-pad and A as digital controls (no value: another button).
std::optional<NavKey> padNavKey(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return NavKey::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return NavKey::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return NavKey::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return NavKey::Right;
        case SDL_CONTROLLER_BUTTON_A:
            return NavKey::Press;
        default:
            return std::nullopt;
    }
}

// dir is the sign of the push. Zero would read as right or down, so callers ask only about a
// direction that is held.
NavKey stickKey(bool x, int dir) {
    // SDL's y axis grows downwards.
    return x ? (dir < 0 ? NavKey::Left : NavKey::Right) : (dir < 0 ? NavKey::Up : NavKey::Down);
}

// One axis of a stick as a direction held: a push past the threshold holds it, coming back
// lets it go, thrown straight across the new direction counts at once (a hold of the old
// one ends with the press of its opposite). The control to send, if any.
std::optional<InputEvent> stickAxis(int& held, bool x, int value) {
    if (std::abs(value) < kStickRest) {
        std::optional<InputEvent> r;
        // The release names the old direction, so it has to be built before held is zeroed. An
        // axis that was already at rest sends nothing.
        if (held != 0) r = navEvent(stickKey(x, held), true);
        held = 0;
        return r;
    }
    if (std::abs(value) < kStickPush) return std::nullopt;
    const int dir = value < 0 ? -1 : 1;
    // A moving stick reports many values; only the first one past the threshold in a given
    // direction is a press.
    if (held == dir) return std::nullopt;
    // From held 1, a value of -25000 on the x axis sets held to -1 and sends a press of Left, with
    // no release of Right before it.
    held = dir;
    return navEvent(stickKey(x, dir));
}

// The blade follows the right stick and the triggers: down when either asks, up when
// neither does.
void updateBlade(DesktopInputState& state, std::vector<InputEvent>& out) {
    const bool want = state.bladeX != 0 || state.bladeY != 0 || state.triggers != 0;
    // With a trigger and the stick both holding the blade, letting go of one leaves want true and
    // sends nothing; only the last to let go lifts it.
    if (want == state.bladeDown) return;
    state.bladeDown = want;
    out.push_back(navEvent(NavKey::Blade, !want));
}

// The hands that play, told when they change.
void useControls(DesktopInputState& state, Controls c, DesktopEventResult& r) {
    // Set ahead of the early return, so it is refreshed on each use even when the controls stay
    // the same.
    state.padUsedLast = c == Controls::Pad;
    if (state.controls == c) return;
    state.controls = c;
    // Kept apart from r.input so that one press can report both the change of hands and itself.
    r.hands = InputEvent{InputType::Controls, static_cast<int>(c), {}};
}

}  // namespace

DesktopEventResult translateSdlEvent(const SDL_Event& e, DesktopInputState& state, const PixelRect& surface,
                                     Size designSize) {
    DesktopEventResult r;
    switch (e.type) {
        case SDL_QUIT:
            r.command = DesktopCommand::Quit;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    r.command = DesktopCommand::Quit;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    state.minimized = true;
                    updateBackground(state, r);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    state.minimized = false;
                    updateBackground(state, r);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    state.focused = false;
                    updateBackground(state, r);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    state.focused = true;
                    updateBackground(state, r);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    r.command = DesktopCommand::Redraw;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    r.command = DesktopCommand::Resized;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;  // a held key is one press
            useControls(state, Controls::Keys, r);
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_BACKSPACE:
                    // The id tells a back from the keyboard apart from one by a device's back key
                    // or the pad, which carry 0.
                    if (!state.background) r.input = InputEvent{InputType::KeyBack, kKeyboardBackId, {}};
                    break;
                case SDLK_AC_BACK:
                    // A device's own back key, as on a phone.
                    if (!state.background) r.input = InputEvent{InputType::KeyBack, 0, {}};
                    break;
                case SDLK_p:
                case SDLK_SPACE:
                case SDLK_MENU:
                    if (!state.background) r.input = InputEvent{InputType::KeyMenu, 0, {}};
                    break;
                case SDLK_UP:
                case SDLK_DOWN:
                case SDLK_LEFT:
                case SDLK_RIGHT:
                case SDLK_TAB:
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    if (!state.background)
                        r.input = InputEvent{InputType::KeyNav, static_cast<int>(navKeyOf(e.key.keysym)), {}};
                    break;
                case SDLK_F11:
                    r.command = DesktopCommand::ToggleFullscreen;
                    break;
                case SDLK_F12:
                    r.command = DesktopCommand::Screenshot;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYUP:
            // Letting go ends a hold (a board that moves while a control is held).
            switch (e.key.keysym.sym) {
                case SDLK_UP:
                case SDLK_DOWN:
                case SDLK_LEFT:
                case SDLK_RIGHT:
                case SDLK_TAB:
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    // Unlike the press, the release is passed on in the background too, so a key
                    // held while the app leaves still ends its hold. It can therefore arrive
                    // without a press before it.
                    r.input = navEvent(navKeyOf(e.key.keysym), true);
                    break;
                default:
                    break;
            }
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (auto k = padNavKey(e.cbutton.button)) {
                // padButtons has one bit per NavKey, at the key's integer value: a key of value 2
                // uses mask 4. releasePadHolds reads these bits to know what to end.
                state.padButtons &= ~(1 << static_cast<int>(*k));
                r.input = navEvent(*k, true);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            r.command = DesktopCommand::PadAdded;
            // For an added pad SDL gives a device index here, but for a removed one an instance
            // id, so the two numbers cannot be compared with each other.
            r.device = e.cdevice.which;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            r.command = DesktopCommand::PadRemoved;
            r.device = e.cdevice.which;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (state.background) break;
            useControls(state, Controls::Pad, r);
            if (auto k = padNavKey(e.cbutton.button)) {
                state.padButtons |= 1 << static_cast<int>(*k);
                r.input = navEvent(*k);
                break;
            }
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK:
                    r.input = InputEvent{InputType::KeyBack, 0, {}};
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    r.input = InputEvent{InputType::KeyMenu, 0, {}};
                    break;
                default:
                    break;
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // A stick let go in the background is not seen here; its hold stays in the state until
            // a later motion or releasePadHolds ends it.
            if (state.background) break;
            const int v = e.caxis.value;
            const auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
            if (axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_LEFTY) {
                const bool x = axis == SDL_CONTROLLER_AXIS_LEFTX;
                r.input = stickAxis(x ? state.stickX : state.stickY, x, v);
                // Only a push counts as playing with the pad. A stick falling back to rest does
                // not take the controls from the keys or the mouse.
                if (r.input && r.input->type == InputType::KeyNav) useControls(state, Controls::Pad, r);
            } else if (axis == SDL_CONTROLLER_AXIS_RIGHTX || axis == SDL_CONTROLLER_AXIS_RIGHTY) {
                const bool x = axis == SDL_CONTROLLER_AXIS_RIGHTX;
                std::optional<InputEvent> move = stickAxis(x ? state.bladeX : state.bladeY, x, v);
                if (!move) break;
                std::vector<InputEvent> blade;
                // Has to follow stickAxis, which has just changed bladeX or bladeY, the values the
                // blade's state is worked out from.
                updateBlade(state, blade);
                if (move->type == InputType::KeyNav) {
                    // Pushed: the blade goes down where the cursor is, then the cursor moves.
                    useControls(state, Controls::Pad, r);
                    // From rest, a push to the right gives Blade and then Right. If the other axis
                    // or a trigger already holds the blade, the move goes alone.
                    r.input = blade.empty() ? *move : blade.front();
                    if (!blade.empty()) r.more.push_back(*move);
                } else {
                    // Back at rest: the move ends, then the blade lifts.
                    r.input = *move;
                    r.more.insert(r.more.end(), blade.begin(), blade.end());
                }
            } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                // One bit for each trigger: with both held the value is 3, and letting go of the
                // left leaves 2, so the blade stays down.
                const int bit = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 1 : 2;
                if (v >= kStickPush)
                    state.triggers |= bit;
                else if (v < kStickRest)
                    state.triggers &= ~bit;
                std::vector<InputEvent> blade;
                updateBlade(state, blade);
                if (blade.empty()) break;
                r.input = blade.front();
                if (r.input->type == InputType::KeyNav) useControls(state, Controls::Pad, r);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // A second press while one is held starts no new touch; there is only one finger, with
            // id 0.
            if (e.button.button != SDL_BUTTON_LEFT || state.mouseDown || state.background) break;
            {
                bool inside = false;
                Vec2 p = areaToDesign(e.button.x, e.button.y, surface, designSize, &inside);
                // The bars are not the screen: a press there is no finger.
                if (!inside) break;
                useControls(state, Controls::Touch, r);
                state.mouseDown = true;
                state.lastTouch = p;
                r.input = InputEvent{InputType::TouchDown, 0, p};
            }
            break;
        case SDL_MOUSEMOTION:
            if (!state.mouseDown) break;
            {
                // No inside test here, unlike the press: a drag that began on the picture goes on
                // when it leaves it.
                Vec2 p = areaToDesign(e.motion.x, e.motion.y, surface, designSize);
                if (p == state.lastTouch) break;
                state.lastTouch = p;
                r.input = InputEvent{InputType::TouchMove, 0, p};
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // Drops the release of a press that never became a touch, on the bars for example, or
            // that was cancelled when the app left.
            if (e.button.button != SDL_BUTTON_LEFT || !state.mouseDown) break;
            state.mouseDown = false;
            state.lastTouch = areaToDesign(e.button.x, e.button.y, surface, designSize);
            r.input = InputEvent{InputType::TouchUp, 0, state.lastTouch};
            break;
        default:
            break;
    }
    return r;
}

// Returns a release for each control the pad holds and resets those holds: buttons first, then the
// left stick, the right stick and the blade. Keyboard and mouse holds are not touched, and with
// nothing held the list is empty.
std::vector<InputEvent> releasePadHolds(DesktopInputState& state) {
    std::vector<InputEvent> out;
    for (int k = 0; k < kNavKeyCount; ++k)
        if (state.padButtons & (1 << k)) out.push_back(navEvent(static_cast<NavKey>(k), true));
    state.padButtons = 0;
    // The pairs carry pointers, so zeroing through held changes the state itself; the flag says
    // whether the axis is horizontal.
    for (auto [held, x] : {std::pair{&state.stickX, true}, std::pair{&state.stickY, false},
                           std::pair{&state.bladeX, true}, std::pair{&state.bladeY, false}}) {
        if (*held != 0) out.push_back(navEvent(stickKey(x, *held), true));
        *held = 0;
    }
    state.triggers = 0;
    // Comes last because it needs both blade axes and the triggers at zero: it then adds the Blade
    // release if the blade was down, and nothing otherwise.
    updateBlade(state, out);
    return out;
}

}  // namespace engine
