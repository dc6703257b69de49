// Director: the one running scene, the frame step, and the engine's shared services
// (scheduler, action manager, touch dispatch, renderer).
//
// One frame step, always 1/60 s of game time (the frame interval):
//   1. queued input events are dispatched (not during a scene transition),
//   2. the scheduler updates (actions first, then timers), scaled by the time scale,
//   3. a pending scene replacement takes effect,
//   4. the running scene is drawn through the renderer (unless frame drawing is off),
//   5. the autorelease pool is drained (and, after a change of scene, the pictures no
//      scene uses any more are freed).
// While the animation is stopped (app in the background) the platform loop makes no steps.
//
// Drawing reads the scene and changes nothing the game or a dump sees, so a platform that
// shows no frame (a headless run, the window's catch-up steps between two displayed frames)
// turns frame drawing off and draws only when something looks: drawScene() for the window,
// a screenshot's own walk. The game steps exactly the same either way.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;
class TransitionScene;

// KeyBack is the device's back key; KeyMenu its menu key (P or Space on the desktop), which
// a game may use to pause. KeyNav is a digital control (arrows, Enter, a gamepad's d-pad
// and A button): its id is a NavKey. KeyNavRelease is that control let go (a board that
// moves while a control is held needs the end of the hold; everything else ignores it).
// Pause is what a gamepad pulled out mid-game sends: a level being played pauses, and
// nothing else changes (a paused level stays paused). Controls says which hands play from
// now on (its id a Controls value), for the prompts a screen shows.
enum class InputType {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    KeyBack,
    KeyMenu,
    KeyNav,
    KeyNavRelease,
    Pause,
    Controls
};

// The digital controls a player without a finger has: four directions and a press, and
// the blade (a gamepad's right stick pushed, or a trigger held), which only a board with a
// blade takes: every other screen never hears it.
enum class NavKey { Up = 0, Down = 1, Left = 2, Right = 3, Press = 4, Blade = 5 };
constexpr int kNavKeyCount = 6;

// The hands the player last used: a finger or the mouse (also before any input, and on a
// phone), the keyboard, or a gamepad.
enum class Controls { Touch = 0, Keys = 1, Pad = 2 };
constexpr int kControlsCount = 3;
// The id of a KeyBack that came from the desktop keyboard (Esc, Backspace) rather than from
// a device's back key (id 0). A layer that wants the two apart says so
// (Layer::onKeyEscapeClicked); every other layer takes both as the back key.
constexpr int kKeyboardBackId = 1;

struct InputEvent {
    InputType type = InputType::TouchDown;
    int id = 0;
    Vec2 location;  // design units
};

enum class ResolutionPolicy { ExactFit };

class Director {
public:
    static Director* getInstance();
    // Ends the running scene and rebuilds the director from scratch (tests, shutdown).
    static void reset();

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher.get(); }
    Renderer* getRenderer() const { return m_renderer.get(); }
    void setRenderer(std::unique_ptr<Renderer> renderer);

    // --- scenes ------------------------------------------------------------------------
    // Starts the first scene at once, with no transition.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the end of the current frame's update. A transition
    // scene (TransitionFade) wrapping the new scene plays the fade.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene.get(); }
    bool isTransitioning() const;
    // Called by a transition at its end: the wrapped scene becomes the running scene.
    void finishTransition(TransitionScene* transition, Scene* inScene);
    // Removes the running scene (exit and clean-up) and any pending one.
    void end();

    // --- frame loop --------------------------------------------------------------------
    void mainLoop();
    // Whether mainLoop draws the running scene (on by default, and after reset()).
    void setFrameDrawing(bool on) { m_frameDrawing = on; }
    bool isFrameDrawing() const { return m_frameDrawing; }
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double getAnimationInterval() const { return m_interval; }
    // Fast-forward: the window's loop makes this many fixed steps for each step's worth of
    // real time (1, the default, is normal speed), drawing once per displayed frame. The
    // steps are the same ones, so the game, its random draws and a recording play exactly
    // as at normal speed; only the wall clock changes. The headless loop makes its steps as
    // fast as it can anyway. A new scene starts at normal speed. Kept in 1..64.
    void setStepsPerFrame(int steps);
    int getStepsPerFrame() const { return m_stepsPerFrame; }
    uint64_t getTotalFrames() const { return m_frames; }
    // Scaled game time of every step so far.
    double getGameTime() const;
    void setTimeScale(float s);
    float getTimeScale() const;
    // Draws the running scene without stepping (screenshots).
    void drawScene();

    // --- input -------------------------------------------------------------------------
    // Queued events are dispatched at the start of the next frame step.
    void queueInput(const InputEvent& e) { m_input.push_back(e); }
    // The hands the last Controls event named (Touch before any).
    Controls getControls() const { return m_controls; }
    // Sees every event as it is dispatched, with its frame number (record).
    void setInputObserver(std::function<void(uint64_t, const InputEvent&)> observer) {
        m_inputObserver = std::move(observer);
    }

    // --- screen ------------------------------------------------------------------------
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getWinSize() const { return m_designSize; }
    Size getVisibleSize() const { return m_designSize; }
    Vec2 getVisibleOrigin() const { return {0.f, 0.f}; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }

    ~Director();

private:
    Director();
    void setNextScene();
    void dispatchInput();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
    std::unique_ptr<Renderer> m_renderer;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    const Scene* m_lastScene = nullptr;  // the running scene of the last step (not retained)
    std::deque<InputEvent> m_input;
    Controls m_controls = Controls::Touch;
    std::function<void(uint64_t, const InputEvent&)> m_inputObserver;
    bool m_animating = true;
    bool m_frameDrawing = true;
    double m_interval = 1.0 / 60.0;
    int m_stepsPerFrame = 1;
    uint64_t m_frames = 0;
    Size m_designSize{480.f, 800.f};
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
};

}  // namespace engine
