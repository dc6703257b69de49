// Particle plists: a config is read or refused with a line; a read one runs and draws
// with nothing out of range.
#include <cmath>

#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "engine/io/PlistReader.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zmfuzz::quietLog();
    engine::PlistResult doc = engine::PlistReader::readString(zmfuzz::text(data, size), "Fuzz.plist");
    if (!doc.ok()) return 0;
    engine::ParticleConfig config;
    std::string error;
    if (!engine::ParticleConfig::fromPlist(doc.value, config, error)) return 0;
    ZM_FUZZ_REQUIRE(config.maxParticles >= 0 && config.maxParticles <= 100000);
    // The engine takes up to 100,000 particles; a few thousand cover every path and keep
    // each run short.
    config.maxParticles = std::min(config.maxParticles, 2000);
    engine::ParticleSystem* system = engine::ParticleSystem::createWithConfig(config);
    engine::NullRenderer renderer;
    for (int frame = 0; frame < 30; ++frame) {
        system->step(1.f / 60.f);
        ZM_FUZZ_REQUIRE(system->getParticleCount() <= static_cast<size_t>(config.maxParticles));
    }
    system->visit(renderer, engine::AffineTransform::identity(), 255, false);
    engine::AutoreleasePool::current().clear();
    return 0;
}
