#include "engine/io/PngDecoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {
namespace {

bool isChunk(const unsigned char* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

std::string chunkName(const unsigned char* type) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += (type[i] >= 0x20 && type[i] < 0x7f) ? static_cast<char>(type[i]) : '?';
    return s;
}

// What the chunks say: the size and kind of the picture and where its compressed data lies.
struct Layout {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0;                             // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
    std::vector<std::pair<size_t, size_t>> data;  // offset and length of each IDAT's body
};

// The channels of an 8-bit colour type this reader takes, or 0.
int channelsOf(unsigned colourType) {
    switch (colourType) {
        case 0:
            return 1;
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 0;  // a palette, or not a colour type at all
    }
}

PngDecode readIhdr(const unsigned char* body, Layout& layout) {
    layout.width = pngNumber(body);
    layout.height = pngNumber(body + 4);
    const unsigned depth = body[8], colourType = body[9], compression = body[10], filtering = body[11],
                   interlace = body[12];
    layout.channels = channelsOf(colourType);
    if (depth != 8 || layout.channels == 0 || compression != 0 || filtering != 0 || interlace != 0)
        return PngDecode::NotHandled;
    if (layout.width == 0 || layout.height == 0 || layout.width > static_cast<uint32_t>(kMaxImageSide) ||
        layout.height > static_cast<uint32_t>(kMaxImageSide) ||
        static_cast<long long>(layout.width) * layout.height > kMaxImagePixels)
        return PngDecode::NotHandled;
    return PngDecode::Decoded;
}

// Walks the chunks: IHDR first, the IDATs in one run, IEND. A palette, a transparent
// colour (tRNS), any other critical chunk or IDATs split by other chunks are left to stb.
PngDecode readLayout(const unsigned char* data, size_t size, Layout& layout, std::string& why) {
    if (size < 8 || std::memcmp(data, kPngSignature, 8) != 0) return PngDecode::NotHandled;
    bool dataEnded = false;
    auto cut = [&](size_t at) {
        why = "the file ends at byte " + std::to_string(at) + ", before its IEND chunk";
        return PngDecode::Damaged;
    };
    for (size_t at = 8;;) {
        if (size - at < 8) return cut(size);
        const size_t length = pngNumber(data + at);
        const unsigned char* type = data + at + 4;
        if (length > size - at - 8) {
            why = "chunk '" + chunkName(type) + "' at byte " + std::to_string(at) +
                  " runs past the end of the file";
            return PngDecode::Damaged;
        }
        const size_t body = at + 8;
        if (at == 8) {
            if (!isChunk(type, "IHDR") || length != 13) return PngDecode::NotHandled;
            if (readIhdr(data + body, layout) != PngDecode::Decoded) return PngDecode::NotHandled;
        } else if (isChunk(type, "IDAT")) {
            if (dataEnded) return PngDecode::NotHandled;
            layout.data.emplace_back(body, length);
        } else if (isChunk(type, "IEND")) {
            break;
        } else if ((type[0] & 0x20) == 0 || isChunk(type, "tRNS")) {
            return PngDecode::NotHandled;
        }
        if (!layout.data.empty() && !isChunk(type, "IDAT")) dataEnded = true;
        const size_t crc = body + length;
        if (size - crc < 4) return cut(size);
        at = crc + 4;  // chunk CRCs are not checked: the zlib stream's Adler-32 covers the pixels
    }
    if (layout.data.empty()) return PngDecode::NotHandled;
    return PngDecode::Decoded;
}

unsigned char paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    if (pb <= pc) return static_cast<unsigned char>(b);
    return static_cast<unsigned char>(c);
}

// Undoes one row's filter. `row` holds the filtered bytes and becomes the pixels; `prior`
// is the row above, already undone (zeros above the first row). Bpp: bytes per pixel.
template <int Bpp>
void unfilterRow(unsigned filter, unsigned char* row, const unsigned char* prior, size_t n) {
    switch (filter) {
        case 1:  // Sub
            for (size_t i = Bpp; i < n; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - Bpp]);
            break;
        case 2:  // Up
            for (size_t i = 0; i < n; ++i) row[i] = static_cast<unsigned char>(row[i] + prior[i]);
            break;
        case 3:  // Average
            for (size_t i = 0; i < Bpp; ++i) row[i] = static_cast<unsigned char>(row[i] + (prior[i] >> 1));
            for (size_t i = Bpp; i < n; ++i)
                row[i] = static_cast<unsigned char>(row[i] + ((row[i - Bpp] + prior[i]) >> 1));
            break;
        case 4:  // Paeth: on the first pixel the left and upper-left are zero, which picks the upper
            for (size_t i = 0; i < Bpp; ++i) row[i] = static_cast<unsigned char>(row[i] + prior[i]);
            for (size_t i = Bpp; i < n; ++i)
                row[i] = static_cast<unsigned char>(row[i] + paeth(row[i - Bpp], prior[i], prior[i - Bpp]));
            break;
        default:
            break;  // None
    }
}

