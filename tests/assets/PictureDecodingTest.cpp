// Every picture the generator writes goes through the quick PNG reader (none is left to
// stb) and comes out with exactly stb's pixels, so the game draws what it drew before and
// recorded sessions keep their screenshots. So do the pictures in the repository (the
// documentation's screenshot, filtered row by row as our screenshot writer does).
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Image.h"
#include "engine/io/PngDecoder.h"

namespace fs = std::filesystem;

namespace {

TEST(PictureDecoding, EveryGeneratedPngDecodesQuicklyToStbsPixels) {
    size_t pictures = 0;
    bool sawTheBigSheet = false;
    std::vector<fs::path> files;
    for (const fs::path& dir : {fs::path(ZM_TEST_ASSET_DIR), fs::path(ZM_SOURCE_DIR) / "docs"})
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.path().extension() == ".png") files.push_back(entry.path());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::vector<unsigned char> bytes;
        std::string error;
        ASSERT_TRUE(engine::readImageBytes(file.string(), bytes, error)) << error;
        int w = 0, h = 0, n = 0;
        unsigned char* expected =
            stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
        ASSERT_NE(expected, nullptr) << stbi_failure_reason();
        const std::vector<uint8_t> stbPixels(expected, expected + static_cast<size_t>(w) * h * 4);
        stbi_image_free(expected);
        engine::Image image;
        ASSERT_EQ(engine::decodePlainPng(bytes.data(), bytes.size(), image, error),
                  engine::PngDecode::Decoded)
            << error;
        EXPECT_EQ(image.width, w);
        EXPECT_EQ(image.height, h);
        EXPECT_TRUE(image.rgba == stbPixels) << "pixels differ from stb's";
        ++pictures;
        sawTheBigSheet |= file.filename() == "BlastLineSource.png" && w == 2048 && h == 2048;
    }
    EXPECT_GT(pictures, 100u) << "the generated assets are missing";
    EXPECT_TRUE(sawTheBigSheet);
}

}  // namespace
