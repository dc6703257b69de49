// The generated files themselves: every one exists and loads, sheets agree with the loose
// pictures, fonts carry every character, particle systems have every key, animations name
// frames their sheets have, sounds are audible and unclipped, and music loops seamlessly.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>

#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Manifest.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

const fs::path kDir = ZM_TEST_ASSET_DIR;

// Pixels lie row after row without padding, four bytes each, so pixel (x, y) starts at (y * w + x)
// * 4. A width of 0 marks a picture that did not load.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    bool ok() const { return w > 0; }
};

Image loadPng(const fs::path& p) {
    Image im;
    int n;
    // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count
    // and plays no part in the size copied below.
    unsigned char* d = stbi_load(p.string().c_str(), &im.w, &im.h, &n, 4);
    if (!d) return Image{};
    im.px.assign(d, d + static_cast<size_t>(im.w) * im.h * 4);
    stbi_image_free(d);
    return im;
}

// Flattens one dictionary level to text, taking the node right after each key as its value. A
// plist boolean is an empty element whose meaning is its tag name, so it is turned into a word
// here. Nested dictionaries are reached with child instead.
std::map<std::string, std::string> plistDict(const pugi::xml_node& dict) {
    std::map<std::string, std::string> out;
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        out[k.text().as_string()] = std::string(v.name()) == "false"  ? "false"
                                    : std::string(v.name()) == "true" ? "true"
                                                                      : v.text().as_string();
    }
    return out;
}

// Gives the node that follows the key, or an empty node when the key is absent. An empty node
// tests as false, which is what readSheet checks for its two sections.
pugi::xml_node child(const pugi::xml_node& dict, const std::string& key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (key == k.text().as_string()) return k.next_sibling();
    return {};
}

struct Rect {
    int x, y, w, h;
};
// sscanf returns the number of fields it filled, so "{{2,2},{64,48}}" gives 4 and x 2, y 2, w 64,
// h 48. On a malformed string the test is marked failed, and the fields not reached stay 0.
Rect parseRect(const std::string& s) {
    Rect r{};
    EXPECT_EQ(std::sscanf(s.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h), 4) << s;
    return r;
}

// The size here is the one the plist declares; the sheet test compares it with the decoded
// texture.
struct SheetInfo {
    std::string texture;
    int w = 0, h = 0;
    std::map<std::string, Rect> frames;
};

// Reads a sprite-sheet plist the way the engine will, checking its shape on the way.
SheetInfo readSheet(const fs::path& p) {
    // The checks in this function are EXPECT because the fatal ASSERT macros can only be used
    // where the function returns void. After a failure the reading goes on, and the caller gets
    // whatever was found.
    SheetInfo s;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(p.string().c_str())) << p;
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames = child(root, "frames"), meta = child(root, "metadata");
    EXPECT_TRUE(frames && meta) << p;
    auto md = plistDict(meta);
    EXPECT_EQ(md["format"], "2") << p;
    s.texture = md["textureFileName"];
    EXPECT_EQ(std::sscanf(md["size"].c_str(), "{%d,%d}", &s.w, &s.h), 2) << p;
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        auto f = plistDict(k.next_sibling());
        // Frames have to be stored upright and untrimmed, so a 64 x 48 frame must have the source
        // rectangle {{0,0},{64,48}}. The pixel comparison depends on this: it finds a picture's
        // pixel in the sheet just by adding the frame's x and y.
        EXPECT_EQ(f["rotated"], "false") << k.text().as_string();
        EXPECT_EQ(f["offset"], "{0,0}");
        Rect r = parseRect(f["frame"]);
        EXPECT_EQ(f["sourceColorRect"], "{{0,0},{" + std::to_string(r.w) + "," + std::to_string(r.h) + "}}");
        EXPECT_EQ(f["sourceSize"], "{" + std::to_string(r.w) + "," + std::to_string(r.h) + "}");
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= s.w && r.y + r.h <= s.h)
            << p << ": frame " << k.text().as_string() << " leaves the sheet";
        s.frames[k.text().as_string()] = r;
    }
    return s;
}

