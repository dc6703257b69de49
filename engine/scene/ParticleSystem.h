// ParticleSystem: an emitter node read from a particle-designer plist (juice bursts,
// sparkles, fireworks). It emits and moves its particles in its own every-frame timer, so
// pausing the node or changing the time scale slows or stops it like every other piece of
// game time, and every random draw comes from engine::Random() so headless runs repeat.
//
// Two emitter kinds, as the plist's emitterType says:
//   gravity (0): particles leave the source with a speed along the emission angle and are
//                pulled by gravity and by radial / tangential acceleration;
//   radial  (1): particles circle the source, their radius going from maxRadius to minRadius
//                over their life while they turn rotatePerSecond degrees a second.
// Size, spin and colour go linearly from their start to their finish values over a
// particle's life; every value has a variance (value + variance * a draw in [-1, 1]).
//
// A duration of -1 emits for ever; a positive duration emits for that long and then stops;
// a duration of 0 emits the whole count at once on the first step (a one-shot burst). With
// auto-remove on, a stopped system removes itself from its parent once its last particle has
// died. ParticleSystemQuad draws every particle as a textured quad.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace engine {

class PlistValue;

// Everything a plist says about one emitter. Missing keys keep these defaults.
struct ParticleConfig {
    enum class EmitterType { Gravity = 0, Radial = 1 };
    // Free: particles stay where they were emitted in the world when the system moves
    // (a moving emitter leaves a trail). Relative: they stay in the parent's space (they
    // follow the parent but not the system). Grouped: they move with the system.
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

    int maxParticles = 0;
    float duration = -1.f;     // -1: for ever
    float emissionRate = 0.f;  // particles a second; 0: maxParticles / particleLifespan
    EmitterType emitterType = EmitterType::Gravity;
    PositionType positionType = PositionType::Free;

    // Gravity emitter.
    Vec2 gravity;
    float speed = 0.f, speedVariance = 0.f;
    float radialAcceleration = 0.f, radialAccelVariance = 0.f;
    float tangentialAcceleration = 0.f, tangentialAccelVariance = 0.f;
    // Radial emitter (minRadius -1: the radius stays at its start value).
    float maxRadius = 0.f, maxRadiusVariance = 0.f;
    float minRadius = 0.f, minRadiusVariance = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVariance = 0.f;

    float angle = 0.f, angleVariance = 0.f;  // degrees, counter-clockwise from +x
    float particleLifespan = 0.f, particleLifespanVariance = 0.f;
    // finishParticleSize -1: the size stays at its start value.
    float startParticleSize = 0.f, startParticleSizeVariance = 0.f;
    float finishParticleSize = 0.f, finishParticleSizeVariance = 0.f;
    float rotationStart = 0.f, rotationStartVariance = 0.f;  // degrees, clockwise on screen
    float rotationEnd = 0.f, rotationEndVariance = 0.f;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F finishColor, finishColorVariance{0, 0, 0, 0};

    Vec2 sourcePosition;          // the system's own position when created
    Vec2 sourcePositionVariance;  // particles start within +- this of the source
    BlendMode blend = BlendMode::Alpha;
    std::string textureFileName;

    // Reads the standard keys of a particle-designer dictionary. False (and a message
    // naming the key) when the value is not a dictionary or a key holds the wrong kind.
    static bool fromPlist(const PlistValue& dict, ParticleConfig& out, std::string& error);
    // GL blend factors as the plists store them: a destination of GL_ONE (1) is additive,
    // anything else (771 one-minus-src-alpha) is alpha blending.
    static BlendMode blendFromGL(int source, int destination);
};

class ParticleSystem : public Node {
public:
    struct Particle {
        Vec2 pos;     // offset from the emission point (gravity) / from the source (radial)
        Vec2 origin;  // where the emission point was (node space, parent space or world)
        Color4F color, deltaColor;
        float size = 0.f, deltaSize = 0.f;
        float rotation = 0.f, deltaRotation = 0.f;
        float timeToLive = 0.f;
        // Gravity emitter.
        Vec2 dir;
        float radialAccel = 0.f, tangentialAccel = 0.f;
        // Radial emitter.
        float angle = 0.f, degreesPerSecond = 0.f, radius = 0.f, deltaRadius = 0.f;
    };

    // A system from a config (tests and code-built effects).
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    const char* typeName() const override { return "ParticleSystem"; }
    void describe(NodeInfo& info) const override;

    const ParticleConfig& getConfig() const { return m_config; }
    // Restarts emission from the beginning (living particles are dropped).
    void resetSystem();
    // Stops emitting; living particles play out.
    void stopSystem();
    // True while the system still emits (it may have live particles either way).
    bool isActive() const { return m_active; }
    size_t getParticleCount() const { return m_particles.size(); }
    const std::vector<Particle>& getParticles() const { return m_particles; }
    // Particles emitted since the last reset.
    uint64_t getEmittedCount() const { return m_emitted; }

    void setAutoRemoveOnFinish(bool on) { m_autoRemove = on; }
    bool isAutoRemoveOnFinish() const { return m_autoRemove; }
    void setDuration(float seconds) { m_config.duration = seconds; }
    float getDuration() const { return m_config.duration; }
    void setPositionType(ParticleConfig::PositionType t) { m_config.positionType = t; }
    ParticleConfig::PositionType getPositionType() const { return m_config.positionType; }
    void setBlendMode(BlendMode b) { m_config.blend = b; }
    BlendMode getBlendMode() const { return m_config.blend; }

    // One simulation step (the node's timer calls it; tests may call it directly).
    void step(float dt);

    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

    explicit ParticleSystem(const ParticleConfig& config);

protected:
    // The texture the quads use; null draws each particle as a soft white dot.
    virtual const Texture* particleTexture() const { return nullptr; }
    std::string m_sourceName;  // the plist it came from, for the dump

private:
    void emitOne();
    // Where the emission point is now, in the space particles are kept in.
    Vec2 currentOrigin() const;
    void updateParticle(Particle& p, float dt);

    ParticleConfig m_config;
    std::vector<Particle> m_particles;
    float m_emitCounter = 0.f;
    float m_elapsed = 0.f;
    uint64_t m_emitted = 0;
    bool m_active = true;
    bool m_autoRemove = false;
    bool m_burstDone = false;
};

class ParticleSystemQuad : public ParticleSystem {
public:
    // Reads the plist through FileUtils. nullptr and one log line naming the file when it
    // is missing or not a particle plist. A missing texture is logged and drawn as dots.
    static ParticleSystemQuad* create(const std::string& plistFile);
    // Particle files are parsed once and kept (parsed again when the file changes); this
    // forgets them all.
    static void forgetDefinitions();
    static ParticleSystemQuad* createWithConfig(const ParticleConfig& config);
    const char* typeName() const override { return "ParticleSystemQuad"; }

    // The picture every particle shows; null draws soft dots.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture.get(); }

    explicit ParticleSystemQuad(const ParticleConfig& config) : ParticleSystem(config) {}

protected:
    const Texture* particleTexture() const override { return m_texture.get(); }

private:
    RefPtr<Texture> m_texture;
};

}  // namespace engine
