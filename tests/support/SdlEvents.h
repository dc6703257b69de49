// Synthetic SDL events for tests that drive the desktop front end without a person:
// the mouse as finger 0, keys, a gamepad's buttons and axes, and window notifications.
#pragma once

#include <SDL2/SDL.h>

namespace zmtest {

inline SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// `buttons` is SDL's held-button mask (SDL_BUTTON_LMASK while dragging).
inline SDL_Event mouseMotion(int x, int y, Uint32 buttons = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = buttons;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

inline SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The key let go.
inline SDL_Event keyUp(SDL_Keycode sym) {
    SDL_Event e = key(sym);
    e.type = SDL_KEYUP;
    return e;
}

// A gamepad's button pressed (down) or let go, and a stick or trigger moved.
inline SDL_Event padButton(SDL_GameControllerButton button, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

inline SDL_Event padAxis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

inline SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

}  // namespace zmtest
