// What every fuzz target shares: the engine's log silenced (a parser that refuses input
// logs, and a million lines help no one), and a crash on a broken promise, which the
// fuzzing engine reports like any other crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/io/Image.h"
#include "engine/scene/Texture.h"

namespace zmfuzz {

inline void quietLog() {
    static const bool once = [] {
        engine::setLogSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)once;
}

// A plain picture held for the whole run, for the parsers that place things on one.
inline engine::Texture* heldPicture(int width, int height, const char* name) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<size_t>(width) * height * 4, 200);
    engine::Texture* t = engine::Texture::createWithImage(std::move(image), name);
    t->retain();
    return t;
}

inline std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A property of the parser that must hold for every input.
#define ZM_FUZZ_REQUIRE(cond)                                                                \
    do {                                                                                     \
        if (!(cond)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                    \
        }                                                                                    \
    } while (0)

}  // namespace zmfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
