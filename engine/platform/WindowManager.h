// Whether a window manager runs to honour a full-screen request. On X11 without one (a
// bare X server, Xvfb) nobody answers the request: SDL then takes the window to be the
// display's size while it stays as it was, and the picture would be drawn zoomed and
// cropped. Kept in its own file: the X11 headers define words like None and Status.
#pragma once

struct SDL_Window;

namespace engine {

// True on Wayland and wherever it cannot be told.
bool windowManagerPresent(SDL_Window* window);

// Whether the window's X server lets programs draw on the graphics card themselves (DRI2,
// DRI3, or NVIDIA's own GLX). A virtual X server (Xvfb, a VNC server) or a display reached
// over the network offers none of them, so OpenGL there is Mesa's CPU rasteriser, reached
// through a driver that takes about 100 ms to start. True on Wayland and wherever it
// cannot be told.
bool directRenderingAvailable(SDL_Window* window);

}  // namespace engine
