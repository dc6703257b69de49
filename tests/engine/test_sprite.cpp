// Sprite sheets and sprites made from them: every sheet format's frame fields, trimmed
// and rotated frames drawn where the artist put them, and missing or broken assets giving
// no sprite and one line that names them.
#include <gtest/gtest.h>

#include <string>

#include "engine/action/Animate.h"
#include "engine/action/Animation.h"
#include "engine/scene/Sprite.h"
#include "test_render_support.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrameCache;
using engine::Vec2;
using namespace media_test;

// Loads sprite sheets written on the spot and checks the frames, the sprites built from them, the
// pixels they draw and the lines they log. The tests write small pictures and plists, load them
// through the shared SpriteFrameCache and create sprites by frame name or by picture file. Later
// suites drive a sprite through the FrameDisplay interface and through a running Animate action. A
// sheet has to be loaded before its frame names resolve, and the log is part of the result:
// successful paths must leave it empty, while failures add a fixed number of lines.
class SpriteSheetTest : public MediaFixture {
protected:
    // A 64 x 64 sheet holding the same 20 x 10 picture (left half red, right half green)
    // three ways: plain at (0,0), turned a quarter clockwise at (32,0), and at (0,32) as
    // the trimmed middle of a 40 x 40 original.
    void writeTestSheet(const std::string& plist, const std::string& png) {
        // The background is fully transparent, so drawing that reaches outside a frame's own
        // pixels adds no colour, and probes beside a sprite read the colour behind it.
        engine::Image img = solidImage(64, 64, {0, 0, 0, 0});
        fillRect(img, 0, 0, 10, 10, kRed);
        fillRect(img, 10, 0, 10, 10, kGreen);
        fillRect(img, 32, 0, 10, 10, kRed);  // turned: the left half is now on top
        // Turned a quarter clockwise, the 20 x 10 picture takes up 10 x 20 pixels, x 32 to 42 and
        // y 0 to 20, with red above green. The plist entry still gives the unturned size {20,10}
        // and leaves the swap to the rotated flag.
        fillRect(img, 32, 10, 10, 10, kGreen);
        fillRect(img, 0, 32, 10, 10, kRed);
        fillRect(img, 10, 32, 10, 10, kGreen);
        writePng(png, img);
        writeSheet(
            plist,
            "<key>plain.png</key><dict><key>frame</key><string>{{0,0},{20,10}}</string>"
            "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
            "<key>sourceSize</key><string>{20,10}</string></dict>\n"
            "<key>turned.png</key><dict><key>frame</key><string>{{32,0},{20,10}}</string>"
            "<key>offset</key><string>{0,0}</string><key>rotated</key><true/>"
            "<key>sourceSize</key><string>{20,10}</string></dict>\n"
            "<key>trimmed.png</key><dict><key>frame</key><string>{{0,32},{20,10}}</string>"
            "<key>offset</key><string>{5,7}</string><key>rotated</key><false/>"
            "<key>sourceSize</key><string>{40,40}</string></dict>\n",
            "<key>format</key><integer>2</integer><key>textureFileName</key><string>" + png + "</string>");
    }
    size_t linesNaming(const std::string& name) const {
        size_t n = 0;
        // Adds one for each line that holds the name, however often the name occurs in that line.
        for (const auto& l : logLines()) n += l.find(name) != std::string::npos;
        return n;
    }
};

