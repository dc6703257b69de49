// Particle systems: emission counts over a system's life, removal when done, the motion of
// both emitter kinds, where free and grouped particles are drawn, and reading plists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using engine::ParticleConfig;
using engine::ParticleSystem;
using engine::ParticleSystemQuad;

// Puts one running scene with one layer under the director, so a system added to the layer is
// stepped by the scheduler when a test calls frames() or advance(). Tests that need exact times
// call step() on the system themselves and let no frames pass. The random source is shared by the
// whole program, so whatever a test installs is dropped again in TearDown.
class ParticleTest : public zmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer);
        director()->runWithScene(scene);
    }
    void TearDown() override {
        // An empty source replaces the test's own before the base fixture shuts down. A test's
        // source may refer to a local variable that is gone by then, so it must not be drawn from
        // by whatever runs next.
        engine::setRandomSource({});
        EngineFixture::TearDown();
    }
    // Every draw lands in the middle of its range: values come out without variance.
    static void midpointRandom() {
        // 1 << 30 is half of 2^31, the middle of the range 0 to 0x7fffffff that the seeded source
        // further down also keeps to.
        engine::setRandomSource([] { return 1L << 30; });
    }
    // Start and finish size are equal, so the size never changes over a life. The tests use three
    // kinds of duration: above zero emits for that many seconds, zero emits everything at once,
    // and -1 goes on forever. Fields not set here keep the defaults of ParticleConfig.
    static ParticleConfig plainConfig(int max, float life, float duration) {
        ParticleConfig c;
        c.maxParticles = max;
        c.particleLifespan = life;
        c.duration = duration;
        c.startParticleSize = 8.f;
        c.finishParticleSize = 8.f;
        return c;
    }
    // The caller gets a plain pointer and owns nothing. A test in which the system may leave the
    // layer on its own has to hold a RefPtr as well, as the burst test does.
    ParticleSystem* add(const ParticleConfig& c) {
        ParticleSystem* ps = ParticleSystemQuad::createWithConfig(c);
        layer->addChild(ps);
        return ps;
    }
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
};

struct BurstCase {
    const char* name;
    float duration;
    int max;
    float life;
    double removedBy;   // seconds after which the system must be gone
    double aliveUntil;  // ... and before which it must still be there
};

class ParticleBurst : public ParticleTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(ParticleBurst, EmitsItsCountThenRemovesItself) {
    const BurstCase& bc = GetParam();
    ParticleSystem* ps = add(plainConfig(bc.max, bc.life, bc.duration));
    ps->setAutoRemoveOnFinish(true);
    // The system takes itself off the layer during the loop, and its counts and parent are still
    // read afterwards. This reference keeps it alive until the test ends.
    engine::RefPtr<ParticleSystem> keep(ps);

    size_t peak = 0;
    int frame = 0;
    // The cap of 600 frames, ten seconds at 60 a second, turns a system that never leaves into a
    // failed check instead of an endless loop.
    while (ps->getParent() && frame < 600) {
        frames(1);
        ++frame;
        peak = std::max(peak, ps->getParticleCount());
        // The timed case must still be there at frame 116 (1.933 s, below 1.95) and be gone by
        // frame 123 (2.05 s). The one-shot case has frames 26 and 33 as its limits.
        if (frame / 60.0 < bc.aliveUntil) {
            ASSERT_TRUE(ps->getParent()) << "gone early at frame " << frame;
        }
    }
    // The total must stop at max: 20 a second for 1 s is 20, with no extra particle while the last
    // ones die out. The peak equals max only if all of them were alive together on some frame.
    EXPECT_EQ(ps->getEmittedCount(), static_cast<uint64_t>(bc.max));
    EXPECT_EQ(peak, static_cast<size_t>(bc.max));
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_LE(frame / 60.0, bc.removedBy);
    // Leaving the parent is not enough: the step callback under the key "particles" has to be gone
    // too, or the scheduler would go on stepping a finished system.
    EXPECT_EQ(director()->getScheduler()->isScheduled("particles", ps), false);
}

