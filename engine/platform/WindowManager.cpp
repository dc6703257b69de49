/*
 * Asks the X server whether a window manager has announced itself and whether a direct-rendering
 * extension is present, answering true for both when the window is not on X11 or X11 support is
 * not built in.
 */
#include "engine/platform/WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <initializer_list>

namespace engine {

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZM_HAVE_X11)
namespace {
// The window's X display; null when the window is not on X11.
Display* x11Display(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL fills the structure only when it holds the version the program was compiled with.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}
}  // namespace
#endif

bool windowManagerPresent(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZM_HAVE_X11)
    Display* dpy = x11Display(window);
    if (!dpy) return true;
    // True means the atom is only looked up, not created; None means no client has ever named it,
    // so no manager has announced itself.
    Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int rc = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format,
                                &count, &after, &data);
    // A missing property also returns Success, with a count of 0, so the count decides.
    bool present = rc == Success && data && count == 1;
    if (data) XFree(data);
    return present;
#else
    (void)window;
    return true;  // Wayland always has a compositor; other systems are taken at their word
#endif
}

bool directRenderingAvailable(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZM_HAVE_X11)
    Display* dpy = x11Display(window);
    if (!dpy) return true;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(dpy, extension, &opcode, &event, &error)) return true;
    }
    return false;
#else
    (void)window;
    return true;
#endif
}

}  // namespace engine
