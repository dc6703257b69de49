// A gamepad for tests that play without a device: SDL's virtual joystick, plugged into the
// desktop loop on SDL's dummy video driver, so its buttons, sticks and triggers reach the
// game the way a real pad's do (SDL's events, the loop's translation, the director's
// queue), and pulling it out is SDL's own removal. The loop only carries input: the test
// steps the game itself, and no frame is drawn while the pad is in use.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopLoop.h"

namespace zmtest {

class VirtualPad {
public:
    explicit VirtualPad(engine::Application& app) : m_loop(app, config()) {
        std::string error;
        m_open = m_loop.open(error);
        EXPECT_TRUE(m_open) << error;
        if (!m_open) return;
        // The dummy driver's window never has the focus, and SDL drops a pad's input for a
        // program without it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        engine::Director* d = engine::Director::getInstance();
        m_drawing = d->isFrameDrawing();
        m_loop.present();  // the pads' subsystem starts after the first frame
        d->setFrameDrawing(false);
    }
    ~VirtualPad() {
        if (m_index >= 0) SDL_JoystickDetachVirtual(m_index);
        if (!m_open) return;
        pump();
        engine::Director::getInstance()->setFrameDrawing(m_drawing);
        m_loop.close();
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Plugged in (again): the loop opens it. False when SDL would not make the device.
    bool plug() {
        if (!m_open) return false;
        m_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
        if (m_index < 0) {
            ADD_FAILURE() << "no virtual pad: " << SDL_GetError();
            return false;
        }
        pump();
        m_joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(m_index));
        return m_joystick != nullptr && m_loop.padsOpen() == 1;
    }
    // Pulled out, whatever it holds.
    void unplug() {
        if (m_index < 0) return;
        SDL_JoystickDetachVirtual(m_index);
        m_index = -1;
        m_joystick = nullptr;
        pump();
    }
    // A button held down / let go / pressed and let go; each reaches the game at its next step.
    void hold(SDL_GameControllerButton b) { set(b, 1); }
    void release(SDL_GameControllerButton b) { set(b, 0); }
    void press(SDL_GameControllerButton b) {
        hold(b);
        release(b);
    }
    // A stick's axis or a trigger moved to value (sticks -32768..32767, triggers 0..32767).
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        if (!m_joystick) return;
        SDL_JoystickSetVirtualAxis(m_joystick, a, value);
        SDL_JoystickUpdate();
        pump();
    }
    size_t padsOpen() const { return m_loop.padsOpen(); }

private:
    static engine::DesktopConfig config() {
        engine::DesktopConfig c;
        c.scale = 0.25f;
        c.rendering = engine::WindowRendering::Software;
        return c;
    }
    // SDL's events to the loop, but the dummy window's own: it never has the focus, and
    // the loop would send the game to the background for it.
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type != SDL_WINDOWEVENT) m_loop.handleEvent(e);
    }
    void set(SDL_GameControllerButton b, Uint8 down) {
        if (!m_joystick) return;
        SDL_JoystickSetVirtualButton(m_joystick, b, down);
        SDL_JoystickUpdate();
        pump();
    }

    engine::DesktopLoop m_loop;
    bool m_open = false;
    bool m_drawing = true;
    int m_index = -1;
    SDL_Joystick* m_joystick = nullptr;
};

}  // namespace zmtest