TEST_F(SpriteSheetTest, FramesOfEverySheetFormat) {
    writePng("s.png", solidImage(64, 64, kWhite));
    // One sheet format with the body of its frame entry, followed by the values the loaded frame
    // must report. The formats spell the same numbers under different keys, so rect, offset and
    // original size agree in all cases and only the rotated flag differs.
    struct Case {
        const char* format;
        const char* frame;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    // Format 0 stores separate numbers, and its original height of -16 must come out as 16. In the
    // rotated cases the rect stays {2,3,10,12}, with width and height not swapped. Format 3 also
    // lists an alias, which is looked up after the loop.
    const Case cases[] = {
        {"0",
         "<key>x</key><real>2</real><key>y</key><real>3</real><key>width</key><real>10</real>"
         "<key>height</key><real>12</real><key>offsetX</key><real>-1</real><key>offsetY</key><real>1.5</real>"
         "<key>originalWidth</key><real>14</real><key>originalHeight</key><real>-16</real>",
         {2, 3, 10, 12},
         false,
         {-1, 1.5f},
         {14, 16}},
        {"1",
         "<key>frame</key><string>{{2,3},{10,12}}</string><key>offset</key><string>{-1,1.5}</string>"
         "<key>sourceSize</key><string>{14,16}</string>",
         {2, 3, 10, 12},
         false,
         {-1, 1.5f},
         {14, 16}},
        {"2",
         "<key>frame</key><string>{{2,3},{10,12}}</string><key>offset</key><string>{-1,1.5}</string>"
         "<key>rotated</key><true/><key>sourceSize</key><string>{14,16}</string>",
         {2, 3, 10, 12},
         true,
         {-1, 1.5f},
         {14, 16}},
        {"3",
         "<key>textureRect</key><string>{{2,3},{10,12}}</string><key>spriteOffset</key><string>{-1,1.5}</"
         "string>"
         "<key>textureRotated</key><true/><key>spriteSourceSize</key><string>{14,16}</string>"
         "<key>aliases</key><array><string>alias.png</string></array>",
         {2, 3, 10, 12},
         true,
         {-1, 1.5f},
         {14, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("format ") + c.format);
        auto* cache = SpriteFrameCache::getInstance();
        // Each case rewrites the same s.plist. Loading a sheet that is already loaded is a no-op,
        // so without this clearing the later cases would be checked against the first case's
        // frame.
        cache->removeSpriteFrames();
        // The metadata holds only the format and no picture name, so the sheet has to fall back on
        // the picture that shares its base name, s.png. The texture check below relies on that.
        writeSheet("s.plist", std::string("<key>f.png</key><dict>") + c.frame + "</dict>",
                   std::string("<key>format</key><integer>") + c.format + "</integer>");
        ASSERT_TRUE(cache->addSpriteFramesWithFile("s.plist"));
        engine::SpriteFrame* f = cache->getSpriteFrameByName("f.png");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), c.rect);
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_EQ(f->getOffset(), c.offset);
        EXPECT_EQ(f->getOriginalSize(), c.original);
        EXPECT_EQ(f->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("s.png"));
        Sprite* s = Sprite::createWithSpriteFrameName("f.png");
        ASSERT_NE(s, nullptr);
        // The sprite is as large as the untrimmed original, 14 x 16, not as the 10 x 12 area cut
        // from the sheet, so trimming does not change layout.
        EXPECT_EQ(s->getContentSize(), c.original);
    }
    // This works after the loop because format 3 is the last case and nothing clears the cache
    // after it. A case added behind it would remove the alias.
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("alias.png"), nullptr);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SpriteSheetTest, TurnedTrimmedAndFlippedFramesDrawAsTheOriginalPicture) {
    writeTestSheet("sheet.plist", "sheet.png");
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    engine::Node* root = engine::Node::create();
    // Puts one frame with its anchor corner at (x, y), so a 20 x 10 picture placed at (100, 100)
    // covers 100 to 120 by 100 to 110. A missing frame is reported and left out, and the other
    // sprites are still placed.
    auto place = [&](const char* frame, float x, float y, bool flip) {
        Sprite* s = Sprite::createWithSpriteFrameName(frame);
        EXPECT_NE(s, nullptr) << frame;
        if (!s) return;
        s->setAnchorPoint({0, 0});
        s->setPosition(x, y);
        s->setFlippedX(flip);
        root->addChild(s);
    };
    place("plain.png", 100, 100, false);
    place("turned.png", 100, 200, false);
    place("trimmed.png", 100, 300, false);
    place("plain.png", 100, 400, true);
    // The turned frame is flipped as well, because mirroring must act on the upright picture:
    // green has to end up on the left, as with the plain frame. Mirroring along the sheet's own x
    // axis would leave the colours in their order.
    place("turned.png", 200, 400, true);
    auto r = render(root);
    struct Probe {
        Vec2 at;
        engine::Color4B expected;
    };
    // Each sprite is probed inside both halves, and the unflipped ones just outside an edge too.
    // For the turned frame, (115, 205) and (105, 212) tell an upright 20 x 10 picture from one
    // left standing at 10 x 20. The trimmed box starts at (100, 300): its centre (20, 20) plus the
    // offset (5, 7) is (25, 27), and less half the picture (10, 5) that gives (15, 22), so the
    // picture covers 115 to 135 by 322 to 332.
    const Probe probes[] = {
        {{105, 105}, kRed},
        {{115, 105}, kGreen},
        {{121, 105}, kBlack},
        {{105, 205}, kRed},
        {{115, 205}, kGreen},
        {{105, 212}, kBlack},
        {{121, 205}, kBlack},
        // trimmed: the 20 x 10 picture sits at (15, 22) inside its 40 x 40 box
        {{120, 327}, kRed},
        {{130, 327}, kGreen},
        {{112, 327}, kBlack},
        {{120, 319}, kBlack},
        {{120, 334}, kBlack},
        {{138, 327}, kBlack},
        {{105, 405}, kGreen},
        {{115, 405}, kRed},
        {{205, 405}, kGreen},
        {{215, 405}, kRed},
    };
    for (const auto& p : probes)
        EXPECT_EQ(r.pixelAtDesign(p.at.x, p.at.y), p.expected)
            << "at " << p.at.x << "," << p.at.y << " got " << colorText(r.pixelAtDesign(p.at.x, p.at.y));
}

