/*
 * Builds the table of assets and answers questions about names from it. buildManifest lets the
 * registration helpers append their entries and then adds the ranges of the numbered names.
 * gameNames and generatedFiles derive two lists from the same entries, one as the game asks for
 * them and one as they lie on disk, so a new kind of asset has to be added to both. expandPattern
 * looks in the range table first and falls back to matching the names from gameNames.
 */
#include "tools/assetgen/Manifest.h"

#include <cstdio>
#include <set>

namespace assetgen {

namespace {

// Both ends are included: 10 to 60 in steps of 10 gives six names. The pattern is used as the
// printf format itself, so it must hold exactly one "%d" and no other conversion.
std::vector<std::string> range(const char* pattern, int from, int to, int step = 1) {
    std::vector<std::string> out;
    for (int i = from; i <= to; i += step) {
        char b[160];
        std::snprintf(b, sizeof b, pattern, i);
        out.push_back(b);
    }
    return out;
}

// The second number runs fastest: Guozhi1_0, Guozhi1_1, Guozhi1_2, Guozhi2_0 and so on, 27 names
// for 1..9 and 0..2.
std::vector<std::string> range2(const char* pattern, int a0, int a1, int b0, int b1) {
    std::vector<std::string> out;
    for (int a = a0; a <= a1; ++a)
        for (int b = b0; b <= b1; ++b) {
            char buf[160];
            std::snprintf(buf, sizeof buf, pattern, a, b);
            out.push_back(buf);
        }
    return out;
}

// The size test must come first, as the unsigned subtraction would wrap around for a name shorter
// than the ending.
bool endsWith(const std::string& s, const std::string& e) {
    return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

}  // namespace

// Digits are taken greedily and never given back, so a pattern with a literal digit right after
// "%d" matches nothing.
bool matchesPattern(const std::string& name, const std::string& pattern) {
    // "%d" stands for an optional minus and one or more digits; everything else is literal.
    size_t i = 0, j = 0;
    while (j < pattern.size()) {
        if (pattern.compare(j, 2, "%d") == 0) {
            if (i < name.size() && name[i] == '-') ++i;
            size_t start = i;
            while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
            // A lone minus is not a number: "Fruit-.png" does not fit "Fruit%d.png".
            if (i == start) return false;
            j += 2;
        } else {
            if (i >= name.size() || name[i] != pattern[j]) return false;
            ++i;
            ++j;
        }
    }
    // Leftover characters mean no match, so a name that merely begins like the pattern is refused.
    return i == name.size();
}

Manifest buildManifest(const std::vector<TutorialLevel>& tutorials) {
    Manifest m;
    // addParticles appends its textures to the pictures too, so that list is not complete after
    // addPictures alone.
    addPictures(m, tutorials);
    addParticles(m);
    addAnimations(m);
    addSounds(m);
    addFonts(m);
    addAppIcons(m);
    m.dataFiles = {"LevelOfClassic.plist", "LevelOfGuanKaList.plist"};
    // This assignment replaces the whole list, so it has to stay ahead of the push_back calls
    // below.
    m.patterns = {
        {"Fruit%d.png", range("Fruit%d.png", 0, 9)},
        {"Fruit%d_Left.png", range("Fruit%d_Left.png", 1, 6)},
        {"Fruit%d_Right.png", range("Fruit%d_Right.png", 1, 6)},
        {"Bomb%d.png", range("Bomb%d.png", 0, 9)},
        {"Bomb_Num_%d.png", range("Bomb_Num_%d.png", 0, 20)},
        {"HLight%d.png", range("HLight%d.png", 0, 7)},
        {"Game_ScoreAdd-%d.png", range("Game_ScoreAdd-%d.png", 10, 60, 10)},
        {"Game_Star%d.png", range("Game_Star%d.png", 0, 3)},
        {"Explosion_%d.png", range("Explosion_%d.png", 0, 12)},
        {"Guozhi%d_%d.png", range2("Guozhi%d_%d.png", 1, 9, 0, 2)},
        {"reward%d.png", range("reward%d.png", 0, 3)},
        {"Over_Fail_Tip%d.png", range("Over_Fail_Tip%d.png", 1, 8)},
        {"Juice%d.plist", range("Juice%d.plist", 0, 9)},
        {"Rainbow_Particle_%d.plist", range("Rainbow_Particle_%d.plist", 1, 7)},
        {"Victory_Star%d.plist", range("Victory_Star%d.plist", 1, 3)},
        {"ui_daofeng_%d.png", range("ui_daofeng_%d.png", 0, 3)},
        {"shin%d.png", range("shin%d.png", 1, 3)},
        {"Music/TW_juiceSound_%d.mp3", range("Music/TW_juiceSound_%d.mp3", 1, 3)},
    };
    // Also lists the patterns whose first number is already filled in, since expandPattern
    // compares the pattern text exactly. "%%d" prints as "%d": k = 3 gives "Guozhi3_%d.png", which
    // range then expands to Guozhi3_0.png to Guozhi3_2.png.
    for (int k = 1; k <= 9; ++k) {
        char p[64];
        std::snprintf(p, sizeof p, "Guozhi%d_%%d.png", k);
        m.patterns.push_back({p, range(p, 0, 2)});
    }
    // Only existing steps get a name: level 4 with two steps gives Tutorial_Black_4_1.png and
    // Tutorial_Black_4_2.png. Without tutorials the pattern is still listed, with no names.
    NamePattern tut{"Tutorial_Black_%d_%d.png", {}};
    for (const TutorialLevel& t : tutorials)
        for (int s = 1; s <= t.steps; ++s) {
            char b[64];
            std::snprintf(b, sizeof b, "Tutorial_Black_%d_%d.png", t.level, s);
            tut.names.push_back(b);
        }
    m.patterns.push_back(tut);
    return m;
}

std::vector<std::string> gameNames(const Manifest& m) {
    std::vector<std::string> out;
    for (const PictureDef& p : m.pictures) out.push_back(p.name);
    // Only the plist of a sheet is named here, and only the .fnt of a font; their pictures appear
    // in generatedFiles.
    out.push_back(std::string(kLineSourceSheet) + ".plist");
    out.push_back(std::string(kBlastSheet) + ".plist");
    for (const FontDef& f : m.fonts) out.push_back(f.name);
    for (const ParticleDef& p : m.particles) out.push_back(p.name);
    for (const AnimationDef& a : m.animations) {
        out.push_back("Export/" + a.name + ".ExportJson");
        out.push_back(a.sheetBase + ".plist");
        out.push_back(a.sheetBase + ".png");
    }
    for (const SoundDef& s : m.sounds) out.push_back(s.name);
    return out;
}

std::string generatedFileFor(const std::string& name) {
    if (endsWith(name, ".mp3")) return name.substr(0, name.size() - 4) + ".ogg";
    return name;
}

std::vector<std::string> generatedFiles(const Manifest& m) {
    std::vector<std::string> out;
    for (const PictureDef& p : m.pictures) out.push_back(p.name);
    for (const char* s : {kLineSourceSheet, kBlastSheet}) {
        out.push_back(std::string(s) + ".plist");
        out.push_back(std::string(s) + ".png");
    }
    for (const FontDef& f : m.fonts) {
        out.push_back(f.name);
        // Cuts four characters, so a font name must end in a dot and three letters:
        // "Game_Font_ScoreNum.fnt" gives "Game_Font_ScoreNum.png".
        out.push_back(f.name.substr(0, f.name.size() - 4) + ".png");
    }
    for (const ParticleDef& p : m.particles) out.push_back(p.name);
    for (const AnimationDef& a : m.animations) {
        out.push_back("Export/" + a.name + ".ExportJson");
        out.push_back(a.sheetBase + ".plist");
        out.push_back(a.sheetBase + ".png");
    }
    for (const SoundDef& s : m.sounds) out.push_back(generatedFileFor(s.name));
    return out;
}

// A listed pattern returns its range as it stands, even an empty one, without checking the names
// against the manifest's entries.
std::vector<std::string> expandPattern(const Manifest& m, const std::string& pattern) {
    for (const NamePattern& p : m.patterns)
        if (p.pattern == pattern) return p.names;
    // A pattern the table does not list: every provided name of that shape.
    std::vector<std::string> out;
    for (const std::string& n : gameNames(m))
        if (matchesPattern(n, pattern)) out.push_back(n);
    return out;
}

}  // namespace assetgen
