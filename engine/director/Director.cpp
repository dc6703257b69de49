/*
 * Runs the game frame by frame: mainLoop() delivers queued input, advances the scheduler, which
 * also drives the actions, switches scenes, draws and drains the autorelease pool. With a scene
 * already running, a new one is only recorded, and the switch happens at one point of the frame,
 * after the updates. A transition is itself the running scene while it plays; finishTransition()
 * then puts the incoming scene in its place.
 */
#include "engine/director/Director.h"

#include <algorithm>

#include "engine/action/ActionManager.h"
#include "engine/director/Transition.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
namespace {
std::unique_ptr<Director>& instance() {
    static std::unique_ptr<Director> d;
    return d;
}
}  // namespace

Director* Director::getInstance() {
    auto& d = instance();
    if (!d) d.reset(new Director());
    return d.get();
}

void Director::reset() {
    auto& d = instance();
    if (!d) return;
    // Scenes exit and pooled objects are released while getInstance() still returns this director;
    // with the director gone, a destructor that asked for it would create a new one.
    d->end();
    AutoreleasePool::current().clear();
    d.reset();
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_touchDispatcher(std::make_unique<TouchDispatcher>()),
      m_renderer(std::make_unique<NullRenderer>()) {
    m_scheduler->setSystemUpdate([am = m_actionManager.get()](float dt) { am->update(dt); });
}

Director::~Director() {
    // The scenes go while the managers, destroyed only after this body, can still be reached from
    // node destructors. Clearing actions and timers then drops the targets they retain.
    m_runningScene.reset();
    m_nextScene.reset();
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    // Null installs a NullRenderer, so drawScene() can use m_renderer without a check.
    m_renderer = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (m_runningScene) {
        replaceScene(scene);
        return;
    }
    m_runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // The handle retains the scene, so it outlives the pool's drain while it waits for a
    // transition to end. A second request before the switch replaces the first.
    m_nextScene = scene;
}

bool Director::isTransitioning() const {
    return dynamic_cast<TransitionScene*>(m_runningScene.get()) != nullptr;
}

void Director::setStepsPerFrame(int steps) {
    m_stepsPerFrame = std::clamp(steps, 1, 64);
}

void Director::setNextScene() {
    // Emptied before any scene callback runs, so a replaceScene() made from onEnter() stays
    // recorded for a later frame.
    RefPtr<Scene> next = std::move(m_nextScene);
    m_nextScene.reset();
    m_stepsPerFrame = 1;
    RefPtr<Scene> old = m_runningScene;
    // Touches in progress are cancelled before the old scene exits, while its nodes are still
    // alive to hear of it.
    m_touchDispatcher->cancelAll();
    if (auto* t = dynamic_cast<TransitionScene*>(next.get())) {
        // The transition takes over the old scene and plays its exit at the switch.
        t->setOutScene(old.get());
        m_runningScene = next;
        t->onEnter();
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    // Set before onEnter(), so code called from there already sees the new scene as the running
    // one.
    m_runningScene = next;
    old.reset();
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::finishTransition(TransitionScene* transition, Scene* inScene) {
    // A transition that is no longer the running scene changes nothing here, so a repeated call
    // does no harm.
    if (m_runningScene.get() != transition) return;
    // The next assignment drops the director's reference, which may be the last one, and the
    // transition's methods are still to be called.
    RefPtr<Scene> keep = transition;
    m_runningScene = inScene;
    transition->onExit();
    transition->cleanup();
    inScene->onEnterTransitionDidFinish();
}

void Director::end() {
    m_nextScene.reset();
    m_input.clear();
    if (m_runningScene) {
        RefPtr<Scene> old = std::move(m_runningScene);
        m_runningScene.reset();
        m_touchDispatcher->cancelAll();
        if (auto* t = dynamic_cast<TransitionScene*>(old.get())) {
            // Ending in mid-transition may find both inner scenes running; isRunning() leaves out
            // one that has not entered or has already exited.
            if (Scene* in = t->getInScene(); in && in->isRunning()) {
                in->onExit();
                in->cleanup();
            }
            if (Scene* out = t->getOutScene(); out && out->isRunning()) {
                out->onExit();
                out->cleanup();
            }
        }
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
}

void Director::dispatchInput() {
    while (!m_input.empty()) {
        // Copied and popped before it is handled, so a handler may queue more input or call end(),
        // which clears the queue.
        InputEvent e = m_input.front();
        m_input.pop_front();
        // The observer gets every event taken from the queue, including those dropped below.
        if (m_inputObserver) m_inputObserver(m_frames, e);
        // Which hands play is known even while nothing takes input.
        if (e.type == InputType::Controls) {
            if (e.id >= 0 && e.id < kControlsCount) m_controls = static_cast<Controls>(e.id);
            continue;
        }
        // The event is already off the queue, so input during a transition is lost, not delivered
        // afterwards.
        if (isTransitioning() || !m_runningScene) continue;
        switch (e.type) {
            case InputType::TouchDown:
                m_touchDispatcher->dispatchTouch(TouchPhase::Began, e.id, e.location);
                break;
            case InputType::TouchMove:
                m_touchDispatcher->dispatchTouch(TouchPhase::Moved, e.id, e.location);
                break;
            case InputType::TouchUp:
                m_touchDispatcher->dispatchTouch(TouchPhase::Ended, e.id, e.location);
                break;
            case InputType::TouchCancel:
                m_touchDispatcher->dispatchTouch(TouchPhase::Cancelled, e.id, e.location);
                break;
            case InputType::KeyBack:
                m_touchDispatcher->dispatchBack(e.id == kKeyboardBackId);
                break;
            case InputType::KeyMenu:
                m_touchDispatcher->dispatchMenu();
                break;
            case InputType::KeyNav:
                if (e.id >= 0 && e.id < kNavKeyCount)
                    m_touchDispatcher->dispatchNav(static_cast<NavKey>(e.id));
                break;
            case InputType::KeyNavRelease:
                if (e.id >= 0 && e.id < kNavKeyCount)
                    m_touchDispatcher->dispatchNavRelease(static_cast<NavKey>(e.id));
                break;
            case InputType::Pause:
                m_touchDispatcher->dispatchPause();
                break;
            case InputType::Controls:
                break;
        }
    }
}

void Director::mainLoop() {
    dispatchInput();
    // Each frame advances by the set interval, not by a time measured here.
    m_scheduler->update(static_cast<float>(m_interval));
    // A scene asked for while a transition plays waits for the transition to end.
    if (m_nextScene && !isTransitioning()) setNextScene();
    if (m_frameDrawing) drawScene();
    // Drained after drawing, so this frame's fresh objects last through it, and before the texture
    // sweep, so pictures held only by pooled objects can go too.
    AutoreleasePool::current().clear();
    // When the screen changed, the pictures only the old screen showed go (the sheets the
    // sprite-frame cache keeps, and all the new screen uses, stay), so memory follows what
    // is shown instead of everything ever opened.
    if (m_runningScene.get() != m_lastScene) {
        m_lastScene = m_runningScene.get();
        TextureCache::getInstance()->removeUnusedTextures();
    }
    ++m_frames;
}

void Director::drawScene() {
    m_renderer->beginFrame({0, 0, 0, 255});
    if (m_runningScene) m_runningScene->visit(*m_renderer, AffineTransform::identity(), 255, false);
    m_renderer->endFrame();
}

double Director::getGameTime() const {
    return m_scheduler->getElapsedTime();
}
void Director::setTimeScale(float s) {
    m_scheduler->setTimeScale(s);
}
float Director::getTimeScale() const {
    return m_scheduler->getTimeScale();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    m_designSize = {width, height};
    m_policy = policy;
}

}  // namespace engine
