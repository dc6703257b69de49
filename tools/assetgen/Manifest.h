// Manifest: every asset the game names, what kind it is and where it goes, with the
// ranges of the numbered ("%d") names. The generator writes exactly this list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Levels.h"

namespace assetgen {

// Sprite-frame sheets a picture is also packed into.
enum SheetBits : unsigned { kNoSheet = 0, kLineSource = 1, kBlast = 2 };
inline constexpr const char* kLineSourceSheet = "BlastLineSource";
inline constexpr const char* kBlastSheet = "Blast";

struct PictureDef {
    std::string name;  // relative path, as the game names it
    unsigned sheets = kNoSheet;
    std::function<Canvas()> paint;
};

struct FontDef {
    std::string name;  // "Game_Font_ScoreNum.fnt"
    float size;        // glyph pixel size
    uint32_t fillTop, fillBottom, outline;
    float outlineWidth;
};

struct ParticleDef {
    std::string name;                    // "Juice1.plist"
    std::function<std::string()> plist;  // the plist text
};

struct AnimationDef {
    std::string name;       // "anim1": the armature's and the file's base name
    std::string sheetBase;  // "Export/anim10" (+ .plist / .png)
    bool loop;
    float delay;
    int frames;
    int size;
    std::function<Canvas(int frame, int frames, int size)> paint;
};

enum class SoundKind { Effect, Music };
struct SoundDef {
    std::string name;  // as the game asks for it ("Music/buttonSub.mp3")
    SoundKind kind;
    std::function<std::vector<float>()> synth;  // mono samples at 44.1 kHz, -1..1
};

// A numbered name and every name it stands for (its "%d" fields over their ranges).
struct NamePattern {
    std::string pattern;
    std::vector<std::string> names;
};

struct Manifest {
    std::vector<PictureDef> pictures;
    std::vector<FontDef> fonts;
    std::vector<ParticleDef> particles;
    std::vector<AnimationDef> animations;
    std::vector<SoundDef> sounds;
    std::vector<NamePattern> patterns;
    std::vector<std::string> dataFiles;  // level files the game reads from the data directory
};

// The manifest; tutorial pictures come from the classic levels' tutorial steps.
Manifest buildManifest(const std::vector<TutorialLevel>& tutorials);

// Every name the game can ask for that the generator provides (sounds by their game names).
std::vector<std::string> gameNames(const Manifest& m);
// Every file the generator writes, relative to the asset directory (sounds as .ogg).
std::vector<std::string> generatedFiles(const Manifest& m);
// The file a game name resolves to among the generated ones (".mp3" becomes ".ogg").
std::string generatedFileFor(const std::string& gameName);
// Whether a name has the shape of a "%d" pattern.
bool matchesPattern(const std::string& name, const std::string& pattern);
// Expands a name with "%d" fields by the manifest's ranges; empty when the pattern is unknown.
std::vector<std::string> expandPattern(const Manifest& m, const std::string& pattern);

// Registration helpers, one per file of painters.
void addPictures(Manifest& m, const std::vector<TutorialLevel>& tutorials);
void addParticles(Manifest& m);
void addAnimations(Manifest& m);
void addSounds(Manifest& m);
void addFonts(Manifest& m);
void addAppIcons(Manifest& m);

}  // namespace assetgen
