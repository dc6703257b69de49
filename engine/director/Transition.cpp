/*
 * Plays a fade between two scenes as a scene of its own. A scheduled callback feeds tick(), which
 * moves m_elapsed forward, switches scenes at half time and reports the end to the director;
 * visit() only turns m_elapsed into curtain opacity. Both rely on m_switched to know which scene
 * is on show.
 */
#include "engine/director/Transition.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

TransitionScene::TransitionScene(float duration, Scene* inScene) : m_inScene(inScene), m_duration(duration) {}

void TransitionScene::onEnter() {
    Scene::onEnter();
    schedule([this](float dt) { tick(dt); }, 0.f, "transition");
}

void TransitionScene::onExit() {
    Scene::onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    unscheduleAllCallbacks();
}

TransitionFade::TransitionFade(float duration, Scene* scene, Color3B color)
    : TransitionScene(duration, scene) {
    m_curtain = LayerColor::create({color.r, color.g, color.b, 0});
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, Color3B color) {
    // tick() and visit() use m_inScene without a null check, so a fade without a scene is never
    // made.
    if (!scene) return nullptr;
    return makeAutoreleased<TransitionFade>(duration, scene, color);
}

void TransitionFade::tick(float dt) {
    if (m_finished) return;
    m_elapsed += dt;
    float half = m_duration * 0.5f;
    // The epsilon absorbs rounding in the summed steps, which could otherwise delay the switch by
    // a frame.
    if (!m_switched && m_elapsed + Scheduler::kTimeEpsilon >= half) {
        m_switched = true;
        m_inScene->onEnter();
        if (m_outScene) {
            m_outScene->onExitTransitionDidStart();
            m_outScene->onExit();
            m_outScene->cleanup();
            m_outScene.reset();
        }
    }
    // Not an else branch: with a zero duration, one tick both switches and finishes, in that
    // order.
    if (m_elapsed + Scheduler::kTimeEpsilon >= m_duration) {
        m_finished = true;
        unscheduleAllCallbacks();
        Director::getInstance()->finishTransition(this, m_inScene.get());
    }
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                           bool parentCascades) {
    // The lower bound keeps a zero duration from dividing by zero.
    float half = std::max(m_duration * 0.5f, 1e-6f);
    float dark;  // 0 clear .. 1 fully covered
    if (!m_switched) {
        dark = std::clamp(m_elapsed / half, 0.f, 1.f);
        if (m_outScene) m_outScene->visit(renderer, parentTransform, parentOpacity, parentCascades);
    } else {
        dark = 1.f - std::clamp((m_elapsed - half) / half, 0.f, 1.f);
        m_inScene->visit(renderer, parentTransform, parentOpacity, parentCascades);
    }
    // With a duration of 1 s, elapsed times of 0.25 and 0.75 both give dark 0.5 and opacity 128.
    m_curtain->setOpacity(static_cast<uint8_t>(dark * 255.f + 0.5f));
    m_curtain->visit(renderer, parentTransform, 255, false);
}

}  // namespace engine
