// An artist's file replaces the generated one of the same name, as a loose file and as
// the frame of every sheet that holds it.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "support/TempDir.h"
#include "tools/assetgen/Generator.h"

namespace fs = std::filesystem;

namespace {
std::string bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
}  // namespace

TEST(AssetReplacement, ArtistFilesReplaceGeneratedOnesEverywhere) {
    zmtest::TempDir tmp("assets");
    fs::path root = tmp.path();
    fs::create_directories(root / "art" / "Music");
    std::vector<unsigned char> magenta(20 * 20 * 4);
    for (size_t i = 0; i < magenta.size(); i += 4) {
        magenta[i] = 255;
        magenta[i + 1] = 0;
        magenta[i + 2] = 255;
        magenta[i + 3] = 255;
    }
    ASSERT_TRUE(
        stbi_write_png((root / "art" / "Fruit1.png").string().c_str(), 20, 20, 4, magenta.data(), 80));
    std::ofstream(root / "art" / "Music" / "buttonSub.ogg", std::ios::binary) << "an artist's click";
    // A broken replacement is reported and the generated picture stays.
    std::ofstream(root / "art" / "Fruit2.png", std::ios::binary) << "not a png";
    // A picture of another format under a PNG name never reaches a decoder: stb's readers
    // of other formats are not safe on crafted files.
    ASSERT_TRUE(
        stbi_write_jpg((root / "art" / "Fruit3.png").string().c_str(), 20, 20, 4, magenta.data(), 90));

    assetgen::Options o;
    o.outDir = (root / "out").string();
    o.replaceDir = (root / "art").string();
    EXPECT_EQ(assetgen::run(o), 1);  // the broken Fruit2.png and the JPEG Fruit3.png count as errors

    EXPECT_EQ(bytes(root / "out" / "Fruit1.png"), bytes(root / "art" / "Fruit1.png"));
    EXPECT_EQ(bytes(root / "out" / "Music" / "buttonSub.ogg"), "an artist's click");
    int w, h, n;
    unsigned char* f2 = stbi_load((root / "out" / "Fruit2.png").string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(w, 64);
    stbi_image_free(f2);
    unsigned char* f3 = stbi_load((root / "out" / "Fruit3.png").string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(f3, nullptr);
    EXPECT_EQ(w, 64) << "the JPEG was decoded as the artist's picture";
    stbi_image_free(f3);

    // The classic sheet's frame is the artist's picture too.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((root / "out" / "BlastLineSource.plist").string().c_str()));
    std::string frame;
    pugi::xpath_node key = doc.select_node("/plist/dict/dict/key[.='Fruit1.png']");
    ASSERT_TRUE(key);
    frame = key.node().next_sibling().child("string").text().as_string();
    int x, y, fw, fh;
    ASSERT_EQ(std::sscanf(frame.c_str(), "{{%d,%d},{%d,%d}}", &x, &y, &fw, &fh), 4);
    EXPECT_EQ(fw, 20);
    EXPECT_EQ(fh, 20);
    unsigned char* sheet = stbi_load((root / "out" / "BlastLineSource.png").string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(sheet, nullptr);
    const unsigned char* p = sheet + (static_cast<size_t>(y + 10) * w + x + 10) * 4;
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 255);
    stbi_image_free(sheet);
}
