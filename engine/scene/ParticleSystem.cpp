#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PlistCache.h"
#include "engine/io/PlistReader.h"
#include "engine/io/PlistValue.h"
#include "engine/scene/TextureCache.h"

namespace engine {
namespace {

// A draw in [-1, 1) from the engine's single random source.
float randMinus1To1() {
    return static_cast<float>(static_cast<double>(Random()) / 2147483648.0 * 2.0 - 1.0);
}

float vary(float value, float variance) {
    return variance == 0.f ? value : value + variance * randMinus1To1();
}

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// The linear part of t, inverted, applied to a vector (no translation).
Vec2 inverseLinear(const AffineTransform& t, Vec2 v) {
    AffineTransform inv = t.inverted();
    return {inv.a * v.x + inv.c * v.y, inv.b * v.x + inv.d * v.y};
}

// Reads the number under key into out; a missing key keeps out. A key holding something
// that is not a number fails with a message naming it.
bool readNumber(const PlistValue& dict, const char* key, float& out, std::string& error) {
    const PlistValue* v = dict.get(key);
    if (!v) return true;
    auto r = v->asReal();
    if (!r) {
        error = std::string("key '") + key + "' is " + v->typeName() + ", not a number";
        return false;
    }
    // NaN, infinities and numbers beyond a float would poison every particle they touch.
    if (!std::isfinite(*r) || std::fabs(*r) > 1e30) {
        error = std::string("key '") + key + "' is out of range";
        return false;
    }
    out = static_cast<float>(*r);
    return true;
}

}  // namespace

BlendMode ParticleConfig::blendFromGL(int source, int destination) {
    (void)source;
    return destination == 1 ? BlendMode::Additive : BlendMode::Alpha;
}

bool ParticleConfig::fromPlist(const PlistValue& dict, ParticleConfig& out, std::string& error) {
    if (!dict.isDict()) {
        error = std::string("the top level is a ") + dict.typeName() + ", not a dict";
        return false;
    }
    struct Key {
        const char* name;
        float* field;
    };
    float maxParticles = 0.f, emitterType = 0.f, positionType = 0.f;
    float blendSrc = 770.f, blendDst = 771.f;
    const Key keys[] = {
        {"maxParticles", &maxParticles},
        {"duration", &out.duration},
        {"emissionRate", &out.emissionRate},
        {"emitterType", &emitterType},
        {"positionType", &positionType},
        {"gravityx", &out.gravity.x},
        {"gravityy", &out.gravity.y},
        {"speed", &out.speed},
        {"speedVariance", &out.speedVariance},
        {"radialAcceleration", &out.radialAcceleration},
        {"radialAccelVariance", &out.radialAccelVariance},
        {"tangentialAcceleration", &out.tangentialAcceleration},
        {"tangentialAccelVariance", &out.tangentialAccelVariance},
        {"maxRadius", &out.maxRadius},
        {"maxRadiusVariance", &out.maxRadiusVariance},
        {"minRadius", &out.minRadius},
        {"minRadiusVariance", &out.minRadiusVariance},
        {"rotatePerSecond", &out.rotatePerSecond},
        {"rotatePerSecondVariance", &out.rotatePerSecondVariance},
        {"angle", &out.angle},
        {"angleVariance", &out.angleVariance},
        {"particleLifespan", &out.particleLifespan},
        {"particleLifespanVariance", &out.particleLifespanVariance},
        {"startParticleSize", &out.startParticleSize},
        {"startParticleSizeVariance", &out.startParticleSizeVariance},
        {"finishParticleSize", &out.finishParticleSize},
        {"finishParticleSizeVariance", &out.finishParticleSizeVariance},
        {"rotationStart", &out.rotationStart},
        {"rotationStartVariance", &out.rotationStartVariance},
        {"rotationEnd", &out.rotationEnd},
        {"rotationEndVariance", &out.rotationEndVariance},
        {"startColorRed", &out.startColor.r},
        {"startColorGreen", &out.startColor.g},
        {"startColorBlue", &out.startColor.b},
        {"startColorAlpha", &out.startColor.a},
        {"startColorVarianceRed", &out.startColorVariance.r},
        {"startColorVarianceGreen", &out.startColorVariance.g},
        {"startColorVarianceBlue", &out.startColorVariance.b},
        {"startColorVarianceAlpha", &out.startColorVariance.a},
        {"finishColorRed", &out.finishColor.r},
        {"finishColorGreen", &out.finishColor.g},
        {"finishColorBlue", &out.finishColor.b},
        {"finishColorAlpha", &out.finishColor.a},
        {"finishColorVarianceRed", &out.finishColorVariance.r},
        {"finishColorVarianceGreen", &out.finishColorVariance.g},
        {"finishColorVarianceBlue", &out.finishColorVariance.b},
        {"finishColorVarianceAlpha", &out.finishColorVariance.a},
        {"sourcePositionx", &out.sourcePosition.x},
        {"sourcePositiony", &out.sourcePosition.y},
        {"sourcePositionVariancex", &out.sourcePositionVariance.x},
        {"sourcePositionVariancey", &out.sourcePositionVariance.y},
        {"blendFuncSource", &blendSrc},
        {"blendFuncDestination", &blendDst},
    };
    for (const Key& k : keys)
        if (!readNumber(dict, k.name, *k.field, error)) return false;

    // A count beyond this is a typo, not an effect: it would allocate without bound.
    constexpr float kMaxParticlesLimit = 100000.f;
    if (!(maxParticles >= 0.f && maxParticles <= kMaxParticlesLimit)) {
        error = "key 'maxParticles' is out of range (0.." +
                std::to_string(static_cast<int>(kMaxParticlesLimit)) + ")";
        return false;
    }
    out.maxParticles = static_cast<int>(maxParticles);
    if (emitterType != 0.f && emitterType != 1.f) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", static_cast<double>(emitterType));
        error = std::string("key 'emitterType' is ") + shown + ", not 0 (gravity) or 1 (radial)";
        return false;
    }
    out.emitterType = emitterType == 1.f ? EmitterType::Radial : EmitterType::Gravity;
    out.positionType = positionType == 1.f   ? PositionType::Relative
                       : positionType == 2.f ? PositionType::Grouped
                                             : PositionType::Free;
    // GL blend factors are small whole numbers; anything else is no factor we know.
    auto factor = [](float v) { return v >= 0.f && v <= 65535.f ? static_cast<int>(v) : -1; };
    out.blend = blendFromGL(factor(blendSrc), factor(blendDst));
    if (const PlistValue* t = dict.get("textureFileName")) out.textureFileName = t->asString();
    return true;
}

