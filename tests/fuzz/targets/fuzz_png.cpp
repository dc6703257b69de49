// Pictures through our image loader: decoded to RGBA within the size limits, or refused
// with a line naming the file; and whatever both our quick PNG reader and stb decode, they
// decode to the same pixels.
#include <stb_image.h>

#include <cstring>

#include "FuzzSupport.h"
#include "engine/io/Image.h"
#include "engine/io/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zmfuzz::quietLog();
    // A few kilobytes of a one-bit PNG can ask for 4096 x 4096 pixels, which the loader
    // takes (it is within its limits) at a tenth of a second each: such pictures are the
    // same code as small ones, and are left out to keep the fuzzer fast. Pictures beyond
    // the limits still go in, to be refused.
    int w = 0, h = 0, channels = 0;
    // (Asked of PNGs only: the loader lets nothing else reach stb.)
    if (size >= 8 && size <= 0x7fffffff && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0 &&
        stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
        const long long pixels = static_cast<long long>(w) * h;
        if (pixels > 512 * 512 && pixels <= engine::kMaxImagePixels && w <= engine::kMaxImageSide &&
            h <= engine::kMaxImageSide)
            return 0;
    }
    engine::Image image;
    std::string error;
    if (!engine::decodeImage(data, size, "fuzz.png", image, error)) {
        ZM_FUZZ_REQUIRE(error.rfind("fuzz.png: ", 0) == 0);
        ZM_FUZZ_REQUIRE(image.empty());
        return 0;
    }
    ZM_FUZZ_REQUIRE(image.width > 0 && image.height > 0);
    ZM_FUZZ_REQUIRE(image.width <= engine::kMaxImageSide && image.height <= engine::kMaxImageSide);
    ZM_FUZZ_REQUIRE(image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4);
    engine::Image quick;
    std::string why;
    if (engine::decodePlainPng(data, size, quick, why) == engine::PngDecode::Decoded) {
        unsigned char* p = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
        if (p) {
            ZM_FUZZ_REQUIRE(w == quick.width && h == quick.height);
            ZM_FUZZ_REQUIRE(std::memcmp(p, quick.rgba.data(), quick.rgba.size()) == 0);
            stbi_image_free(p);
        }
    }
    return 0;
}
