// The quick PNG reader behind decodeImage: the kinds of PNG our tools write and most others
// do (8-bit grey, grey and alpha, RGB and RGBA, not interlaced, the usual chunks), inflated
// in one call with libdeflate and unfiltered in place in the picture's own buffer. Its
// pixels are those stb gives for the same file, byte for byte; anything it does not take
// is left to stb.
#pragma once

#include <cstddef>
#include <string>

#include "engine/io/Image.h"

namespace engine {

enum class PngDecode {
    Decoded,     // `out` holds the picture
    NotHandled,  // a kind of PNG (or of chunk layout) this reader leaves to stb
    Damaged,     // the file is damaged: `why` says how and where
};

// Decodes `data` (a whole PNG file). On anything but Decoded `out` is empty. Sizes beyond
// kMaxImageSide and kMaxImagePixels are not handled (decodeImage refuses them first).
PngDecode decodePlainPng(const unsigned char* data, size_t size, Image& out, std::string& why);

}  // namespace engine