// --- ParticleSystem ----------------------------------------------------------------------

ParticleSystem::ParticleSystem(const ParticleConfig& config) : m_config(config) {
    setPosition(config.sourcePosition);
    setAnchorPoint({0.5f, 0.5f});
    m_particles.reserve(static_cast<size_t>(std::max(0, std::min(config.maxParticles, 4096))));
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    return makeAutoreleased<ParticleSystem>(config);
}

void ParticleSystem::describe(NodeInfo& info) const {
    // The effect is known by its plist ("Juice3.plist"); a system built in code by its picture.
    info.image = m_sourceName.empty() ? m_config.textureFileName : m_sourceName;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // The simulation runs on the node's own timer, so pause and time scale reach it; a
    // clean-up removes the timer, so a system put back into a scene schedules it again.
    if (!isScheduled("particles")) schedule([this](float dt) { step(dt); }, "particles");
}

void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0.f;
    m_emitCounter = 0.f;
    m_emitted = 0;
    m_burstDone = false;
    m_particles.clear();
}

void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_config.duration;
    m_emitCounter = 0.f;
}

Vec2 ParticleSystem::currentOrigin() const {
    switch (m_config.positionType) {
        case ParticleConfig::PositionType::Free:
            return getNodeToWorldTransform().apply({0.f, 0.f});
        case ParticleConfig::PositionType::Relative:
            return getPosition();
        case ParticleConfig::PositionType::Grouped:
            break;
    }
    return {};
}