TEST_F(SpriteSheetTest, FrameLookupAndWhatTheSceneDumpSees) {
    writeTestSheet("ui/sheet.plist", "atlas.png");  // the picture beside the plist: ui/atlas.png
    // The helper has already written its own atlas.png at the top level, so two pictures now match
    // the name in the plist. The texture name checked below shows that the one in the plist's
    // folder is used.
    writePng("ui/atlas.png", solidImage(64, 64, kWhite));
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui/sheet.plist"));
    EXPECT_TRUE(cache->addSpriteFramesWithFile("ui/sheet.plist"));  // second load: no-op
    EXPECT_EQ(cache->size(), 3u);
    Sprite* a = Sprite::createWithSpriteFrameName("plain.png");
    Sprite* b = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getTexture(), b->getTexture());  // one texture per sheet
    EXPECT_EQ(a->getTexture()->getName(), "ui/atlas.png");

    // The same info object is passed to each describe call, so every call has to overwrite the
    // image name left by the one before.
    engine::NodeInfo info;
    a->describe(info);
    EXPECT_EQ(info.image, "plain.png");
    // Changing the frame must change the size too: the sprite goes from 20 x 10 to the 40 x 40 of
    // the trimmed frame's original.
    a->setSpriteFrame("trimmed.png");
    a->describe(info);
    EXPECT_EQ(info.image, "trimmed.png");
    EXPECT_EQ(a->getContentSize(), (Size{40, 40}));
    EXPECT_TRUE(a->isFrameDisplayed(cache->getSpriteFrameByName("trimmed.png")));

    writePng("pic.png", solidImage(8, 6, kWhite));
    Sprite* p = Sprite::create("pic.png");
    ASSERT_NE(p, nullptr);
    p->describe(info);
    EXPECT_EQ(info.image, "pic.png");
    EXPECT_EQ(p->getContentSize(), (Size{8, 6}));
    EXPECT_EQ(p->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    // A second sprite from the same file must share the texture and not load the picture again.
    EXPECT_EQ(Sprite::create("pic.png")->getTexture(), p->getTexture());

    // A second sheet naming the same frame takes it over; removing the first sheet keeps it.
    writePng("other.png", solidImage(32, 32, kWhite));
    writeSheet("other.plist",
               "<key>plain.png</key><dict><key>frame</key><string>{{1,1},{4,4}}</string>"
               "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{4,4}</string></dict>",
               "<key>format</key><integer>2</integer>");
    ASSERT_TRUE(cache->addSpriteFramesWithFile("other.plist"));
    cache->removeSpriteFramesFromFile("ui/sheet.plist");
    ASSERT_NE(cache->getSpriteFrameByName("plain.png"), nullptr);
    // The rect shows which sheet the name now belongs to: {1,1,4,4} comes from other.plist, while
    // the first sheet had {0,0,20,10}. The frame turned.png, which only the first sheet named, is
    // gone with it.
    EXPECT_EQ(cache->getSpriteFrameByName("plain.png")->getRect(), (Rect{1, 1, 4, 4}));
    EXPECT_EQ(cache->getSpriteFrameByName("turned.png"), nullptr);
    EXPECT_FALSE(cache->isSheetLoaded("ui/sheet.plist"));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(SpriteSheetTest, MissingOrBrokenAssetsGiveNoSpriteAndOneLineNamingThem) {
    writeTestSheet("sheet.plist", "sheet.png");
    writeText("notapicture.png", "this is text, not a PNG");
    writeSheet("nopicture.plist", "", "<key>format</key><integer>2</integer>");  // wants nopicture.png
    // The text stops after a key, with no value and no closing tags, so parsing the sheet has to
    // fail.
    writeText("garbled.plist", "<plist><dict><key>frames</key>");
    writePng("small.png", solidImage(16, 16, kWhite));
    // The picture is 16 x 16. The frame good.png fits, huge.png would reach from 8 to 28 on both
    // axes, and junk.png has letters where numbers belong.
    writeSheet("outside.plist",
               "<key>good.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>"
               "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{8,8}</string></dict>"
               "<key>huge.png</key><dict><key>frame</key><string>{{8,8},{20,20}}</string>"
               "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{20,20}</string></dict>"
               "<key>junk.png</key><dict><key>frame</key><string>{{a,b},{c,d}}</string></dict>",
               "<key>format</key><integer>2</integer><key>textureFileName</key><string>small.png</string>");
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));

    // One failing load: a label for the trace, the attempt itself and the asset name that the
    // single log line must contain. For a sheet without its picture that is the picture's name,
    // not the plist's.
    struct Case {
        const char* what;
        std::function<bool()> attempt;  // true when it (wrongly or rightly) succeeded
        const char* named;
    };
    const Case cases[] = {
        {"unknown frame", [] { return Sprite::createWithSpriteFrameName("nope.png") != nullptr; },
         "nope.png"},
        {"missing file", [] { return Sprite::create("missing.png") != nullptr; }, "missing.png"},
        {"not a picture", [] { return Sprite::create("notapicture.png") != nullptr; }, "notapicture.png"},
        {"unsafe name", [] { return Sprite::create("../etc/passwd") != nullptr; }, "../etc/passwd"},
        {"sheet without its picture", [&] { return cache->addSpriteFramesWithFile("nopicture.plist"); },
         "nopicture.png"},
        {"missing sheet", [&] { return cache->addSpriteFramesWithFile("absent.plist"); }, "absent.plist"},
        {"garbled sheet", [&] { return cache->addSpriteFramesWithFile("garbled.plist"); }, "garbled.plist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log grows across the whole test, so each case compares with its own starting size.
        // The ASSERT on the new size also guarantees that back() has a line to read.
        size_t before = logLines().size();
        EXPECT_FALSE(c.attempt());
        ASSERT_EQ(logLines().size(), before + 1);
        EXPECT_NE(logLines().back().find(c.named), std::string::npos) << logLines().back();
    }

    // A sprite asked to show an unknown frame keeps its picture.
    Sprite* s = Sprite::createWithSpriteFrameName("plain.png");
    size_t before = logLines().size();
    s->setSpriteFrame("nope2.png");
    EXPECT_EQ(logLines().size(), before + 1);
    EXPECT_TRUE(s->isFrameDisplayed(cache->getSpriteFrameByName("plain.png")));

    // Bad frames are skipped one line each; the good one still loads.
    before = logLines().size();
    // The load counts as a success although two of the three frames are dropped, so one bad entry
    // does not cost the whole sheet.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("outside.plist"));
    EXPECT_NE(cache->getSpriteFrameByName("good.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("huge.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("junk.png"), nullptr);
    EXPECT_EQ(logLines().size(), before + 2);
    // With two new lines in total, finding each name in exactly one line proves that neither frame
    // is reported twice or left out.
    EXPECT_EQ(linesNaming("huge.png"), 1u);
    EXPECT_EQ(linesNaming("junk.png"), 1u);
}

}  // namespace