const Manifest& manifest() {
    // Built on the first call and then shared, so the tests all work from one manifest and the
    // reference stays valid between them.
    static Manifest m = buildManifest({});
    return m;
}

// PCM of an Ogg Vorbis file as floats, and its rate.
bool decodeOgg(const fs::path& p, std::vector<float>& out, long& rate, int& channels) {
    OggVorbis_File vf;
    if (ov_fopen(p.string().c_str(), &vf) != 0) return false;
    vorbis_info* vi = ov_info(&vf, -1);
    rate = vi->rate;
    channels = vi->channels;
    out.clear();
    for (;;) {
        float** pcm;
        int section;
        // Returns the samples read per channel, 0 at the end and a negative value on an error.
        // Both of the latter end the loop, so a stream that breaks midway still returns true with
        // the samples gathered so far.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        // Only the first channel is kept, so the length of out is a count of moments in time,
        // whatever the number of channels. The samples are copied because the buffers belong to
        // the decoder.
        for (long i = 0; i < n; ++i) out.push_back(pcm[0][i]);
    }
    ov_clear(&vf);
    return true;
}

float rms(const std::vector<float>& s, size_t from, size_t n) {
    double acc = 0;
    for (size_t i = from; i < from + n && i < s.size(); ++i) acc += double(s[i]) * s[i];
    // Divides by the samples actually summed: with 10 samples, from 8 and n 5, that is 2. The
    // lower limit of 1 makes an empty input give 0 instead of dividing by zero.
    return static_cast<float>(std::sqrt(acc / std::max<size_t>(1, std::min(n, s.size() - from))));
}

// How much bigger the step from the last sample to the first is than the loop's ordinary
// sample-to-sample steps (1 means "like any other step").
float seamRatio(const std::vector<float>& s) {
    // Needs at least two samples, as one step must exist to compare with. The sound test asserts
    // more than 1000 before it calls this.
    std::vector<float> d;
    for (size_t i = 1; i < s.size(); ++i) d.push_back(std::fabs(s[i] - s[i - 1]));
    // Puts the 99th percentile step in its sorted place without sorting the rest; of 1000 steps it
    // is the one at index 990. Using it rather than the largest step keeps a few sharp jumps
    // inside the track from hiding a bad seam.
    std::nth_element(d.begin(), d.begin() + d.size() * 99 / 100, d.end());
    // The floor keeps a flat or silent track from causing a division by zero.
    float p99 = std::max(1e-4f, d[d.size() * 99 / 100]);
    return std::fabs(s.front() - s.back()) / p99;
}

}  // namespace

TEST(AssetFiles, EveryGeneratedFileExists) {
    for (const std::string& f : generatedFiles(manifest())) EXPECT_TRUE(fs::is_regular_file(kDir / f)) << f;
}

TEST(AssetFiles, EveryPictureDecodesAndShowsSomething) {
    for (const PictureDef& p : manifest().pictures) {
        Image im = loadPng(kDir / p.name);
        ASSERT_TRUE(im.ok()) << p.name << ": " << stbi_failure_reason();
        int visible = 0;
        // Starting at 3 and stepping by 4 visits the alpha bytes only. A picture passes with nine
        // or more pixels whose alpha is above 8, whatever their colour.
        for (size_t i = 3; i < im.px.size(); i += 4) visible += im.px[i] > 8;
        EXPECT_GT(visible, 8) << p.name << " is blank";
    }
}