void ParticleSystem::emitOne() {
    const ParticleConfig& c = m_config;
    ++m_emitted;
    Particle p;
    // The order of the draws is fixed: it is what makes two runs identical.
    p.timeToLive = std::max(0.f, vary(c.particleLifespan, c.particleLifespanVariance));
    p.pos = {c.sourcePositionVariance.x * randMinus1To1(), c.sourcePositionVariance.y * randMinus1To1()};
    p.origin = currentOrigin();

    Color4F start{clamp01(vary(c.startColor.r, c.startColorVariance.r)),
                  clamp01(vary(c.startColor.g, c.startColorVariance.g)),
                  clamp01(vary(c.startColor.b, c.startColorVariance.b)),
                  clamp01(vary(c.startColor.a, c.startColorVariance.a))};
    Color4F end{clamp01(vary(c.finishColor.r, c.finishColorVariance.r)),
                clamp01(vary(c.finishColor.g, c.finishColorVariance.g)),
                clamp01(vary(c.finishColor.b, c.finishColorVariance.b)),
                clamp01(vary(c.finishColor.a, c.finishColorVariance.a))};
    float startSize = std::max(0.f, vary(c.startParticleSize, c.startParticleSizeVariance));
    float endSize = c.finishParticleSize == -1.f
                        ? startSize
                        : std::max(0.f, vary(c.finishParticleSize, c.finishParticleSizeVariance));
    float startSpin = vary(c.rotationStart, c.rotationStartVariance);
    float endSpin = vary(c.rotationEnd, c.rotationEndVariance);
    float emitAngle = degreesToRadians(vary(c.angle, c.angleVariance));

    // A particle born dead still counts as emitted; it is just never shown.
    if (p.timeToLive <= 0.f) return;
    float inv = 1.f / p.timeToLive;
    p.color = start;
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                    (end.a - start.a) * inv};
    p.size = startSize;
    p.deltaSize = (endSize - startSize) * inv;
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    if (c.emitterType == ParticleConfig::EmitterType::Gravity) {
        float speed = vary(c.speed, c.speedVariance);
        p.dir = Vec2::forAngle(emitAngle) * speed;
        p.radialAccel = vary(c.radialAcceleration, c.radialAccelVariance);
        p.tangentialAccel = vary(c.tangentialAcceleration, c.tangentialAccelVariance);
    } else {
        float startRadius = vary(c.maxRadius, c.maxRadiusVariance);
        float endRadius = c.minRadius == -1.f ? startRadius : vary(c.minRadius, c.minRadiusVariance);
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = emitAngle;
        p.degreesPerSecond = degreesToRadians(vary(c.rotatePerSecond, c.rotatePerSecondVariance));
        // The variance offset is where this particle's circle is centred.
        p.dir = p.pos;
        p.pos = p.dir + Vec2::forAngle(p.angle) * p.radius;
    }
    m_particles.push_back(p);
}

void ParticleSystem::updateParticle(Particle& p, float dt) {
    if (m_config.emitterType == ParticleConfig::EmitterType::Gravity) {
        Vec2 radial = p.pos.normalized();
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_config.gravity;
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = p.dir + Vec2::forAngle(p.angle) * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::step(float dt) {
    // Age the living first, so a particle is drawn at its start values in the frame it is born.
    for (Particle& p : m_particles) {
        p.timeToLive -= dt;
        if (p.timeToLive > 0.f) updateParticle(p, dt);
    }
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& p) { return p.timeToLive <= 0.f; }),
                      m_particles.end());

    if (m_active) {
        const auto max = static_cast<size_t>(std::max(0, m_config.maxParticles));
        if (m_config.duration == 0.f) {
            // A one-shot burst: the whole count at once, then the system is done emitting.
            while (m_particles.size() < max && m_emitted < max) emitOne();
            stopSystem();
        } else {
            float rate = m_config.emissionRate > 0.f ? m_config.emissionRate
                         : m_config.particleLifespan > 0.f
                             ? static_cast<float>(max) / m_config.particleLifespan
                             : 0.f;
            // Only the part of this step inside the duration emits, so a 1 s system at
            // 20 a second emits exactly 20 however the frames fall.
            float emitTime = dt;
            if (m_config.duration > 0.f) emitTime = std::clamp(m_config.duration - m_elapsed, 0.f, dt);
            if (rate > 0.f) {
                float interval = 1.f / rate;
                m_emitCounter += emitTime;
                while (m_particles.size() < max && m_emitCounter + 1e-5f >= interval) {
                    emitOne();
                    m_emitCounter -= interval;
                }
                // A full system does not bank time: it resumes at its rate when a slot frees.
                if (m_particles.size() >= max) m_emitCounter = std::min(m_emitCounter, interval);
            }
            m_elapsed += dt;
            if (m_config.duration > 0.f && m_elapsed + 1e-5f >= m_config.duration) stopSystem();
        }
    }

    if (!m_active && m_particles.empty() && m_autoRemove && getParent()) {
        unschedule("particles");
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world) {
    if (m_particles.empty()) return;
    const Texture* texture = particleTexture();

    // Where the particles' origins are, seen from this node now.
    AffineTransform toParent = getNodeToParentTransform();
    Vec2 originNow = currentOrigin();
    const float opacity = getDisplayedOpacity() / 255.f;

    constexpr int kDotSegments = 12;
    std::vector<Vertex> v;
    v.reserve(m_particles.size() * (texture ? 6 : kDotSegments * 3));
    for (const Particle& p : m_particles) {
        Vec2 local = p.pos;
        switch (m_config.positionType) {
            case ParticleConfig::PositionType::Free:
                local += inverseLinear(world, p.origin - originNow);
                break;
            case ParticleConfig::PositionType::Relative:
                local += inverseLinear(toParent, p.origin - originNow);
                break;
            case ParticleConfig::PositionType::Grouped:
                break;
        }
        Color4F c{clamp01(p.color.r), clamp01(p.color.g), clamp01(p.color.b), clamp01(p.color.a) * opacity};
        Color4B cb = c.toColor4B();
        float h = p.size * 0.5f;
        if (texture) {
            AffineTransform t = world * AffineTransform::translation(local.x, local.y) *
                                AffineTransform::rotationDegrees(p.rotation);
            Vertex tl{t.apply({-h, h}), cb, {0, 0}}, tr{t.apply({h, h}), cb, {1, 0}};
            Vertex br{t.apply({h, -h}), cb, {1, 1}}, bl{t.apply({-h, -h}), cb, {0, 1}};
            v.insert(v.end(), {tl, tr, br, tl, br, bl});
        } else {
            // No picture: a soft dot, full colour at the centre fading to nothing at the rim.
            Vertex centre{world.apply(local), cb, {}};
            Color4B rim = cb;
            rim.a = 0;
            for (int i = 0; i < kDotSegments; ++i) {
                float a0 = 2.f * kPi * static_cast<float>(i) / kDotSegments;
                float a1 = 2.f * kPi * static_cast<float>(i + 1) / kDotSegments;
                v.push_back(centre);
                v.push_back({world.apply(local + Vec2::forAngle(a0) * h), rim, {}});
                v.push_back({world.apply(local + Vec2::forAngle(a1) * h), rim, {}});
            }
        }
    }
    renderer.drawTriangles(v.data(), v.size(), texture, m_config.blend);
}

