// The quick PNG reader: the same pixels as stb for every kind it takes (each row filter,
// every colour type, odd widths, rows of mixed filters, data split over IDATs), stb for the
// kinds it leaves, and damaged files refused with a line saying what is wrong.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <stb_image.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Image.h"
#include "engine/io/PngDecoder.h"

namespace {

using engine::PngDecode;

std::string bigEndian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A PNG put together chunk by chunk, so a case can hold what our writer never makes.
struct PngFile {
    std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8);

    PngFile& chunk(const std::string& type, const std::string& body) {
        const std::string typed = type + body;
        bytes += bigEndian(static_cast<uint32_t>(body.size())) + typed +
                 bigEndian(libdeflate_crc32(0, typed.data(), typed.size()));
        return *this;
    }
    PngFile& header(uint32_t w, uint32_t h, int colourType, int depth = 8, int interlace = 0) {
        return chunk("IHDR", bigEndian(w) + bigEndian(h) +
                                 std::string{static_cast<char>(depth), static_cast<char>(colourType), 0, 0,
                                             static_cast<char>(interlace)});
    }
    PngFile& end() { return chunk("IEND", ""); }
};

std::string zlib(const std::string& data) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    std::string out(libdeflate_zlib_compress_bound(c, data.size()), '\0');
    out.resize(libdeflate_zlib_compress(c, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

int channelsOf(int colourType) {
    return colourType == 0 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : 4;
}

// Rows of varied bytes (a gradient with noise, so every Paeth branch is taken) put through
// the row filters: row y gets filters[y % size], as an encoder would write it.
std::string filteredRows(int w, int h, int channels, const std::vector<int>& filters) {
    const size_t rowBytes = static_cast<size_t>(w) * channels;
    std::vector<uint8_t> raw(rowBytes * h);
    uint32_t noise = 12345;
    for (size_t i = 0; i < raw.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        raw[i] = static_cast<uint8_t>(i % rowBytes * 3 + i / rowBytes * 5 + (noise >> 28));
    }
    std::string out;
    for (int y = 0; y < h; ++y) {
        const int filter = filters[static_cast<size_t>(y) % filters.size()];
        out += static_cast<char>(filter);
        const uint8_t* row = &raw[y * rowBytes];
        for (size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= static_cast<size_t>(channels) ? row[i - channels] : 0;
            const int b = y > 0 ? row[i - rowBytes] : 0;
            const int c = y > 0 && i >= static_cast<size_t>(channels) ? row[i - rowBytes - channels] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            const int predicted[5] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            out += static_cast<char>(row[i] - predicted[filter]);
        }
    }
    return out;
}

// A whole picture; its compressed data in `parts` IDATs (the first ones may be empty).
std::string plainPng(int w, int h, int colourType, const std::vector<int>& filters, int parts = 1) {
    PngFile png;
    png.header(w, h, colourType);
    const std::string data = zlib(filteredRows(w, h, channelsOf(colourType), filters));
    for (int i = 0; i < parts; ++i) {
        const size_t from = data.size() * i / parts, to = data.size() * (i + 1) / parts;
        png.chunk("IDAT", data.substr(from, to - from));
    }
    return png.end().bytes;
}

const unsigned char* bytesOf(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// What stb makes of a file: its RGBA pixels, or empty.
std::vector<uint8_t> stbPixels(const std::string& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* p = stbi_load_from_memory(bytesOf(png), static_cast<int>(png.size()), &w, &h, &n, 4);
    if (!p) return {};
    std::vector<uint8_t> out(p, p + static_cast<size_t>(w) * h * 4);
    stbi_image_free(p);
    return out;
}

TEST(PngDecoder, GivesStbsPixelsForEveryFilterColourTypeAndWidth) {
    const std::vector<std::vector<int>> filterRuns = {
        {0}, {1}, {2}, {3}, {4}, {4, 0, 3, 1, 2}, {2, 4, 1, 3, 0}};
    for (int colourType : {0, 2, 4, 6})
        for (int w : {1, 2, 3, 7, 33})
            for (int h : {1, 6})
                for (const auto& filters : filterRuns) {
                    SCOPED_TRACE("colour type " + std::to_string(colourType) + ", " + std::to_string(w) +
                                 "x" + std::to_string(h) + ", filters from " + std::to_string(filters[0]) +
                                 " (" + std::to_string(filters.size()) + " kinds)");
                    const std::string png = plainPng(w, h, colourType, filters);
                    const std::vector<uint8_t> expected = stbPixels(png);
                    ASSERT_EQ(expected.size(), static_cast<size_t>(w) * h * 4);
                    engine::Image image;
                    std::string why;
                    ASSERT_EQ(engine::decodePlainPng(bytesOf(png), png.size(), image, why),
                              PngDecode::Decoded)
                        << why;
                    EXPECT_EQ(image.width, w);
                    EXPECT_EQ(image.height, h);
                    EXPECT_EQ(image.rgba, expected);
                }
}

TEST(PngDecoder, TakesTheChunkLayoutsOthersWrite) {
    // Data over several IDATs, an empty first one, ancillary chunks around them, a wrong
    // CRC on a chunk (stb checks none either; the zlib checksum covers the pixels).
    std::string badCrc = plainPng(5, 4, 6, {4, 1});
    badCrc[badCrc.size() - 13] ^= 0x55;  // the IDAT's CRC, before the IEND chunk
    const std::string data = zlib(filteredRows(9, 5, 3, {1, 2, 3, 4, 0}));
    struct Case {
        const char* what;
        std::string png;
    } cases[] = {
        {"three IDATs", plainPng(17, 9, 6, {0, 1, 2, 3, 4}, 3)},
        {"an empty first IDAT", PngFile().header(9, 5, 2).chunk("IDAT", "").chunk("IDAT", data).end().bytes},
        {"text and gamma around the data", PngFile()
                                               .header(9, 5, 2)
                                               .chunk("gAMA", bigEndian(45455))
                                               .chunk("tEXt", std::string("Title\0fruit", 11))
                                               .chunk("IDAT", data)
                                               .chunk("tIME", std::string(7, '\1'))
                                               .end()
                                               .bytes},
        {"a wrong CRC", badCrc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> expected = stbPixels(c.png);
        ASSERT_FALSE(expected.empty());
        engine::Image image;
        std::string why;
        ASSERT_EQ(engine::decodePlainPng(bytesOf(c.png), c.png.size(), image, why), PngDecode::Decoded)
            << why;
        EXPECT_EQ(image.rgba, expected);
    }
}

TEST(PngDecoder, LeavesOtherKindsToStbWhichDecodesThemAsBefore) {
    const std::string rgb = filteredRows(3, 2, 3, {1});
    const std::string data = zlib(rgb);
    // Two bytes per sample: the same rows read as 16-bit grey are 3 x 2 x 3 / 2 wide.
    struct Case {
        const char* what;
        std::string png;
        const char* stbSays;  // nullptr: stb decodes it
    } cases[] = {
        {"a palette",
         PngFile()
             .header(3, 2, 3)
             .chunk("PLTE", std::string(256 * 3, '\x40'))
             .chunk("IDAT", zlib(std::string("\0\1\2\3\0\4\5\6", 8)))
             .end()
             .bytes,
         nullptr},
        {"16-bit grey", PngFile().header(9, 1, 0, 16).chunk("IDAT", zlib(rgb.substr(0, 19))).end().bytes,
         nullptr},
        {"interlaced",
         PngFile().header(1, 1, 6, 8, 1).chunk("IDAT", zlib(std::string("\0\1\2\3\4", 5))).end().bytes,
         nullptr},
        {"a transparent colour",
         PngFile().header(3, 2, 2).chunk("tRNS", std::string(6, '\0')).chunk("IDAT", data).end().bytes,
         nullptr},
        {"IDATs split by a chunk",
         PngFile()
             .header(3, 2, 2)
             .chunk("IDAT", data.substr(0, 5))
             .chunk("tEXt", "a")
             .chunk("IDAT", data.substr(5))
             .end()
             .bytes,
         nullptr},
        {"data past the last row", PngFile().header(3, 1, 2).chunk("IDAT", data).end().bytes, nullptr},
        {"an unknown critical chunk",
         PngFile().header(3, 2, 2).chunk("ZZZZ", "").chunk("IDAT", data).end().bytes,
         "ZZZZ PNG chunk not known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Image quick;
        std::string why;
        EXPECT_EQ(engine::decodePlainPng(bytesOf(c.png), c.png.size(), quick, why), PngDecode::NotHandled)
            << why;
        EXPECT_TRUE(quick.empty());
        engine::Image image;
        std::string error;
        const bool ok = engine::decodeImage(bytesOf(c.png), c.png.size(), "x.png", image, error);
        if (c.stbSays) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, std::string("x.png: cannot decode (") + c.stbSays + ")");
        } else {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(image.rgba, stbPixels(c.png));
            EXPECT_FALSE(image.rgba.empty());
        }
    }
}

TEST(PngDecoder, DamagedDataIsRefusedWithWhatIsWrong) {
    const std::string rows = filteredRows(4, 3, 4, {1, 2, 3});
    std::string badFilter = rows;
    badFilter[2 * 17] = 7;  // the third row's filter byte
    // A zlib header, then a last block of the reserved type 3.
    const std::string reservedBlock("\x78\x9c\x07\0\0\0\0", 7);
    const std::string whole = PngFile().header(4, 3, 6).chunk("IDAT", zlib(rows)).end().bytes;
    struct Case {
        const char* what;
        std::string png;
        std::string says;
    } cases[] = {
        {"a row filter that does not exist",
         PngFile().header(4, 3, 6).chunk("IDAT", zlib(badFilter)).end().bytes,
         "row 2 has filter type 7 (0 to 4 exist)"},
        {"too few rows", PngFile().header(4, 4, 6).chunk("IDAT", zlib(rows)).end().bytes,
         "the picture data inflates to 51 bytes, 4x4 needs 68"},
        {"damaged compressed data", PngFile().header(4, 3, 6).chunk("IDAT", reservedBlock).end().bytes,
         "the compressed picture data is damaged"},
        {"no compressed data", PngFile().header(4, 3, 6).chunk("IDAT", "").end().bytes,
         "the IDAT chunks are empty"},
        {"no IEND", whole.substr(0, whole.size() - 12),
         "the file ends at byte " + std::to_string(whole.size() - 12) + ", before its IEND chunk"},
        {"a chunk without its CRC", whole.substr(0, whole.size() - 14),
         "the file ends at byte " + std::to_string(whole.size() - 14) + ", before its IEND chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Image quick;
        std::string why;
        EXPECT_EQ(engine::decodePlainPng(bytesOf(c.png), c.png.size(), quick, why), PngDecode::Damaged);
        EXPECT_EQ(why, c.says);
        EXPECT_TRUE(quick.empty());
        EXPECT_TRUE(stbPixels(c.png).empty()) << "stb takes it";
        engine::Image image;
        std::string error;
        EXPECT_FALSE(engine::decodeImage(bytesOf(c.png), c.png.size(), "x.png", image, error));
        EXPECT_EQ(error, "x.png: cannot decode (" + c.says + ")");
        EXPECT_TRUE(image.empty());
    }
}

TEST(PngDecoder, AFileStbTakesDespiteDamageStillDecodes) {
    // A wrong Adler-32 at the end of the zlib stream: libdeflate refuses it, stb never
    // checks it, and the picture loaded before.
    std::string data = zlib(filteredRows(5, 2, 4, {0, 4}));
    data.back() ^= 0x01;
    const std::string png = PngFile().header(5, 2, 6).chunk("IDAT", data).end().bytes;
    engine::Image image;
    std::string why, error;
    EXPECT_EQ(engine::decodePlainPng(bytesOf(png), png.size(), image, why), PngDecode::Damaged);
    ASSERT_TRUE(engine::decodeImage(bytesOf(png), png.size(), "x.png", image, error)) << error;
    EXPECT_EQ(image.rgba, stbPixels(png));
}

TEST(PngDecoder, ACutFileIsRefusedEverywhere) {
    // Cut at every length: never a crash or a read past the end, never a picture unless
    // the whole IEND is there.
    const std::string png = plainPng(6, 5, 6, {4, 3, 2, 1, 0}, 2);
    for (size_t cut = 0; cut <= png.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::string part = png.substr(0, cut);
        std::vector<unsigned char> heap(part.begin(), part.end());  // so the sanitizer sees the end
        engine::Image image;
        std::string why, error;
        const PngDecode got = engine::decodePlainPng(heap.data(), heap.size(), image, why);
        EXPECT_EQ(got == PngDecode::Decoded, cut >= png.size() - 4) << why;
        EXPECT_EQ(engine::decodeImage(heap.data(), heap.size(), "x.png", image, error),
                  cut >= png.size() - 4);
        if (cut < png.size() - 4) {
            EXPECT_EQ(error.rfind("x.png: ", 0), 0u) << error;
        }
    }
}

}  // namespace
