// Decoding pictures: stb_image as the game used it (its buffer copied into the picture)
// side by side with decodeImage, which reads the common PNGs itself (libdeflate and an
// in-place unfilter). The 2048 x 2048 sheet is on the way to the first frame; a fruit is
// the small picture the game loads by the dozen. Counters: the decoded bytes per second.
#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <string>
#include <vector>

#include "engine/io/Image.h"

namespace {

const std::vector<unsigned char>& fileBytes(const std::string& name) {
    static std::vector<std::pair<std::string, std::vector<unsigned char>>> files;
    for (const auto& [n, bytes] : files)
        if (n == name) return bytes;
    std::vector<unsigned char> bytes;
    std::string error;
    if (!engine::readImageBytes(std::string(ZM_BENCH_ASSET_DIR) + "/" + name, bytes, error)) bytes.clear();
    files.emplace_back(name, std::move(bytes));
    return files.back().second;
}

void WithStb(benchmark::State& state, const char* name) {
    const auto& bytes = fileBytes(name);
    if (bytes.empty()) return state.SkipWithError("the generated assets are missing (build zm_assets)");
    for (auto _ : state) {
        engine::Image image;
        int w = 0, h = 0, n = 0;
        unsigned char* p = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
        if (!p) return state.SkipWithError(stbi_failure_reason());
        image.width = w;
        image.height = h;
        image.rgba.assign(p, p + static_cast<size_t>(w) * h * 4);
        stbi_image_free(p);
        benchmark::DoNotOptimize(image.rgba.data());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(image.rgba.size()));
    }
}

void WithDecodeImage(benchmark::State& state, const char* name) {
    const auto& bytes = fileBytes(name);
    if (bytes.empty()) return state.SkipWithError("the generated assets are missing (build zm_assets)");
    for (auto _ : state) {
        engine::Image image;
        std::string error;
        if (!engine::decodeImage(bytes.data(), bytes.size(), name, image, error))
            return state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(image.rgba.data());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(image.rgba.size()));
    }
}

BENCHMARK_CAPTURE(WithStb, sheet_2048x2048, "BlastLineSource.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WithDecodeImage, sheet_2048x2048, "BlastLineSource.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WithStb, fruit_64x64, "Fruit1.png")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WithDecodeImage, fruit_64x64, "Fruit1.png")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
