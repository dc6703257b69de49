// The quick PNG reader behind decodeImage: the kinds of PNG our tools write and most others
// do (8-bit grey, grey and alpha, RGB and RGBA, not interlaced, the usual chunks), inflated
// in one call with libdeflate and unfiltered in place in the picture's own buffer. Its
// pixels are those stb gives for the same file, byte for byte; anything it does not take
// is left to stb.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/io/Image.h"

namespace engine {

// The eight bytes every PNG file starts with.
inline constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// A PNG's 4-byte numbers (chunk lengths, sizes) are big-endian.
inline uint32_t pngNumber(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

enum class PngDecode {
    Decoded,     // `out` holds the picture
    NotHandled,  // a kind of PNG (or of chunk layout) this reader leaves to stb
    Damaged,     // the file is damaged: `why` says how and where
};

// Decodes `data` (a whole PNG file). On anything but Decoded `out` is empty. Sizes beyond
// kMaxImageSide and kMaxImagePixels are not handled (decodeImage refuses them first).
PngDecode decodePlainPng(const unsigned char* data, size_t size, Image& out, std::string& why);

}  // namespace engine