// The case name becomes part of the test name, and GoogleTest accepts only letters, digits and
// underscores there, hence "oneShot" without a space or hyphen.
INSTANTIATE_TEST_SUITE_P(Bursts, ParticleBurst,
                         ::testing::Values(
                             // 20 a second (max / life) for 1 s; the last one dies at 2 s.
                             BurstCase{"timed", 1.f, 20, 1.f, 2.05, 1.95},
                             // All at once, each lives 0.5 s.
                             BurstCase{"oneShot", 0.f, 30, 0.5f, 0.55, 0.45}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ParticleTest, WithoutAutoRemoveAFinishedSystemStays) {
    // Duration 0 emits all 10 at once and each lives 0.2 s, so after a full second none is left,
    // yet the system is still on the layer.
    ParticleSystem* ps = add(plainConfig(10, 0.2f, 0.f));
    advance(1.0);
    EXPECT_EQ(ps->getParent(), layer);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    // A reset starts the finished burst over, so a single frame is enough to bring all 10 back.
    ps->resetSystem();
    frames(1);
    EXPECT_EQ(ps->getParticleCount(), 10u);
}

TEST_F(ParticleTest, ForeverSystemKeepsItsCountSteady) {
    // 40 a second, each lives 1 s: the system fills to 40 and stays there.
    ParticleSystem* ps = add(plainConfig(40, 1.f, -1.f));
    // With auto-removal on, a system that took itself for finished would vanish from the layer,
    // which the parent check at the end would show.
    ps->setAutoRemoveOnFinish(true);
    // Two seconds is twice a particle's life, so the filling phase is over and each new particle
    // takes the place of one that died.
    advance(2.0);
    uint64_t emittedBefore = ps->getEmittedCount();
    for (int i = 0; i < 180; ++i) {
        frames(1);
        // One below the full count is allowed because particles are due every 1.5 frames (60 /
        // 40), so a death and the emission that replaces it can fall on different frames.
        ASSERT_GE(ps->getParticleCount(), 39u) << "frame " << i;
        ASSERT_LE(ps->getParticleCount(), 40u) << "frame " << i;
    }
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParent(), layer);
    // Three more seconds at 40 a second.
    EXPECT_NEAR(static_cast<double>(ps->getEmittedCount() - emittedBefore), 120.0, 2.0);
}

TEST_F(ParticleTest, RunsInSchedulerTime) {
    ParticleSystem* ps = add(plainConfig(60, 10.f, -1.f));  // 6 a second
    director()->setTimeScale(0.5f);
    advance(2.0);  // one second of game time
    // 60 particles over a life of 10 s make 6 a second. One more or less is accepted, since the
    // total depends on where in the interval the counting starts and ends.
    EXPECT_NEAR(static_cast<double>(ps->getEmittedCount()), 6.0, 1.0);
    director()->setTimeScale(1.f);
    // The time scale is back at 1 first, so an unpaused system would emit about 6 more in the next
    // second. An unchanged count can then only come from the pause.
    ps->pause();
    uint64_t before = ps->getEmittedCount();
    advance(1.0);
    EXPECT_EQ(ps->getEmittedCount(), before);
}

TEST_F(ParticleTest, GravityEmitterFollowsSpeedAndGravity) {
    midpointRandom();
    ParticleConfig c = plainConfig(1, 5.f, -1.f);
    // A rate of 0.01 is one particle every 100 s. The single step of 100 s below completes that
    // interval once, and the 60 short steps after it add only 1 s, so no second particle comes
    // due.
    c.emissionRate = 0.01f;  // the first one only
    c.angle = 0.f;
    c.speed = 100.f;
    c.speedVariance = 50.f;  // a midpoint draw adds nothing
    c.gravity = {0.f, -100.f};
    c.emitterType = ParticleConfig::EmitterType::Gravity;
    ParticleSystem* ps = add(c);
    ps->step(100.f);  // emits one (the rate's interval has passed)
    ASSERT_EQ(ps->getParticleCount(), 1u);
    // The particle must start this second unaged: it lives 5 s, so if the 100 s step that emitted
    // it also counted against its life, it would already be dead.
    for (int i = 0; i < 60; ++i) ps->step(1.f / 60.f);
    const auto& p = ps->getParticles()[0];
    // Speed 100 along angle 0 for 1 s gives x = 100, and a fall of 100 * 1 * 1 / 2 gives y = -50.
    // Adding up 60 small steps misses the exact fall by about 100 / 120 = 0.83, which the
    // tolerance of 2 covers.
    EXPECT_NEAR(p.pos.x, 100.f, 0.5f);
    EXPECT_NEAR(p.pos.y, -50.f, 2.f);  // -g t^2 / 2, within the step's error
}

