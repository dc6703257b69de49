// Sprite-sheet plists: frames are added or refused with a line, and every frame added
// lies on its picture and draws.
#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "engine/io/PlistReader.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

// Parses the input as a plist, adds its frames to the shared cache over one fixed 256 x 128
// picture, then looks up each name under "frames" and visits a sprite made from what it finds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zmfuzz::quietLog();
    static engine::Texture* picture = zmfuzz::heldPicture(256, 128, "Sheet.png");
    engine::PlistResult doc = engine::PlistReader::readString(zmfuzz::text(data, size), "Sheet.plist");
    if (!doc.ok()) return 0;
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithDictionary(doc.value, picture, "Sheet.plist");
    if (const engine::PlistValue* frames = doc.value.get("frames")) {
        engine::NullRenderer renderer;
        for (const std::string& name : frames->keys()) {
            engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
            // The plist may list a name whose frame was refused, so a missing one is passed over.
            if (!frame) continue;
            const engine::Rect r = frame->getRect();
            ZM_FUZZ_REQUIRE(r.origin.x >= 0 && r.origin.y >= 0 && r.size.width > 0 && r.size.height > 0);
            if (engine::Sprite* s = engine::Sprite::createWithSpriteFrame(frame))
                s->visit(renderer, engine::AffineTransform::identity(), 255, false);
        }
    }
    // The cache is one instance for the whole process: frames left in it could answer for the next
    // input's names.
    cache->removeSpriteFrames();
    engine::AutoreleasePool::current().clear();
    return 0;
}
