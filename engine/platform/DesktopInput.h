// DesktopInput: what the desktop window's events mean to the game. The left mouse button
// is finger 0 (down, moves while held, up); Esc and Backspace are the device's back key;
// minimising the window or losing focus sends the app to the background and getting both
// back brings it to the foreground; the arrows, Tab and Enter are the digital controls
// (KeyNav: a direction or the press); a gamepad's d-pad and left stick move, A presses,
// B and Back are the back key, Start the menu key (pads come and go while the game runs);
// the right stick moves too and holds the blade down while it is pushed, as either trigger
// does while held (NavKey::Blade, which only a board with a blade hears); a change of the
// hands that play (finger or mouse, keys, pad) is told as a Controls event;
// F11 toggles full screen, F12 asks for a screenshot;
// closing the window quits. Window points map to design units through the device surface
// (the 3:5 rectangle centred in the window, Letterbox.h), y flipped: a press on a bar
// beside the surface touches nothing. Kept apart from the loop so tests (and record/replay)
// can feed it synthetic SDL events.
#pragma once

#include <optional>
#include <vector>

#include "engine/base/Types.h"
#include "engine/director/Director.h"
#include "engine/render/Letterbox.h"

union SDL_Event;

namespace engine {

enum class DesktopCommand {
    None,
    Quit,
    Background,
    Foreground,
    ToggleFullscreen,
    Screenshot,
    Redraw,
    Resized,     // the window's size changed: the device surface must be measured again
    PadAdded,    // a gamepad was plugged in (device: its device index): open it
    PadRemoved,  // a gamepad went (device: its instance id): close it
};

// What the translation remembers between events.
struct DesktopInputState {
    bool mouseDown = false;
    Vec2 lastTouch;  // design units, where finger 0 last was
    bool minimized = false;
    bool focused = true;  // a new window is taken as focused until told otherwise
    bool background = false;
    // The left stick's direction as last taken (-1, 0, 1 per axis): a push past the
    // threshold is one control, the stick must come back before it counts again.
    int stickX = 0, stickY = 0;
    // The same for the right stick, and the triggers held (a bit each); the blade is down
    // while the right stick is pushed or a trigger held.
    int bladeX = 0, bladeY = 0;
    int triggers = 0;
    bool bladeDown = false;
    // The digital controls a pad's buttons hold now (a bit per NavKey).
    int padButtons = 0;
    // Which the player touched last: a gamepad or the keyboard and mouse (for prompts).
    bool padUsedLast = false;
    // The hands last told to the game (it starts with a finger's).
    Controls controls = Controls::Touch;
};

struct DesktopEventResult {
    std::optional<InputEvent> hands;  // to queue first: the hands that play changed
    std::optional<InputEvent> input;  // to queue for the next game step
    std::vector<InputEvent> more;     // to queue after it (a second control)
    DesktopCommand command = DesktopCommand::None;
    int device = -1;  // for PadAdded / PadRemoved
};

// surface: the device surface in the units of mouse coordinates.
DesktopEventResult translateSdlEvent(const SDL_Event& event, DesktopInputState& state,
                                     const PixelRect& surface, Size designSize);

// A pad went away: every control its buttons, sticks and triggers still held, let go (in
// the order to queue them), and the state as if it had never been touched.
std::vector<InputEvent> releasePadHolds(DesktopInputState& state);

}  // namespace engine
