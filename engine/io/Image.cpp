#include "engine/io/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/io/FileUtils.h"
#include "engine/io/OutputFile.h"
#include "engine/io/PngDecoder.h"

namespace engine {
namespace {

// stb sizes its buffer for a PNG's compressed data from each chunk's length field before
// it reads the chunk, so one damaged length would have it allocate up to 2 GiB. Every
// chunk must fit in the file.
bool pngChunksFit(const unsigned char* data, size_t size) {
    // A chunk: 4 bytes of length, 4 of type, the data, 4 of CRC. A tail too short for a
    // length and a type is left to stb, which reads it as the end of the file.
    for (size_t at = 8; size - at >= 8;) {
        const size_t length = pngNumber(data + at);
        if (length > size - at - 8) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        const size_t crc = at + 8 + length;
        if (size - crc < 4) return true;
        at = crc + 4;
    }
    return true;
}

}  // namespace

bool readImageHeader(const unsigned char* data, size_t size, const std::string& name, int& width, int& height,
                     std::string& error) {
    if (!data || size == 0) {
        error = name + ": empty file";
        return false;
    }
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = name + ": file too large";
        return false;
    }
    // Our pictures are PNG. stb would also take JPEG, GIF, BMP, PSD, TGA, HDR, PIC and PNM,
    // and its JPEG reader writes past a table on a crafted file: none of those is let in.
    if (size < 8 || std::memcmp(data, kPngSignature, 8) != 0) {
        error = name + ": not a PNG picture";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // Check the header first so a damaged size field is refused before any allocation.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
        error = name + ": not a picture (" + stbi_failure_reason() + ")";
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide ||
        static_cast<long long>(w) * h > kMaxImagePixels) {
        error = name + ": picture size " + std::to_string(w) + "x" + std::to_string(h) + " out of range";
        return false;
    }
    if (!pngChunksFit(data, size)) {
        error = name + ": damaged PNG (a chunk runs past the end of the file)";
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool decodeImage(const unsigned char* data, size_t size, const std::string& name, Image& out,
                 std::string& error) {
    out = Image{};
    int w = 0, h = 0, channels = 0;
    if (!readImageHeader(data, size, name, w, h, error)) return false;
    std::string damage;
    if (decodePlainPng(data, size, out, damage) == PngDecode::Decoded) return true;
    // Every other PNG goes to stb, and so do damaged ones: stb takes a few the quick reader
    // does not (a wrong Adler-32, data past the last row), and what it took before it
    // still takes. When it refuses too, the quick reader's finding says more.
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        error = name + ": cannot decode (" + (damage.empty() ? stbi_failure_reason() : damage) + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool readImageBytes(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot open (" + std::strerror(errno) + ")";
        return false;
    }
    // A picture file larger than any the game could show is refused before it is read.
    const size_t cap = FileUtils::kMaxFileBytes;
    auto tooLarge = [&] {
        std::fclose(f);
        bytes.clear();
        error = path + ": the file is more than the " + std::to_string(cap) + " bytes a picture may have";
        return false;
    };
    // One read of the whole file when its size is known, instead of growing in 64 KiB steps.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long end = std::ftell(f);
        if (end > 0 && static_cast<unsigned long>(end) > cap) return tooLarge();
        if (end > 0) bytes.reserve(static_cast<size_t>(end));
        std::rewind(f);
    }
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (bytes.size() + n > cap) return tooLarge();
        bytes.insert(bytes.end(), buf, buf + n);
    }
    bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) {
        error = path + ": read error";
        return false;
    }
    return true;
}

bool loadImageFile(const std::string& path, Image& out, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!readImageBytes(path, bytes, error)) return false;
    return decodeImage(bytes.data(), bytes.size(), path, out, error);
}

bool writePngFile(const std::string& path, const Image& image, std::string& error) {
    if (image.empty() ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = path + ": nothing to write (empty image)";
        return false;
    }
    // One row filter for the whole picture instead of trying all five on every row: half
    // the time of a screenshot, and no bigger for our pictures. Restored for other users.
    const int oldFilter = stbi_write_force_png_filter;
    stbi_write_force_png_filter = 1;
    // Into memory first: stb's own file writer checks neither its writes nor the close, and
    // a full disk would leave an empty file behind. OutputFile checks both and replaces the
    // target only with a whole picture.
    std::string png;
    const int ok = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &png, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    stbi_write_force_png_filter = oldFilter;
    if (!ok) {
        error = "cannot write '" + path + "' (the picture could not be encoded)";
        return false;
    }
    return writeWholeFile(path, png, error);
}

}  // namespace engine