void unfilter(int channels, unsigned filter, unsigned char* row, const unsigned char* prior, size_t n) {
    switch (channels) {
        case 1:
            unfilterRow<1>(filter, row, prior, n);
            break;
        case 2:
            unfilterRow<2>(filter, row, prior, n);
            break;
        case 3:
            unfilterRow<3>(filter, row, prior, n);
            break;
        default:
            unfilterRow<4>(filter, row, prior, n);
            break;
    }
}

// One row of grey, grey and alpha or RGB to RGBA, as stb widens them: grey to equal
// red, green and blue; no alpha to 255.
void widenRow(int channels, const unsigned char* row, unsigned char* rgba, size_t width) {
    for (size_t x = 0; x < width; ++x, rgba += 4) {
        const unsigned char* p = row + x * static_cast<size_t>(channels);
        switch (channels) {
            case 1:
                rgba[0] = rgba[1] = rgba[2] = p[0], rgba[3] = 255;
                break;
            case 2:
                rgba[0] = rgba[1] = rgba[2] = p[0], rgba[3] = p[1];
                break;
            default:
                rgba[0] = p[0], rgba[1] = p[1], rgba[2] = p[2], rgba[3] = 255;
                break;
        }
    }
}

// Inflates the IDAT bodies into exactly `want` bytes at `into`.
PngDecode inflateData(const unsigned char* file, const Layout& layout, unsigned char* into, size_t want,
                      std::string& why) {
    // One IDAT (as our writer makes) is inflated where it lies; several are joined first.
    std::vector<unsigned char> joined;
    const unsigned char* in = file + layout.data.front().first;
    size_t inSize = layout.data.front().second;
    if (layout.data.size() > 1) {
        for (const auto& [offset, length] : layout.data)
            joined.insert(joined.end(), file + offset, file + offset + length);
        in = joined.data();
        inSize = joined.size();
    }
    if (inSize == 0) {
        why = "the IDAT chunks are empty";
        return PngDecode::Damaged;
    }
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> inflater(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!inflater) return PngDecode::NotHandled;
    size_t got = 0;
    switch (libdeflate_zlib_decompress(inflater.get(), in, inSize, into, want, &got)) {
        case LIBDEFLATE_SUCCESS:
            if (got == want) return PngDecode::Decoded;
            why = "the picture data inflates to " + std::to_string(got) + " bytes, " +
                  std::to_string(layout.width) + "x" + std::to_string(layout.height) + " needs " +
                  std::to_string(want);
            return PngDecode::Damaged;
        case LIBDEFLATE_INSUFFICIENT_SPACE:
            // More than the rows need: stb ignores what follows the last row, and so such
            // files (they are met in the wild) are left to it.
            return PngDecode::NotHandled;
        default:
            why = "the compressed picture data is damaged";
            return PngDecode::Damaged;
    }
}

}  // namespace

PngDecode decodePlainPng(const unsigned char* data, size_t size, Image& out, std::string& why) {
    out = Image{};
    Layout layout;
    if (!data) return PngDecode::NotHandled;
    const PngDecode read = readLayout(data, size, layout, why);
    if (read != PngDecode::Decoded) return read;

    const size_t width = layout.width, height = layout.height;
    const size_t rowBytes = width * static_cast<size_t>(layout.channels);
    const size_t filtered = (rowBytes + 1) * height;  // each row after its filter byte
    const size_t pixelBytes = width * height * 4;
    // The rows are inflated into the picture's own buffer: RGBA from its start (it is a
    // filter byte a row longer than the pixels, and each row moves down by its row number
    // plus one as it is undone); narrower pixels into its end, so that each widened row
    // lands only on rows already read.
    try {
        out.rgba.resize(std::max(filtered, pixelBytes));
    } catch (const std::bad_alloc&) {
        out = Image{};
        return PngDecode::NotHandled;
    }
    unsigned char* const pixels = out.rgba.data();
    unsigned char* const inflated = pixels + (out.rgba.size() - filtered);
    const PngDecode inflatedOk = inflateData(data, layout, inflated, filtered, why);
    if (inflatedOk != PngDecode::Decoded) {
        out = Image{};
        return inflatedOk;
    }

    // The row above, undone: zeros above the first. Narrower pixels keep their rows in
    // these two scratch rows (the picture's buffer holds them widened).
    std::vector<unsigned char> scratch(layout.channels == 4 ? rowBytes : 2 * rowBytes, 0);
    unsigned char* prior = scratch.data();
    unsigned char* spare = layout.channels == 4 ? nullptr : scratch.data() + rowBytes;
    for (size_t y = 0; y < height; ++y) {
        const unsigned char* filteredRow = inflated + y * (rowBytes + 1);
        const unsigned filter = filteredRow[0];
        if (filter > 4) {
            out = Image{};
            why =
                "row " + std::to_string(y) + " has filter type " + std::to_string(filter) + " (0 to 4 exist)";
            return PngDecode::Damaged;
        }
        unsigned char* row = layout.channels == 4 ? pixels + y * rowBytes : spare;
        std::memmove(row, filteredRow + 1, rowBytes);
        unfilter(layout.channels, filter, row, prior, rowBytes);
        if (layout.channels != 4) {
            widenRow(layout.channels, row, pixels + y * width * 4, width);
            spare = prior;
        }
        prior = row;
    }
    out.rgba.resize(pixelBytes);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return PngDecode::Decoded;
}

}  // namespace engine