TEST(AssetFiles, SheetsHoldTheirFramesPixelForPixelLikeTheLooseFiles) {
    for (auto [base, bit] :
         {std::pair<std::string, unsigned>{kLineSourceSheet, kLineSource}, {kBlastSheet, kBlast}}) {
        SheetInfo s = readSheet(kDir / (base + ".plist"));
        EXPECT_EQ(s.texture, base + ".png");
        Image tex = loadPng(kDir / s.texture);
        ASSERT_TRUE(tex.ok()) << s.texture;
        EXPECT_EQ(tex.w, s.w);
        EXPECT_EQ(tex.h, s.h);
        for (const PictureDef& p : manifest().pictures) {
            // The field is a bit mask, so a picture that belongs to both sheets is compared in
            // each of them.
            if (!(p.sheets & bit)) continue;
            auto it = s.frames.find(p.name);
            ASSERT_NE(it, s.frames.end()) << base << " lacks the frame " << p.name;
            Image file = loadPng(kDir / p.name);
            // Asserted before the loops because they index both pixel buffers by the loose file's
            // size.
            ASSERT_EQ(file.w, it->second.w) << p.name;
            ASSERT_EQ(file.h, it->second.h) << p.name;
            int differ = 0;
            for (int y = 0; y < file.h; ++y)
                for (int x = 0; x < file.w; ++x)
                    for (int k = 0; k < 4; ++k) {
                        int a = file.px[(static_cast<size_t>(y) * file.w + x) * 4 + k];
                        int b =
                            tex.px[(static_cast<size_t>(y + it->second.y) * tex.w + x + it->second.x) * 4 +
                                   k];
                        // Counts channels, not pixels. A difference of up to 3 passes, so 200
                        // against 203 is equal and 200 against 204 is not. Where the loose file's
                        // alpha is 16 or less, differences are ignored, since colour there hardly
                        // shows.
                        differ += std::abs(a - b) > 3 &&
                                  file.px[(static_cast<size_t>(y) * file.w + x) * 4 + 3] > 16;
                    }
            EXPECT_EQ(differ, 0) << p.name << " in " << base << " differs from the file";
        }
    }
}

TEST(AssetFiles, FontsCarryEveryCharacterTheLabelsPrint) {
    for (const FontDef& f : manifest().fonts) {
        std::ifstream in(kDir / f.name);
        ASSERT_TRUE(in.good()) << f.name;
        std::map<int, Rect> chars;
        // The declared count starts at -1 so that a file without its count line cannot agree with
        // an empty character map.
        int scaleW = 0, scaleH = 0, declared = -1, lineHeight = 0, base = 0;
        std::string page;
        for (std::string line; std::getline(in, line);) {
            // rfind with position 0 can only match at the start, so it works as a prefix test. The
            // sscanf patterns expect the fields in exactly this order; a line with them rearranged
            // fails.
            if (line.rfind("common ", 0) == 0) {
                EXPECT_EQ(std::sscanf(line.c_str(), "common lineHeight=%d base=%d scaleW=%d scaleH=%d",
                                      &lineHeight, &base, &scaleW, &scaleH),
                          4)
                    << line;
            }
            // The prefix up to and including the opening quote is 16 characters long, so the name
            // runs from there to the last quote on the line.
            if (line.rfind("page id=0 file=\"", 0) == 0) page = line.substr(16, line.rfind('"') - 16);
            if (line.rfind("chars count=", 0) == 0) declared = std::atoi(line.c_str() + 12);
            if (line.rfind("char id=", 0) == 0) {
                int id, x, y, w, h, xo, yo, adv;
                ASSERT_EQ(
                    std::sscanf(line.c_str(),
                                "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d",
                                &id, &x, &y, &w, &h, &xo, &yo, &adv),
                    8)
                    << line;
                EXPECT_GT(adv, 0) << f.name << " char " << id;
                chars[id] = {x, y, w, h};
            }
        }
        // The map holds one entry per id, so an id listed twice also shows up here when the
        // declared count includes both lines.
        EXPECT_EQ(declared, static_cast<int>(chars.size())) << f.name;
        EXPECT_GT(base, 0);
        EXPECT_GE(lineHeight, base);
        Image im = loadPng(kDir / page);
        ASSERT_TRUE(im.ok()) << f.name << ": page " << page;
        EXPECT_EQ(im.w, scaleW);
        EXPECT_EQ(im.h, scaleH);
        // Digits for every number, "%" and "/" for the percentage and the medal total, letters for words.
        for (char c : std::string("0123456789%/+-:xABCZabcz")) {
            auto it = chars.find(static_cast<unsigned char>(c));
            ASSERT_NE(it, chars.end()) << f.name << " lacks '" << c << "'";
            const Rect& r = it->second;
            EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x + r.w <= im.w && r.y + r.h <= im.h)
                << f.name << " '" << c << "'";
            // A character can have a valid rectangle over an empty part of the page. At least 11
            // pixels with alpha above 128 show that something is drawn there.
            int ink = 0;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    ink += im.px[(static_cast<size_t>(y) * im.w + x) * 4 + 3] > 128;
            EXPECT_GT(ink, 10) << f.name << " '" << c << "' has no ink";
        }
    }
}

