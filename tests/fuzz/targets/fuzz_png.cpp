// Pictures through our image loader: decoded to RGBA within the size limits, or refused
// with a line naming the file.
#include "FuzzSupport.h"
#include "engine/io/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zmfuzz::quietLog();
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
    return 0;
}
