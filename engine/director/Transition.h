// Scene transitions. A TransitionFade of duration d fades the old scene to black in d/2,
// switches (the new scene enters, then the old one exits and is released), and fades the
// new scene in from black in d/2; at the end the new scene's enter-transition-finished
// call runs and it becomes the running scene. No touch is dispatched meanwhile.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

class LayerColor;

class TransitionScene : public Scene {
public:
    const char* typeName() const override { return "TransitionScene"; }
    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    float getDuration() const { return m_duration; }
    // Given by the director when the transition starts.
    void setOutScene(Scene* out) { m_outScene = out; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    TransitionScene(float duration, Scene* inScene);
    virtual void tick(float dt) = 0;
    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
    float m_duration;
    float m_elapsed = 0.f;
};

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, Color3B color = Color3B::BLACK);
    const char* typeName() const override { return "TransitionFade"; }
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               bool parentCascades) override;
    bool hasSwitched() const { return m_switched; }

    TransitionFade(float duration, Scene* scene, Color3B color);

protected:
    void tick(float dt) override;

private:
    RefPtr<LayerColor> m_curtain;
    bool m_switched = false;
    bool m_finished = false;
};

}  // namespace engine
