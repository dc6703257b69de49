// Whether a window manager runs to honour a full-screen request. On X11 without one (a
// bare X server, Xvfb) nobody answers the request: SDL then takes the window to be the
// display's size while it stays as it was, and the picture would be drawn zoomed and
// cropped. Kept in its own file: the X11 headers define words like None and Status.
#pragma once

struct SDL_Window;

namespace engine {

// True on Wayland and wherever it cannot be told.
bool windowManagerPresent(SDL_Window* window);

}  // namespace engine
