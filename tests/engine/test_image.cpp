// Decoding pictures from untrusted bytes: a header's size is checked before any pixel
// memory is taken, so a damaged or hostile file costs nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Image.h"
#include "test_services_support.h"

namespace {

// The bytes of a good 3 x 2 PNG of grey 0x80, as our writer makes it.
std::string smallPng() {
    services_test::TempDir dir;
    engine::Image small;
    small.width = 3;
    small.height = 2;
    small.rgba.assign(3 * 2 * 4, 0x80);
    std::string error;
    EXPECT_TRUE(engine::writePngFile(dir / "small.png", small, error)) << error;
    return services_test::readFile(dir / "small.png");
}

TEST(ImageDecoding, ASizeBeyondTheLimitsIsRefusedFromTheHeader) {
    const std::string good = smallPng();
    std::string error;
    struct Case {
        uint32_t w, h;
        const char* says;  // nullptr: the real size, which decodes
    };
    for (const Case& c : {Case{16384, 16384, "picture size 16384x16384 out of range"},
                          Case{4097, 4096, "picture size 4097x4096 out of range"},
                          Case{20000, 1, "picture size 20000x1 out of range"}, Case{3, 2, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The header's width and height, big-endian, after the signature and "IHDR".
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = static_cast<char>(c.w >> (24 - 8 * i));
            bytes[20 + i] = static_cast<char>(c.h >> (24 - 8 * i));
        }
        engine::Image image;
        bool ok = engine::decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                      "x.png", image, error);
        if (c.says) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, std::string("x.png: ") + c.says);
            EXPECT_TRUE(image.empty());
        } else {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(image.width, 3);
            EXPECT_EQ(image.pixel(2, 1)[0], 0x80);
        }
    }
}

TEST(ImageDecoding, AChunkLongerThanTheFileIsRefusedBeforeDecoding) {
    // The IDAT's length field says 1.2 GB in a file of 70 bytes: the decoder would size
    // its buffer from it before reading (a 2 GiB allocation).
    std::string bytes = smallPng(), error;
    const size_t idat = bytes.find("IDAT") - 4;
    ASSERT_LT(idat, bytes.size());
    for (int i = 0; i < 4; ++i) bytes[idat + i] = "\x47\x00\x4e\x47"[i];
    engine::Image image;
    EXPECT_FALSE(engine::decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                     "x.png", image, error));
    EXPECT_EQ(error, "x.png: damaged PNG (a chunk runs past the end of the file)");
    // The same claim in a last chunk cut short before its CRC.
    std::string cut = smallPng();
    cut.resize(cut.size() - 12);  // without IEND
    cut += std::string("\x53\x44\x48\x49IDAT\x42\x60\x82", 11);
    EXPECT_FALSE(engine::decodeImage(reinterpret_cast<const unsigned char*>(cut.data()), cut.size(), "y.png",
                                     image, error));
    EXPECT_EQ(error, "y.png: damaged PNG (a chunk runs past the end of the file)");
}

TEST(ImageDecoding, OnlyPngsAreDecoded) {
    // A JPEG whose Huffman table counts 257 codes: stb's JPEG reader writes past its table.
    const unsigned char jpeg[] = {0xff, 0xd8, 0xff, 0xee, 0x00, 0x0a, 0x1a, 0xff, 0x22,
                                  0xff, 0x1d, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                  0xc4, 0xff, 0xff, 0x00, 0xdf, 0xff, 0xff};
    const std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    engine::Image image;
    std::string error;
    EXPECT_FALSE(engine::decodeImage(jpeg, sizeof jpeg, "x.png", image, error));
    EXPECT_EQ(error, "x.png: not a PNG picture");
    EXPECT_FALSE(engine::decodeImage(reinterpret_cast<const unsigned char*>(gif.data()), gif.size(), "y.png",
                                     image, error));
    EXPECT_EQ(error, "y.png: not a PNG picture");
}

}  // namespace
