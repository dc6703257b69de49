// Pictures decode when something first reads their pixels: the size comes from the file's
// header at once, a picture nobody draws is never decoded, a picture decoded ahead on
// another thread gives the same pixels, a picture whose body is damaged is reported
// once when it is read and then shows nothing, and the cache lets go of pictures that no
// scene shows any more after a change of screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/director/Director.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "test_render_support.h"

namespace {

using engine::Image;
using engine::Sprite;
using engine::Texture;
using engine::TextureCache;

class TextureDecodeTest : public media_test::MediaFixture {
protected:
    // A 37 x 21 picture whose every pixel differs from its neighbours.
    static Image pattern() {
        Image img;
        img.width = 37;
        img.height = 21;
        img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
        for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<uint8_t>(i * 7 + i / 5);
        return img;
    }
    std::string bytesOf(const std::string& name) {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(TextureDecodeTest, SizeAtOnceAndPixelsOnlyWhenRead) {
    writePng("p.png", pattern());
    TextureCache* cache = TextureCache::getInstance();
    Texture* t = cache->addImage("p.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 37);
    EXPECT_EQ(t->getPixelsHigh(), 21);
    Sprite* s = Sprite::create("p.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize().width, 37.f);
    EXPECT_FALSE(t->isDecoded());
    // What the cache holds is the file until the pixels are asked for, then the pixels.
    EXPECT_EQ(cache->memoryBytes(), bytesOf("p.png").size());
    EXPECT_EQ(t->image().rgba, pattern().rgba);
    EXPECT_TRUE(t->isDecoded());
    EXPECT_EQ(cache->memoryBytes(), pattern().rgba.size());
}

TEST_F(TextureDecodeTest, DecodedAheadOnAnotherThreadGivesTheSamePixels) {
    writePng("p.png", pattern());
    TextureCache* cache = TextureCache::getInstance();
    cache->setDecodeAhead(true);
    Texture* t = cache->addImage("p.png");
    cache->setDecodeAhead(false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->image().rgba, pattern().rgba);
    // Dropped while its decoding may still run: the texture waits for it.
    writePng("q.png", pattern());
    cache->setDecodeAhead(true);
    cache->addImage("q.png");
    cache->setDecodeAhead(false);
    cache->removeTextureForKey("q.png");
}

TEST_F(TextureDecodeTest, DamagedBodyIsReportedOnceWhenReadAndShowsNothing) {
    writePng("p.png", pattern());
    std::string png = bytesOf("p.png");
    // Keep the signature and the header chunk (33 bytes), spoil the compressed pixels.
    for (size_t i = 45; i < png.size() - 12; ++i) png[i] = static_cast<char>(png[i] ^ 0x5A);
    writeText("damaged.png", png);

    Sprite* s = Sprite::create("damaged.png");
    ASSERT_NE(s, nullptr) << "the header is fine: the picture's size is known";
    auto* scene = engine::Scene::create();
    scene->addChild(s);
    s->setPosition(20, 20);
    size_t before = logLines().size();
    engine::SoftwareRenderer r(48, 80, {480, 800});
    r.beginFrame({0, 0, 0, 255});
    scene->visit(r, engine::AffineTransform::identity(), 255, false);
    scene->visit(r, engine::AffineTransform::identity(), 255, false);
    r.endFrame();
    ASSERT_EQ(logLines().size(), before + 1);
    EXPECT_NE(logLines().back().find("damaged.png"), std::string::npos) << logLines().back();
    EXPECT_TRUE(s->getTexture()->image().empty());
    EXPECT_EQ(logLines().size(), before + 1) << "reported once, not on every read";
}

TEST_F(TextureDecodeTest, PicturesOnlyTheOldScreenShowedGoAfterTheSwitch) {
    writePng("old.png", pattern());
    writePng("kept.png", pattern());
    writePng("new.png", pattern());
    auto* d = engine::Director::getInstance();
    auto* a = engine::Scene::create();
    a->addChild(Sprite::create("old.png"));
    a->addChild(Sprite::create("kept.png"));
    d->runWithScene(a);
    frames(1);
    auto* b = engine::Scene::create();
    b->addChild(Sprite::create("kept.png"));
    b->addChild(Sprite::create("new.png"));
    d->replaceScene(b);
    frames(1);
    TextureCache* cache = TextureCache::getInstance();
    EXPECT_EQ(cache->getTextureForKey("old.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("kept.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("new.png"), nullptr);
    // Asked for again, the old picture comes back from its file.
    ASSERT_NE(Sprite::create("old.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("old.png")->image().rgba, pattern().rgba);
}

}  // namespace