TEST_F(ParticleTest, RadialEmitterShrinksItsCircleAndTurns) {
    midpointRandom();
    ParticleConfig c = plainConfig(1, 1.f, -1.f);
    c.emissionRate = 0.01f;
    c.emitterType = ParticleConfig::EmitterType::Radial;
    c.maxRadius = 100.f;
    c.minRadius = 0.f;
    c.rotatePerSecond = 90.f;
    c.angle = 0.f;
    ParticleSystem* ps = add(c);
    ps->step(100.f);
    ASSERT_EQ(ps->getParticleCount(), 1u);
    // Right after emission the particle sits at the full radius of 100 on angle 0, which is the
    // point (100, 0). The long step that emitted it has neither shrunk the circle nor turned it.
    EXPECT_NEAR(ps->getParticles()[0].pos.x, 100.f, 1e-3f);
    for (int i = 0; i < 30; ++i) ps->step(1.f / 60.f);
    // Half its life: radius 50, a quarter turn's half (45 degrees) on.
    const auto& p = ps->getParticles()[0];
    EXPECT_NEAR(p.pos.length(), 50.f, 0.5f);
    EXPECT_NEAR(engine::radiansToDegrees(p.pos.angle()), 45.f, 0.5f);
}

TEST_F(ParticleTest, SameRandomDrawsGiveTheSameParticles) {
    ParticleConfig c = plainConfig(50, 1.f, -1.f);
    c.speed = 80.f;
    c.speedVariance = 40.f;
    c.angleVariance = 180.f;
    c.particleLifespanVariance = 0.5f;
    c.startColorVariance = {0.5f, 0.5f, 0.5f, 0.f};
    // Each run starts its generator from the same seed and builds its own system, so both draw the
    // same numbers. The system is never added to the layer; only the 90 steps here move it, and no
    // scheduler time mixes in.
    auto run = [&] {
        long seed = 12345;
        // The mask keeps each value within 31 bits and never negative. The product of such a value
        // and the multiplier stays below 2^62, so it fits a 64-bit long.
        engine::setRandomSource([&seed] { return seed = (seed * 1103515245 + 12345) & 0x7fffffff; });
        engine::RefPtr<ParticleSystem> ps(ParticleSystem::createWithConfig(c));
        for (int i = 0; i < 90; ++i) ps->step(1.f / 60.f);
        std::vector<float> out;
        for (auto& p : ps->getParticles()) out.insert(out.end(), {p.pos.x, p.pos.y, p.color.r, p.timeToLive});
        return out;
    };
    auto a = run();
    auto b = run();
    // Two empty lists would also compare equal, so there must be something to compare first.
    ASSERT_FALSE(a.empty());
    // The floats are compared exactly on purpose: the same draws and the same steps must give the
    // same bits, not merely close values.
    EXPECT_EQ(a, b);
}

// Records the centre of every drawn particle (the first vertex of each dot is its centre).
class CentreRecorder : public engine::Renderer {
public:
    // Clearing here means centres holds the dots of one frame only, so a test must call beginFrame
    // before visit.
    void beginFrame(engine::Color4B) override { centres.clear(); }
    void drawTriangles(const engine::Vertex* v, size_t count, const engine::Texture*,
                       engine::BlendMode b) override {
        blend = b;
        // A dot is 12 triangles of 3 vertices, 36 in all, so every 36th vertex starts the next
        // dot. This holds only for particles drawn as dots, without a texture.
        for (size_t i = 0; i < count; i += 36) centres.push_back(v[i].pos);
    }
    void endFrame() override {}
    void clipChanged() override {}
    std::vector<engine::Vec2> centres;
    engine::BlendMode blend = engine::BlendMode::Alpha;
};

TEST_F(ParticleTest, FreeParticlesStayBehindAMovingSystemGroupedOnesFollow) {
    midpointRandom();
    for (auto type : {ParticleConfig::PositionType::Free, ParticleConfig::PositionType::Grouped}) {
        ParticleConfig c = plainConfig(1, 5.f, -1.f);
        c.emissionRate = 0.01f;
        c.positionType = type;
        ParticleSystem* ps = add(c);
        ps->setPosition(100.f, 100.f);
        // The scale must not shift the centre of a particle that sits right on the emitter, so the
        // expected points are the same as they would be at scale 1.
        ps->setScale(2.f);
        // The particle is emitted while the system stands at x = 100, and only then does the
        // system move to 300. A free particle must be drawn at 100, where it was born, and a
        // grouped one at 300, where the system is now.
        ps->step(100.f);
        ps->setPosition(300.f, 100.f);
        CentreRecorder rec;
        rec.beginFrame({});
        ps->visit(rec, engine::AffineTransform::identity(), 255, false);
        ASSERT_EQ(rec.centres.size(), 1u);
        float expectX = type == ParticleConfig::PositionType::Free ? 100.f : 300.f;
        EXPECT_NEAR(rec.centres[0].x, expectX, 1e-3f) << static_cast<int>(type);
        EXPECT_NEAR(rec.centres[0].y, 100.f, 1e-3f);
        ps->removeFromParent();
    }
}