TEST(AssetFiles, ParticleSystemsHaveEveryKeyAndATexture) {
    const char* keys[] = {"maxParticles",
                          "duration",
                          "emitterType",
                          "gravityx",
                          "gravityy",
                          "speed",
                          "speedVariance",
                          "radialAcceleration",
                          "radialAccelVariance",
                          "tangentialAcceleration",
                          "tangentialAccelVariance",
                          "maxRadius",
                          "maxRadiusVariance",
                          "minRadius",
                          "minRadiusVariance",
                          "rotatePerSecond",
                          "rotatePerSecondVariance",
                          "angle",
                          "angleVariance",
                          "particleLifespan",
                          "particleLifespanVariance",
                          "startParticleSize",
                          "startParticleSizeVariance",
                          "finishParticleSize",
                          "finishParticleSizeVariance",
                          "rotationStart",
                          "rotationStartVariance",
                          "rotationEnd",
                          "rotationEndVariance",
                          "sourcePositionx",
                          "sourcePositiony",
                          "sourcePositionVariancex",
                          "sourcePositionVariancey",
                          "blendFuncSource",
                          "blendFuncDestination",
                          "textureFileName"};
    for (const ParticleDef& p : manifest().particles) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kDir / p.name).string().c_str())) << p.name;
        auto d = plistDict(doc.child("plist").child("dict"));
        // count is used because operator[] would add the missing key to the map and so hide its
        // absence.
        for (const char* k : keys) EXPECT_TRUE(d.count(k)) << p.name << " lacks " << k;
        for (const char* part : {"startColor", "startColorVariance", "finishColor", "finishColorVariance"})
            for (const char* c : {"Red", "Green", "Blue", "Alpha"}) {
                std::string k = std::string(part) + c;
                // Has to stop the test here: reading a missing key below would give an empty
                // string, which atof turns into 0, a value inside the permitted range.
                ASSERT_TRUE(d.count(k)) << p.name << " lacks " << k;
                double v = std::atof(d[k].c_str());
                EXPECT_TRUE(v >= 0 && v <= 1) << p.name << " " << k << " = " << v;
            }
        EXPECT_GT(std::atoi(d["maxParticles"].c_str()), 0) << p.name;
        EXPECT_GT(std::atof(d["particleLifespan"].c_str()), 0) << p.name;
        double duration = std::atof(d["duration"].c_str());
        // Zero and negative values other than -1 are refused. The exact comparison works because
        // -1 is represented exactly in a double.
        EXPECT_TRUE(duration == -1 || duration > 0) << p.name;
        EXPECT_EQ(d["blendFuncSource"], "770");
        EXPECT_TRUE(d["blendFuncDestination"] == "771" || d["blendFuncDestination"] == "1") << p.name;
        // The texture name is resolved against the particle file's own folder, not against the
        // asset root.
        EXPECT_TRUE(loadPng(kDir / fs::path(p.name).parent_path() / d["textureFileName"]).ok())
            << p.name << ": texture " << d["textureFileName"];
    }
}

TEST(AssetFiles, AnimationsNameFramesOfTheirSheets) {
    for (const AnimationDef& a : manifest().animations) {
        std::ifstream in(kDir / ("Export/" + a.name + ".ExportJson"));
        ASSERT_TRUE(in.good()) << a.name;
        // The last argument turns exceptions off, so broken JSON comes back as a discarded value
        // and the next line can report it with the animation's name.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << a.name << ": not JSON";
        EXPECT_EQ(j["name"], a.name);
        SheetInfo s = readSheet(kDir / (a.sheetBase + ".plist"));
        // The plist names its texture without a folder, so only the last part of the sheet's path
        // is compared.
        EXPECT_EQ(s.texture, fs::path(a.sheetBase).filename().string() + ".png");
        EXPECT_TRUE(loadPng(kDir / (a.sheetBase + ".png")).ok());
        ASSERT_TRUE(j["movements"].is_array() && !j["movements"].empty());
        for (const auto& mv : j["movements"]) {
            EXPECT_EQ(mv["loop"].get<bool>(), a.loop) << a.name;
            ASSERT_GT(mv["frames"].size(), 3u);
            for (const auto& f : mv["frames"]) {
                // Ties the two files together: a frame renamed in the sheet but not in the
                // animation fails here by name.
                EXPECT_TRUE(s.frames.count(f["frame"].get<std::string>())) << a.name << ": " << f["frame"];
                EXPECT_GT(f["delay"].get<double>(), 0);
            }
        }
    }
}

