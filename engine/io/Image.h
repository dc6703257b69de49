// Image: a decoded picture in memory, 8-bit RGBA rows from the top, straight (not
// premultiplied) alpha. PNGs are read by our quick reader (PngDecoder.h) when they are of
// the common kinds and by stb_image otherwise, with the same pixels either way, and written
// with stb_image_write; a file that is missing, not a PNG or damaged gives a one-line
// reason, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    const uint8_t* pixel(int x, int y) const { return &rgba[byteOffset(x, y)]; }
    uint8_t* pixel(int x, int y) { return &rgba[byteOffset(x, y)]; }
    // Where pixel (x, y) starts in rgba; x and y are inside the picture.
    size_t byteOffset(int x, int y) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

// Pictures larger than this on either side are refused: no sheet of ours comes close, and
// a damaged header must not make us allocate gigabytes.
constexpr int kMaxImageSide = 16384;
// And no more pixels than this (64 MiB decoded): our biggest sheet is a quarter of it,
// and a header that claims 16384 x 16384 would have us allocate a gigabyte.
constexpr long long kMaxImagePixels = 4096LL * 4096;

// Decodes a PNG from memory (anything else is refused). `name` labels the error.
bool decodeImage(const unsigned char* data, size_t size, const std::string& name, Image& out,
                 std::string& error);
// Reads and decodes a file by its full path.
bool loadImageFile(const std::string& path, Image& out, std::string& error);
// The checks decodeImage makes before decoding (a picture at all, a size in range), with
// the same messages, and the size; nothing is decoded. A file that passes can still fail
// to decode later if its body is damaged.
bool readImageHeader(const unsigned char* data, size_t size, const std::string& name, int& width, int& height,
                     std::string& error);
// The whole file, as loadImageFile reads it (same messages).
bool readImageBytes(const std::string& path, std::vector<unsigned char>& bytes, std::string& error);
// Writes the image as a PNG file.
bool writePngFile(const std::string& path, const Image& image, std::string& error);

}  // namespace engine