namespace {

using namespace media_test;

class SpriteFrameDisplayTest : public MediaFixture {};

// Animate drives sprites through FrameDisplay by name: sheet frames, picture files, and a
// name that is neither (one line, picture kept).
TEST_F(SpriteFrameDisplayTest, ShowsFramesAndFilesByName) {
    writePng("sheet.png", solidImage(32, 32, kWhite));
    writeSheet("sheet.plist",
               "<key>a.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>"
               "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{8,8}</string></dict>"
               "<key>b.png</key><dict><key>frame</key><string>{{8,0},{12,10}}</string>"
               "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{12,10}</string></dict>",
               "<key>format</key><integer>2</integer>");
    writePng("loose.png", solidImage(5, 7, kWhite));
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    engine::Sprite* s = engine::Sprite::createWithSpriteFrameName("a.png");
    // The sprite is driven through the interface pointer, while its size is read from the sprite
    // itself, so both views must agree after each change.
    engine::FrameDisplay* d = s;
    EXPECT_EQ(d->getDisplayFrameName(), "a.png");
    d->setDisplayFrameByName("b.png");
    EXPECT_EQ(d->getDisplayFrameName(), "b.png");
    EXPECT_EQ(s->getContentSize(), (engine::Size{12, 10}));
    // No sheet has a frame called loose.png, so the name is taken as a picture file. The size
    // changes to that file's 5 x 7, and falling back this way must not log anything.
    d->setDisplayFrameByName("loose.png");
    EXPECT_EQ(d->getDisplayFrameName(), "loose.png");
    EXPECT_EQ(s->getContentSize(), (engine::Size{5, 7}));
    EXPECT_TRUE(logLines().empty());
    d->setDisplayFrameByName("neither.png");
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("neither.png"), std::string::npos);
    // The failed change leaves the last good picture, loose.png, and not the frame the sprite was
    // created with.
    EXPECT_EQ(d->getDisplayFrameName(), "loose.png");
}

}  // namespace