TEST(AssetFiles, SeamCheckTellsALoopFromACut) {
    std::vector<float> loop, cut;
    // At 441 Hz and 44100 samples a second a cycle takes 100 samples, so this holds 441 whole
    // cycles and the step from last to first is an ordinary one, a ratio near 1.
    for (int i = 0; i < 44100; ++i)
        loop.push_back(0.5f * std::sin(2 * 3.14159265f * 441 * i / 44100.0f));  // whole cycles
    // The 25 extra samples are a quarter cycle, so the signal ends near its peak of 0.5 and jumps
    // back to 0. The steepest ordinary step is about 0.031, which makes the ratio about 16.
    for (int i = 0; i < 44100 + 25; ++i)
        cut.push_back(0.5f * std::sin(2 * 3.14159265f * 441 * i / 44100.0f));  // stops mid-cycle
    EXPECT_LT(seamRatio(loop), 1.5f);
    EXPECT_GT(seamRatio(cut), 5.0f);
}

TEST(AssetFiles, SoundsAreAudibleUnclippedAndMusicLoopsSeamlessly) {
    for (const SoundDef& s : manifest().sounds) {
        std::string file = generatedFileFor(s.name);
        std::vector<float> pcm;
        long rate = 0;
        int channels = 0;
        ASSERT_TRUE(decodeOgg(kDir / file, pcm, rate, channels)) << file << " does not decode";
        EXPECT_EQ(rate, 44100) << file;
        // A true result from decodeOgg says only that the file opened, so the length is what shows
        // that sound was decoded. It is fatal because the measurements below need samples.
        ASSERT_GT(pcm.size(), 1000u) << file;
        float peak = 0;
        size_t clipped = 0;
        for (float v : pcm) {
            peak = std::max(peak, std::fabs(v));
            // Adds 1 for each sample at or beyond 0.999 in either direction; a single one fails
            // the file.
            clipped += std::fabs(v) >= 0.999f;
        }
        float r = rms(pcm, 0, pcm.size());
        EXPECT_GT(peak, 0.3f) << file << " is nearly silent";
        EXPECT_EQ(clipped, 0u) << file << " clips";
        // One click could satisfy the peak check alone, so the level averaged over the whole file
        // has to hold up too.
        EXPECT_GT(r, 0.02f) << file << " has too little energy";
        // The buffer holds one channel, so its length divided by the rate checked above is the
        // playing time.
        float seconds = pcm.size() / 44100.0f;
        if (s.kind == SoundKind::Music) {
            EXPECT_GE(seconds, 20.0f) << file;
            EXPECT_LE(seconds, 40.0f) << file;
            EXPECT_LT(seamRatio(pcm), 2.0f) << file << " jumps where it loops";
            // No fade-out or fade-in at the loop point: the last and first two seconds are about as loud.
            float head = rms(pcm, 0, 88200), tail = rms(pcm, pcm.size() - 88200, 88200);
            // Dividing the louder end by the quieter makes the check work in both directions: 0.1
            // against 0.15 gives 1.5 and passes, 0.1 against 0.2 reaches the limit and fails. The
            // floor covers an end that is silent.
            EXPECT_LT(std::max(head, tail) / std::max(1e-4f, std::min(head, tail)), 2.0f)
                << file << " head " << head << " tail " << tail;
        } else {
            EXPECT_LE(seconds, 4.0f) << file << " is long for an effect";
        }
    }
}