TEST_F(ParticleTest, TexturedParticlesDrawTheirPictureTintedBySize) {
    midpointRandom();
    engine::Image img;
    img.width = img.height = 4;
    img.rgba.assign(64, 0);
    // Four bytes a pixel: setting the first and the fourth to 255 in 16 pixels gives full red and
    // full alpha, so the picture covers the black background completely.
    for (size_t i = 0; i < 64; i += 4) img.rgba[i] = img.rgba[i + 3] = 255;  // opaque red
    engine::Texture* tex = engine::TextureCache::getInstance()->addImage(std::move(img), "red_dot.png");
    ParticleConfig c = plainConfig(1, 5.f, -1.f);
    c.emissionRate = 0.01f;
    // Size 40 around (240, 400) covers x from 220 to 260 and y from 380 to 420.
    c.startParticleSize = c.finishParticleSize = 40.f;
    // White leaves the picture's own red as it is, so the pixels can be compared exactly.
    c.startColor = {1.f, 1.f, 1.f, 1.f};
    auto* ps = ParticleSystemQuad::createWithConfig(c);
    ps->setTexture(tex);
    ps->setPosition(240.f, 400.f);
    layer->addChild(ps);
    ps->step(100.f);
    engine::SoftwareRenderer r;
    r.beginFrame({0, 0, 0, 255});
    scene->visit(r, engine::AffineTransform::identity(), 255, false);
    EXPECT_EQ(r.pixelAtDesign(240.f, 400.f), (engine::Color4B{255, 0, 0, 255}));
    // This corner point also tells the quad from a dot: it lies 15 off in both directions, about
    // 21.2 from the centre, which is outside a circle of radius 20.
    EXPECT_EQ(r.pixelAtDesign(255.f, 415.f), (engine::Color4B{255, 0, 0, 255}));  // inside the 40 x 40 quad
    EXPECT_EQ(r.pixelAtDesign(265.f, 400.f), (engine::Color4B{0, 0, 0, 255}));    // outside it
    // The cache is shared by the whole program, so the picture would still be found under its name
    // by later tests.
    engine::TextureCache::getInstance()->removeAllTextures();
}

// Points the shared FileUtils at a fresh temporary folder, so that a test writes its plist there
// with write() and then creates the system by file name. The earlier search roots are kept and put
// back, since other tests in the same program use the same FileUtils.
class ParticlePlistTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        dir = m_tmp.path();
        oldRoots = engine::FileUtils::getInstance().searchRoots();
        engine::FileUtils::getInstance().setSearchRoots(dir.string(), "", "");
        engine::FileUtils::getInstance().resetReportedNames();
    }
    void TearDown() override {
        auto& f = engine::FileUtils::getInstance();
        // The saved list can hold fewer than three roots while the setter takes three, so each
        // index is checked against the size before it is used.
        f.setSearchRoots(oldRoots.size() > 0 ? oldRoots[0] : "", oldRoots.size() > 1 ? oldRoots[1] : "",
                         oldRoots.size() > 2 ? oldRoots[2] : "");
        f.resetReportedNames();
        ParticleTest::TearDown();
    }
    // The body goes in exactly as given, which lets a test write a broken document. The stream is
    // a temporary, so the file is closed and complete when the statement ends. A folder in the
    // name must exist already, because the stream does not create it.
    void write(const std::string& name, const std::string& dictBody) {
        std::ofstream(dir / name) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                     "<plist version=\"1.0\"><dict>"
                                  << dictBody << "</dict></plist>\n";
    }
    zmtest::TempDir m_tmp{"particles"};
    std::filesystem::path dir;
    std::vector<std::string> oldRoots;
};

