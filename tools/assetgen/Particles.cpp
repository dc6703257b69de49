// Particle systems: one plist per effect the game names, and the small textures they use.
#include <cstdio>
#include <map>
#include <string>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Manifest.h"

namespace assetgen {

namespace {

// Emitter settings in the particle-designer vocabulary (design pixels, degrees, seconds).
struct Emitter {
    // The defaults describe a short burst in all directions that shrinks and fades out; the
    // builders below set only what differs. Each variance is a plus or minus around its value.
    int maxParticles = 30;
    // In seconds; -1 means the emitter runs until it is stopped.
    float duration = 0.1f;
    // Type 0 is the gravity mode, which uses speed, gravity and the accelerations. The radius and
    // rotatePerSecond fields belong to the radial mode, and no effect here sets them.
    int emitterType = 0;
    float gravityx = 0, gravityy = 0;
    float speed = 100, speedVariance = 30;
    float radialAcceleration = 0, radialAccelVariance = 0, tangentialAcceleration = 0,
          tangentialAccelVariance = 0;
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0, rotatePerSecond = 0,
          rotatePerSecondVariance = 0;
    // 90 degrees points up, and a variance of 180 covers the full circle.
    float angle = 90, angleVariance = 180;
    float life = 0.6f, lifeVariance = 0.2f;
    float startSize = 16, startSizeVariance = 6, finishSize = 4, finishSizeVariance = 2;
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    // White leaves the texture's own colours unchanged; the alpha going from 1 to 0 is what fades
    // a particle out.
    Col start = {1, 1, 1, 1}, startVar = {0, 0, 0, 0}, finish = {1, 1, 1, 0}, finishVar = {0, 0, 0, 0};
    float sourceVarX = 0, sourceVarY = 0;
    bool additive = false;
    // Must name a texture that addParticles registers as a picture, as the plist refers to it by
    // file name alone.
    std::string texture = "Particle_Drop.png";
};

// Builds the plist text key by key. Strings go in unescaped, so a texture name must not contain
// '&' or '<'.
std::string plist(const Emitter& e) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // Four decimals are kept, so 0.06 is written as 0.0600. Key and tags must fit the 160 bytes,
    // or snprintf would cut off the closing tag.
    auto real = [&](const char* k, float v) {
        char b[160];
        std::snprintf(b, sizeof b, "\t<key>%s</key>\n\t<real>%.4f</real>\n", k, v);
        s += b;
    };
    auto integer = [&](const char* k, int v) {
        char b[160];
        std::snprintf(b, sizeof b, "\t<key>%s</key>\n\t<integer>%d</integer>\n", k, v);
        s += b;
    };
    integer("maxParticles", e.maxParticles);
    real("duration", e.duration);
    integer("emitterType", e.emitterType);
    real("gravityx", e.gravityx);
    real("gravityy", e.gravityy);
    real("speed", e.speed);
    real("speedVariance", e.speedVariance);
    real("radialAcceleration", e.radialAcceleration);
    real("radialAccelVariance", e.radialAccelVariance);
    real("tangentialAcceleration", e.tangentialAcceleration);
    real("tangentialAccelVariance", e.tangentialAccelVariance);
    real("maxRadius", e.maxRadius);
    real("maxRadiusVariance", e.maxRadiusVariance);
    real("minRadius", e.minRadius);
    real("minRadiusVariance", e.minRadiusVariance);
    real("rotatePerSecond", e.rotatePerSecond);
    real("rotatePerSecondVariance", e.rotatePerSecondVariance);
    real("angle", e.angle);
    real("angleVariance", e.angleVariance);
    // From here on some keys are spelled differently from the fields; a reader looks them up by
    // these exact names, so renaming a field must not change its key.
    real("particleLifespan", e.life);
    real("particleLifespanVariance", e.lifeVariance);
    real("startParticleSize", e.startSize);
    real("startParticleSizeVariance", e.startSizeVariance);
    real("finishParticleSize", e.finishSize);
    real("finishParticleSizeVariance", e.finishSizeVariance);
    real("rotationStart", e.rotationStart);
    real("rotationStartVariance", e.rotationStartVariance);
    real("rotationEnd", e.rotationEnd);
    real("rotationEndVariance", e.rotationEndVariance);
    // Writes four keys per colour, so "startColor" becomes startColorRed, startColorGreen,
    // startColorBlue and startColorAlpha. The variances follow the same scheme, as in
    // startColorVarianceRed.
    auto colour = [&](const char* prefix, Col c) {
        std::string p = prefix;
        real((p + "Red").c_str(), c.r);
        real((p + "Green").c_str(), c.g);
        real((p + "Blue").c_str(), c.b);
        real((p + "Alpha").c_str(), c.a);
    };
    colour("startColor", e.start);
    colour("startColorVariance", e.startVar);
    colour("finishColor", e.finish);
    colour("finishColorVariance", e.finishVar);
    // The source itself stays at 0, 0; only the variances below spread the points where particles
    // appear.
    real("sourcePositionx", 0);
    real("sourcePositiony", 0);
    real("sourcePositionVariancex", e.sourceVarX);
    real("sourcePositionVariancey", e.sourceVarY);
    // These are OpenGL blend factors. Source alpha with 771, one minus source alpha, covers what
    // lies behind; source alpha with 1 adds to it, so overlapping particles grow brighter.
    integer("blendFuncSource", 770);
    integer("blendFuncDestination", e.additive ? 1 : 771);
    s += "\t<key>textureFileName</key>\n\t<string>" + e.texture + "</string>\n";
    s += "</dict>\n</plist>\n";
    return s;
}

// A drop thrown straight up at 190 against a gravity of 700 turns after about 0.27 s, some 26
// pixels up, and falls for the rest of its 0.55 s.
Emitter juice(Col c) {
    Emitter e;
    e.maxParticles = 28;
    e.gravityy = -700;
    e.speed = 190;
    e.speedVariance = 80;
    e.life = 0.55f;
    e.startSize = 16;
    e.finishSize = 5;
    e.start = withAlpha(c, 1);
    // The variance shifts the colour a little from drop to drop; its alpha of 0 keeps every drop
    // opaque at the start.
    e.startVar = {0.06f, 0.06f, 0.06f, 0};
    e.finish = withAlpha(c, 0);
    e.texture = "Particle_Drop.png";
    return e;
}

Emitter shards(const std::string& texture, int n, float speed) {
    Emitter e;
    e.maxParticles = n;
    e.gravityy = -800;
    e.speed = speed;
    // The spread follows the speed: 170 gives 102 to 238.
    e.speedVariance = speed * 0.4f;
    // Around the default angle of 90 this makes a fan from 20 to 160 degrees, so the pieces fly
    // upwards before they drop.
    e.angleVariance = 70;
    e.life = 0.8f;
    e.startSize = 22;
    e.startSizeVariance = 8;
    e.finishSize = 14;
    // Pieces start at any angle and end up to one and a half turns either way, so they tumble in
    // both directions.
    e.rotationStartVariance = 180;
    e.rotationEnd = 0;
    e.rotationEndVariance = 540;
    // The start colour stays at its white default, which shows the painted colours of the texture;
    // pieces end at a fifth of their opacity instead of fading out fully.
    e.finish = {1, 1, 1, 0.2f};
    e.texture = texture;
    return e;
}

Emitter fireworks(Col c) {
    Emitter e;
    e.maxParticles = 90;
    e.duration = 0.08f;
    e.gravityy = -140;
    e.speed = 190;
    // Small beside the speed of 190, so the sparks, at 150 to 230, spread as a loose shell and not
    // as a filled disc.
    e.speedVariance = 40;
    e.life = 1.0f;
    e.lifeVariance = 0.3f;
    e.startSize = 12;
    e.finishSize = 2;
    e.start = c;
    e.startVar = {0.1f, 0.1f, 0.1f, 0};
    // Sparks turn paler while they fade, halfway to white if lighten works as a blend factor.
    e.finish = withAlpha(lighten(c, 0.5f), 0);
    e.additive = true;
    e.texture = "Particle_Spark.png";
    return e;
}

Emitter confetti(Col c) {
    Emitter e;
    e.maxParticles = 120;
    e.duration = 2.5f;
    e.gravityy = -160;
    // Points down, so with the variance the pieces leave at 220 to 320 degrees.
    e.angle = 270;
    e.angleVariance = 50;
    e.speed = 140;
    e.speedVariance = 60;
    // Pieces appear along a strip 480 design pixels wide, not at one point.
    e.sourceVarX = 240;
    // At the mean speed a piece sent straight down covers 140 * 3 + 160 * 9 / 2 = 1140 design
    // pixels in 3 s.
    e.life = 3.0f;
    e.lifeVariance = 0.8f;
    e.startSize = 18;
    e.startSizeVariance = 5;
    e.finishSize = 16;
    e.rotationStartVariance = 180;
    e.rotationEndVariance = 720;
    e.start = c;
    e.startVar = {0.12f, 0.12f, 0.12f, 0};
    e.finish = withAlpha(c, 0.3f);
    e.texture = "Particle_Confetti.png";
    return e;
}

Emitter stars(int n, float spread) {
    Emitter e;
    e.maxParticles = n;
    e.duration = 0.25f;
    e.gravityy = -120;
    // spread scales only the mean speed, 0.8 giving 120 and 1.25 giving 187.5; the variance stays
    // at 60.
    e.speed = 150 * spread;
    e.speedVariance = 60;
    e.life = 1.3f;
    e.lifeVariance = 0.3f;
    e.startSize = 28;
    e.startSizeVariance = 8;
    e.finishSize = 6;
    e.rotationStartVariance = 180;
    e.rotationEndVariance = 360;
    e.start = hex(0xFFE680);
    // Varies green and blue only, so the stars range around gold without losing brightness in red.
    e.startVar = {0, 0.1f, 0.2f, 0};
    e.finish = withAlpha(hex(0xFFFFFF), 0);
    e.additive = true;
    e.texture = "Particle_Star.png";
    return e;
}

}  // namespace