// --- ParticleSystemQuad ------------------------------------------------------------------

ParticleSystemQuad* ParticleSystemQuad::createWithConfig(const ParticleConfig& config) {
    return makeAutoreleased<ParticleSystemQuad>(config);
}

namespace {

// A particle file read once: its emitter and the picture its particles show. The same
// burst is made hundreds of times a session (every cut fruit), and parsing its plist
// each time cost more than running it.
struct ParticleDefinition {
    ParticleConfig config;
    std::string textureName;  // as the cache knows it: beside the plist when it is there
};

// Each definition with the document it was made from: a new document means a changed file.
using Made = std::pair<std::shared_ptr<const PlistResult>, ParticleDefinition>;
std::unordered_map<std::string, Made>& definitions() {
    static std::unordered_map<std::string, Made> made;
    return made;
}

// The definition of a plist asset. False and one log line naming the file when it is
// missing or not a particle plist (as before: every attempt says so). The document comes
// from the plist cache, which parses a file again only when what it says has changed.
bool particleDefinition(const std::string& plistFile, ParticleDefinition& out) {
    FileUtils& files = FileUtils::getInstance();
    // Quiet lookup: the one line about a missing system is ours and names what it is.
    std::string path = files.findQuietly(plistFile);
    if (path.empty()) {
        logError("particle system '%s': file not found", plistFile.c_str());
        return false;
    }
    std::shared_ptr<const PlistResult> doc = PlistCache::readFile(path);
    // The picture is looked for beside the name asked for, so the name is part of the key.
    const std::string key = plistFile + '\n' + path;
    auto& made = definitions();
    if (auto it = made.find(key); it != made.end() && it->second.first == doc) {
        out = it->second.second;
        return true;
    }
    if (!doc->ok()) {
        logError("particle system '%s': %s", plistFile.c_str(), doc->error.c_str());
        return false;
    }
    ParticleDefinition d;
    std::string error;
    if (!ParticleConfig::fromPlist(doc->value, d.config, error)) {
        logError("particle system '%s': %s", plistFile.c_str(), error.c_str());
        return false;
    }
    if (!d.config.textureFileName.empty()) {
        // A system in a folder names its picture beside itself first.
        d.textureName = d.config.textureFileName;
        auto slash = plistFile.rfind('/');
        if (slash != std::string::npos && files.isFileExist(plistFile.substr(0, slash + 1) + d.textureName))
            d.textureName = plistFile.substr(0, slash + 1) + d.textureName;
    }
    made[key] = {doc, d};
    out = std::move(d);
    return true;
}

}  // namespace

void ParticleSystemQuad::forgetDefinitions() {
    definitions().clear();
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    ParticleDefinition d;
    if (!particleDefinition(plistFile, d)) return nullptr;
    ParticleSystemQuad* ps = createWithConfig(d.config);
    ps->m_sourceName = plistFile;
    // The picture is named relative to the asset roots; a missing one is logged by the
    // cache and the particles still show, as soft dots.
    if (!d.textureName.empty()) ps->setTexture(TextureCache::getInstance()->addImage(d.textureName));
    return ps;
}

void ParticleSystemQuad::setTexture(Texture* texture) {
    m_texture = texture;
}

}  // namespace engine