TEST_F(ParticlePlistTest, ReadsTheDesignerKeys) {
    // Whole numbers such as maxParticles and emitterType are written as reals here, so the reader
    // has to accept a real where the config holds an int or an enum.
    write("Sparkle.plist",
          "<key>maxParticles</key><real>64</real>"
          "<key>duration</key><real>-1</real>"
          "<key>emitterType</key><real>1</real>"
          "<key>maxRadius</key><real>120</real><key>maxRadiusVariance</key><real>10</real>"
          "<key>minRadius</key><real>5</real>"
          "<key>rotatePerSecond</key><real>-30</real>"
          "<key>particleLifespan</key><real>1.5</real>"
          "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>"
          "<key>startColorVarianceAlpha</key><real>0.25</real>"
          "<key>finishColorAlpha</key><real>0</real>"
          "<key>sourcePositionx</key><real>160</real><key>sourcePositiony</key><real>240</real>"
          "<key>sourcePositionVariancex</key><real>7</real>"
          "<key>blendFuncSource</key><integer>770</integer>"
          "<key>blendFuncDestination</key><integer>1</integer>"
          "<key>textureFileName</key><string>spark.png</string>");
    ParticleSystemQuad* ps = ParticleSystemQuad::create("Sparkle.plist");
    ASSERT_NE(ps, nullptr);
    const ParticleConfig& c = ps->getConfig();
    EXPECT_EQ(c.maxParticles, 64);
    EXPECT_EQ(c.duration, -1.f);
    EXPECT_EQ(c.emitterType, ParticleConfig::EmitterType::Radial);
    EXPECT_EQ(c.maxRadius, 120.f);
    EXPECT_EQ(c.maxRadiusVariance, 10.f);
    EXPECT_EQ(c.minRadius, 5.f);
    EXPECT_EQ(c.rotatePerSecond, -30.f);
    EXPECT_EQ(c.startColor.g, 0.5f);
    EXPECT_EQ(c.startColorVariance.a, 0.25f);
    EXPECT_EQ(c.finishColor.a, 0.f);
    EXPECT_EQ(c.sourcePositionVariance.x, 7.f);
    EXPECT_EQ(c.blend, engine::BlendMode::Additive);
    // No spark.png exists in the folder. The config keeps the name as written, and the missing
    // picture does not keep the system from being created.
    EXPECT_EQ(c.textureFileName, "spark.png");
    // The plist's source position is where the system stands until the game moves it.
    EXPECT_EQ(ps->getPosition(), (engine::Vec2{160.f, 240.f}));
}

TEST_F(ParticlePlistTest, MissingPictureStillGivesASystemThatDrawsDots) {
    write("Dots.plist",
          "<key>maxParticles</key><real>3</real><key>particleLifespan</key><real>1</real>"
          "<key>duration</key><real>0</real><key>startParticleSize</key><real>10</real>"
          "<key>finishParticleSize</key><real>-1</real>"
          "<key>textureFileName</key><string>nowhere.png</string>");
    size_t before = logLines().size();
    ParticleSystemQuad* ps = ParticleSystemQuad::create("Dots.plist");
    ASSERT_NE(ps, nullptr);
    // Exactly one new line may appear in the log, and it has to name the picture, although the
    // system itself loads.
    ASSERT_EQ(logLines().size(), before + 1);
    EXPECT_NE(logLines().back().find("nowhere.png"), std::string::npos);
    EXPECT_EQ(ps->getTexture(), nullptr);
    layer->addChild(ps);
    // Duration 0 emits all 3 on the first frame, and with a life of 1 s they are all still alive
    // when they are drawn.
    frames(1);
    ASSERT_EQ(ps->getParticleCount(), 3u);
    EXPECT_EQ(ps->getParticles()[0].size, 10.f);  // -1: the size stays
    engine::NullRenderer r;
    r.beginFrame({});
    ps->visit(r, engine::AffineTransform::identity(), 255, false);
    // Without a texture each particle falls back to the dot, the same 36 vertices that
    // CentreRecorder steps over.
    EXPECT_EQ(r.trianglesThisFrame(), 3u * 12u);  // a 12-triangle dot each
}

TEST_F(ParticlePlistTest, PictureBesideTheSystemIsFoundFirst) {
    // The folder has to exist before write() runs, since opening an output stream does not create
    // folders.
    std::filesystem::create_directories(dir / "fx");
    write("fx/Spark.plist",
          "<key>maxParticles</key><real>1</real><key>textureFileName</key><string>dot.png</string>");
    // A 2 x 2 picture in the folder and none at the top.
    engine::Image img;
    img.width = img.height = 2;
    img.rgba.assign(16, 255);
    std::string err;
    ASSERT_TRUE(engine::writePngFile((dir / "fx" / "dot.png").string(), img, err)) << err;
    ParticleSystemQuad* ps = ParticleSystemQuad::create("fx/Spark.plist");
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr);
    // The texture's name carries the folder of the plist although the plist says only "dot.png",
    // which shows that the picture was looked up beside the plist.
    EXPECT_EQ(ps->getTexture()->getName(), "fx/dot.png");
    engine::TextureCache::getInstance()->removeAllTextures();
}