// Registers the plists first and then the textures they name. The order of the two does not matter
// here, since nothing is rendered yet, but both halves have to agree on the file names.
void addParticles(Manifest& m) {
    auto add = [&](const std::string& name, Emitter e) {
        // The closure holds its own copy of the emitter, because the parameter is gone when add
        // returns and the text is made only when the closure is called.
        m.particles.push_back({name, [e] { return plist(e); }});
    };
    // The numbers 0 to 9 must agree with the "Juice%d.plist" range in buildManifest.
    for (int k = 0; k <= 9; ++k)
        add("Juice" + std::to_string(k) + ".plist", juice(fruitColour(classicFruit(k))));
    static const uint32_t rainbow[] = {0xFF3B5C, 0xFF9A1F, 0xFFE83A, 0x4CD964, 0x2EC5FF, 0x5B6BFF, 0xC04CFF};
    // Names count from 1 and the colours from 0, so Rainbow_Particle_1 takes 0xFF3B5C. The 7 must
    // agree with the length of rainbow and with the range in buildManifest.
    for (int i = 1; i <= 7; ++i) {
        Emitter e;
        e.maxParticles = 50;
        e.duration = -1;
        // At 25 for 0.45 s a particle drifts only about 11 pixels, so the glow stays close to its
        // source.
        e.speed = 25;
        e.speedVariance = 10;
        e.life = 0.45f;
        e.lifeVariance = 0.1f;
        e.startSize = 26;
        e.finishSize = 4;
        e.start = hex(rainbow[i - 1]);
        e.finish = withAlpha(hex(0xFFFFFF), 0);
        e.additive = true;
        e.texture = "Particle_Glow.png";
        add("Rainbow_Particle_" + std::to_string(i) + ".plist", e);
    }
    const std::pair<const char*, int> slice[] = {
        {"PengZhi_cm.plist", 1},  {"PengZhi_xxgg.plist", 2}, {"PengZhi_xj.plist", 3},
        {"PengZhi_hs.plist", 4},  {"PengZhi_lvpg.plist", 5}, {"PengZhi_mgmg.plist", 6},
        {"PengZhi_hlg.plist", 7}, {"PengZhi_xl.plist", 8},   {"PengZhi_nmnm.plist", 9}};
    for (auto [name, k] : slice) {
        // Takes gravity, fade and texture from juice and makes the splash bigger: at 230 a drop
        // rises about 38 pixels instead of 26. The colour comes from sliceFruit, not from
        // classicFruit as for the Juice effects.
        Emitter e = juice(fruitColour(sliceFruit(k)));
        e.maxParticles = 40;
        e.speed = 230;
        e.startSize = 20;
        add(name, e);
    }
    {
        Emitter e;
        e.maxParticles = 30;
        e.duration = -1;
        e.gravityy = -60;
        // Sparks leave at 30 to 110 degrees, up and leaning to one side, and travel about 24
        // pixels in their mean life.
        e.angle = 70;
        e.angleVariance = 40;
        e.speed = 60;
        e.speedVariance = 25;
        e.life = 0.4f;
        e.lifeVariance = 0.15f;
        e.startSize = 9;
        e.finishSize = 2;
        e.start = hex(0xFFE14A);
        e.startVar = {0, 0.2f, 0.1f, 0};
        e.finish = withAlpha(hex(0xFF5A1A), 0);
        e.additive = true;
        e.texture = "Particle_Spark.png";
        add("BombFrame.plist", e);
    }
    {
        Emitter e;
        e.maxParticles = 24;
        e.duration = -1;
        // A narrow beam, 65 to 115 degrees, rising from a flat source 36 pixels wide and 6 high.
        e.angleVariance = 25;
        e.speed = 28;
        e.speedVariance = 10;
        e.sourceVarX = 18;
        e.sourceVarY = 3;
        e.life = 1.0f;
        e.startSize = 14;
        e.finishSize = 4;
        e.start = hex(0xC8A8FF);
        e.startVar = {0.1f, 0.1f, 0, 0};
        e.finish = withAlpha(hex(0xFFFFFF), 0);
        e.additive = true;
        e.texture = "Particle_Glow.png";
        add("Portal_Light.plist", e);
    }
    add("LockSpiece.plist", shards("Particle_LockPiece.png", 14, 170));
    add("IceeSpiece.plist", shards("Particle_IceShard.png", 18, 180));
    add("ObstacleSpiece.plist", shards("Particle_WoodChip.png", 18, 190));
    {
        // Shares the wood chip texture but throws fewer, slower and smaller pieces. finishSize
        // stays at 14, so they hardly shrink from 16.
        Emitter e = shards("Particle_WoodChip.png", 12, 150);
        e.startSize = 16;
        add("ObstacleSpiece_2.plist", e);
    }
    {
        Emitter e;
        e.maxParticles = 60;
        e.duration = -1;
        // Slow and short-lived: about 4 pixels in 0.35 s, so the light hangs where it was emitted.
        e.speed = 12;
        e.speedVariance = 6;
        e.sourceVarX = 4;
        e.sourceVarY = 4;
        e.life = 0.35f;
        e.lifeVariance = 0.1f;
        e.startSize = 22;
        e.finishSize = 3;
        e.start = hex(0xFFF6C0);
        e.finish = withAlpha(hex(0xFFB01A), 0);
        e.additive = true;
        e.texture = "Particle_Glow.png";
        add("StripParticle.plist", e);
    }
    {
        Emitter e;
        e.maxParticles = 20;
        e.duration = -1;
        e.speed = 18;
        e.speedVariance = 8;
        // Stars appear anywhere in a box of 44 by 44 pixels around the source and drift about 16
        // pixels, with no gravity to pull them down.
        e.sourceVarX = 22;
        e.sourceVarY = 22;
        e.life = 0.9f;
        e.lifeVariance = 0.3f;
        e.startSize = 16;
        e.finishSize = 4;
        e.rotationEndVariance = 180;
        e.start = hex(0xFFE680);
        e.finish = withAlpha(hex(0xFFFFFF), 0);
        e.additive = true;
        e.texture = "Particle_Star.png";
        add("Key_Points.plist", e);
    }
    add("Fireworks.plist", fireworks(hex(0xFF5A3A)));
    add("Fireworks_Blue.plist", fireworks(hex(0x4AB8FF)));
    add("Fireworks_Green.plist", fireworks(hex(0x6AF04A)));
    add("Cele_G.plist", confetti(hex(0x5AD84A)));
    add("Cele_Y.plist", confetti(hex(0xFFD23A)));
    add("Cele_R.plist", confetti(hex(0xFF4A5A)));
    // Number and speed rise together from one star to three: 18, 32 and 50 particles at mean
    // speeds of 120, 150 and 187.5.
    add("Victory_Star1.plist", stars(18, 0.8f));
    add("Victory_Star2.plist", stars(32, 1.0f));
    add("Victory_Star3.plist", stars(50, 1.25f));
    {
        // The green peach goes up in a puff that must read on the light board: a dense,
        // grey-green cloud that swells and drifts up before it thins out.
        Emitter e;
        e.maxParticles = 44;
        e.duration = 0.3f;
        // Positive, so it lifts the cloud: over 1.3 s it adds about 42 pixels of rise.
        e.gravityy = 50;
        e.speed = 50;
        e.speedVariance = 20;
        e.sourceVarX = 14;
        e.sourceVarY = 14;
        e.life = 1.3f;
        e.lifeVariance = 0.3f;
        e.startSize = 56;
        e.startSizeVariance = 12;
        // Grows to more than twice its start size while the alpha falls to 0. Blending stays
        // normal, as additive smoke would vanish against a light board.
        e.finishSize = 120;
        e.rotationEndVariance = 90;
        e.start = {0.8f, 0.86f, 0.76f, 1.0f};
        e.finish = {0.92f, 0.94f, 0.9f, 0};
        e.texture = "Particle_Smoke.png";
        add("SmokeTao.plist", e);
    }

    // Textures: white or lightly tinted so the plist colours show through.
    auto tex = [&](const std::string& name, std::function<Canvas()> f) {
        // Textures go among the pictures without a sheet, so each remains a file of its own that a
        // plist can name. The painters capture nothing and can run in any order.
        m.pictures.push_back({name, kNoSheet, std::move(f)});
    };
    tex("Particle_Drop.png", [] {
        Canvas c(32, 32);
        // At y 16 the circle spans x 6.5 to 25.5 and the triangle's base 8 to 24, so the base lies
        // inside the circle and the two join without a gap.
        c.fill(grow(grow(unite(circle({16, 19}, 10), polygon({{16, 3}, {24, 16}, {8, 16}})), -2), 2),
               radial({13, 15}, 14, Col{1, 1, 1, 1}, Col{0.85f, 0.85f, 0.85f, 0.9f}));
        c.fill(ellipse({12, 16}, 3, 4), Col{1, 1, 1, 1});
        return c;
    });
    tex("Particle_Glow.png", [] {
        Canvas c(32, 32);
        // The alpha reaches 0 at the rim, half a pixel inside the canvas, so the square edge of
        // the texture cannot show.
        c.fill(circle({16, 16}, 15.5f), radial({16, 16}, 15.5f, Col{1, 1, 1, 1}, Col{1, 1, 1, 0}));
        return c;
    });
    tex("Particle_Spark.png", [] {
        Canvas c(24, 24);
        c.fill(circle({12, 12}, 11.5f), radial({12, 12}, 11.5f, Col{1, 1, 1, 1}, Col{1, 1, 1, 0}));
        drawSparkle(c, {12, 12}, 11, Col{1, 1, 1, 1});
        return c;
    });
    tex("Particle_Star.png", [] {
        Canvas c(32, 32);
        // The glow goes first so that the solid star covers its inner part and only the halo
        // remains around it.
        c.glow(star({16, 17}, 5, 13, 6), 2, Col{1, 1, 1, 0.6f});
        c.fill(star({16, 17}, 5, 13, 6), Col{1, 1, 1, 1});
        return c;
    });
    tex("Particle_IceShard.png", [] {
        Canvas c(32, 32);
        Sdf s = polygon({{4, 20}, {14, 3}, {28, 10}, {22, 28}});
        // Painting the grown shape first and the shape itself over it leaves a dark rim 1.2 pixels
        // wide. The wood chip and the lock piece get their outlines the same way, so this order
        // must be kept.
        c.fill(grow(s, 1.2f), hex(0x2A7AB0));
        c.fill(s, linear({4, 3}, hex(0xF2FCFF), {28, 28}, hex(0x8AD8FF)));
        c.fill(polygon({{8, 18}, {14, 6}, {18, 12}}), Col{1, 1, 1, 0.8f});
        return c;
    });
    tex("Particle_WoodChip.png", [] {
        Canvas c(32, 32);
        Sdf s = polygon({{3, 12}, {26, 5}, {29, 14}, {7, 24}});
        c.fill(grow(s, 1.2f), hex(0x4A2A10));
        c.fill(s, linear({3, 5}, hex(0xE0A060), {29, 24}, hex(0xA8642A)));
        // Drawn last, or the gradient would hide this line of grain.
        c.fill(segment({6, 15}, {25, 9}, 0.8f), hex(0x7A4418));
        return c;
    });
    tex("Particle_LockPiece.png", [] {
        Canvas c(32, 32);
        Sdf link = transformed(ring({16, 16}, 8, 3), {16, 16}, 30, 1.4f, 1.0f);
        c.fill(grow(link, 1.2f), hex(0x2A2E36));
        c.fill(link, linear({0, 4}, hex(0xE8ECF2), {0, 28}, hex(0x7A828E)));
        return c;
    });
    tex("Particle_Smoke.png", [] {
        Canvas c(64, 64);
        // Four puffs of radius 16 overlap, each fading to 0 at its rim, so they merge into one
        // lumpy cloud. Together they span x 10 to 54 and y 6 to 54, which fits the 64 pixel
        // canvas.
        for (V2 p : {V2{26, 30}, V2{38, 28}, V2{32, 38}, V2{30, 22}})
            c.fill(circle(p, 16), radial(p, 16, Col{1, 1, 1, 0.85f}, Col{1, 1, 1, 0}));
        return c;
    });
    // One white texture serves the three confetti plists, whose start colours alone make the
    // pieces green, yellow or red.
    tex("Particle_Confetti.png", [] {
        Canvas c(20, 20);
        c.fill(roundRect({10, 10}, {8, 5}, 1.5f), Col{1, 1, 1, 1});
        c.fill(roundRect({10, 7}, {7, 1.2f}, 1), Col{1, 1, 1, 0.6f});
        return c;
    });
}

}  // namespace assetgen