namespace {

using namespace media_test;

class SpriteAnimateTest : public MediaFixture {};

// Animate on a real sprite: each sheet frame is the sprite's picture (and content size)
// in its turn, and a restored animation puts the original picture file back.
TEST_F(SpriteAnimateTest, AnimateShowsSheetFramesAndRestoresTheOriginalPicture) {
    // The strip is red from 0 to 8, green from 8 to 16 and blue from 16 to 32. One colour per
    // frame lets a single pixel tell which is drawn, and the wider last frame shows that the
    // content size follows.
    engine::Image img = solidImage(32, 8, kRed);
    fillRect(img, 8, 0, 8, 8, kGreen);
    fillRect(img, 16, 0, 16, 8, kBlue);
    writePng("anim.png", img);
    writeSheet("anim.plist",
               "<key>f0.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>"
               "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{8,8}</string></dict>"
               "<key>f1.png</key><dict><key>frame</key><string>{{8,0},{8,8}}</string>"
               "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{8,8}</string></dict>"
               "<key>f2.png</key><dict><key>frame</key><string>{{16,0},{16,8}}</string>"
               "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{16,8}</string></dict>",
               "<key>format</key><integer>2</integer>");
    writePng("idle.png", solidImage(4, 4, kWhite));
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("anim.plist"));
    engine::Sprite* s = engine::Sprite::create("idle.png");
    // The sprite's default anchor is its centre, so the pixel at (100, 100) lies inside it
    // whatever the size of the frame shown.
    s->setPosition(100, 100);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(s);
    director()->runWithScene(scene);

    // Each picture lasts 0.1 s, or six frames of 1/60 s. Looking after 1, 7 and 13 frames
    // therefore lands once in each picture, a little past the change.
    auto* anim = engine::Animation::create({"f0.png", "f1.png", "f2.png"}, 0.1f);
    anim->setRestoreOriginalFrame(true);
    s->runAction(engine::Animate::create(anim));
    // Reads the name from the scene description, so it covers what a scene dump would report; the
    // pixel checks cover what is really drawn.
    auto shown = [&] {
        engine::NodeInfo info;
        s->describe(info);
        return info.image;
    };
    frames(1);
    EXPECT_EQ(shown(), "f0.png");
    engine::SoftwareRenderer r;
    r.beginFrame(kBlack);
    scene->visit(r, engine::AffineTransform::identity(), 255, false);
    EXPECT_EQ(r.pixelAtDesign(100, 100), kRed);
    frames(6);
    EXPECT_EQ(shown(), "f1.png");
    frames(6);
    EXPECT_EQ(shown(), "f2.png");
    EXPECT_EQ(s->getContentSize(), (engine::Size{16, 8}));
    // The renderer is used again, so the picture must be cleared to black first, or the pixel
    // could still come from the earlier drawing.
    r.beginFrame(kBlack);
    scene->visit(r, engine::AffineTransform::identity(), 255, false);
    EXPECT_EQ(r.pixelAtDesign(100, 100), kBlue);
    // This brings the total to 33 frames, well past the 18 that the three pictures take, so the
    // animation has ended and put back both the idle picture and its 4 x 4 size.
    frames(20);
    EXPECT_EQ(shown(), "idle.png");
    EXPECT_EQ(s->getContentSize(), (engine::Size{4, 4}));
    EXPECT_TRUE(logLines().empty());
}

}  // namespace