TEST_F(ParticlePlistTest, BlendFactorsMapToOurModes) {
    struct Case {
        int src, dst;
        engine::BlendMode want;
    };
    // In these four pairs the second factor decides: 1 gives Additive and 771 gives Alpha, whether
    // the first is 770 or 1.
    for (Case k : {Case{770, 771, engine::BlendMode::Alpha}, Case{770, 1, engine::BlendMode::Additive},
                   Case{1, 1, engine::BlendMode::Additive}, Case{1, 771, engine::BlendMode::Alpha}})
        EXPECT_EQ(ParticleConfig::blendFromGL(k.src, k.dst), k.want) << k.src << "/" << k.dst;
}

TEST_F(ParticlePlistTest, BadFilesGiveNoSystemAndOneLineNamingThem) {
    write("Wrong.plist", "<key>maxParticles</key><string>many</string>");
    write("Kind.plist", "<key>maxParticles</key><real>5</real><key>emitterType</key><real>4</real>");
    // The value is never closed, so the end tags that write() adds do not match and the whole
    // document fails to parse.
    write("Broken.plist", "<key>maxParticles</key><real>5");
    // Numbers that no int or float can hold are refused, not converted.
    write("NanKind.plist", "<key>maxParticles</key><real>5</real><key>emitterType</key><string>nan</string>");
    write("NanPosition.plist",
          "<key>maxParticles</key><real>5</real><key>positionType</key><string>-nan</string>");
    // 1e300 is a valid double but far beyond an int. In the next file 1e39 is likewise a valid
    // double, but above the largest float, about 3.4e38.
    write("HugeBlend.plist",
          "<key>maxParticles</key><real>5</real><key>blendFuncDestination</key><real>1e300</real>");
    write("HugeSpeed.plist", "<key>maxParticles</key><real>5</real><key>speed</key><real>1e39</real>");
    struct Case {
        const char* file;
        const char* says;
    };
    for (Case k : {Case{"Missing.plist", "not found"}, Case{"Wrong.plist", "maxParticles"},
                   Case{"Kind.plist", "emitterType"}, Case{"Broken.plist", "Broken.plist"},
                   Case{"NanKind.plist", "emitterType"}, Case{"NanPosition.plist", "positionType"},
                   Case{"HugeBlend.plist", "blendFuncDestination"}, Case{"HugeSpeed.plist", "speed"}}) {
        // The count is taken afresh for each file, so each failure has to add exactly one line of
        // its own.
        size_t before = logLines().size();
        EXPECT_EQ(ParticleSystemQuad::create(k.file), nullptr) << k.file;
        ASSERT_EQ(logLines().size(), before + 1) << k.file;
        EXPECT_NE(logLines().back().find(k.file), std::string::npos) << logLines().back();
        // The line must also say what is wrong, for a bad value by naming its key. For
        // Broken.plist the file name is all that is asked for, as no single key is at fault.
        EXPECT_NE(logLines().back().find(k.says), std::string::npos) << logLines().back();
    }
}

}  // namespace

namespace {

// A particle file is parsed once and shared, but never stale: a file rewritten between
// two systems (here to another count of the same length, within the same clock tick)
// gives the second system what the file says now.
TEST_F(ParticlePlistTest, ARewrittenFileGivesTheNewEmitter) {
    // This is a format string with a single %d. Filled in it is about 80 characters, well within
    // the buffer of 160.
    const char* body = "<key>maxParticles</key><real>%d</real><key>particleLifespan</key><real>1</real>";
    char text[160];
    // The repeated 7 covers a file rewritten with the same text, which must work as well as one
    // that changed.
    for (int count : {5, 7, 7, 3}) {
        std::snprintf(text, sizeof text, body, count);
        write("Burst.plist", text);
        ParticleSystemQuad* ps = ParticleSystemQuad::create("Burst.plist");
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->getConfig().maxParticles, count);
        engine::NodeInfo info;
        ps->describe(info);
        // The system's description gives the plist it was made from as its image.
        EXPECT_EQ(info.image, "Burst.plist");
    }
}

}  // namespace
