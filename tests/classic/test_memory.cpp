// A session that opens every one of the 260 classic levels and a slice level, twice over,
// in one process:
// the memory it holds must stop growing after the first pass. Every picture the boards
// load is decoded as the window would decode it to draw it (the cache lets go of the
// ones no screen shows any more when the screen changes), so a cache that kept every
// level's tutorial pictures, or anything else kept per level, shows up as growth.
//
// The heap is measured as the allocator sees it: under AddressSanitizer (./test) the
// process's resident size also holds the sanitizer's quarantine of freed memory, which
// grows by design; without it the resident size itself must stay under 100 MB.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "classic/BoardFixture.h"
#include "engine/scene/TextureCache.h"
#include "game/shell/SceneFlow.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZM_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZM_ASAN 1
#endif
#ifdef ZM_ASAN
// The sanitizer's runtime: bytes the program holds now, freed memory not counted.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace zmtest {
namespace {

size_t heapInUse() {
#ifdef ZM_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// The largest resident size of the process so far, in bytes (0 if unknown).
size_t peakResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

class SessionMemory : public BoardFixture {
protected:
    // Lets the screen play for that long without drawing, then draws one frame: whatever
    // a draw makes and keeps (vertices, glyphs) is made, at a fraction of drawing every
    // one of the frames (which is most of this test's time under the sanitizers).
    void playThenDraw(double seconds) {
        director()->setFrameDrawing(false);
        advance(seconds);
        director()->setFrameDrawing(true);
        frames(1);
    }
    // Opens each level as the level select does (a new scene in the old one's place), lets
    // its popups and tutorial pictures come up, and decodes every picture loaded so far.
    void openEveryLevel() {
        auto* cache = engine::TextureCache::getInstance();
        for (int level = 0; level < kLevels; ++level) {
            GlobalStatic::instance()->setCurrentLevel(level);
            director()->replaceScene(GamePlayingLayer::sceneWithLevelFile("LevelOfClassic.plist"));
            playThenDraw(4.6);  // the target popup has gone and the first tutorial step is up
            cache->decodeAll();
            m_peakHeap = std::max(m_peakHeap, heapInUse());
        }
        // And the slice board of the stored slice level, as its menu button opens it.
        director()->replaceScene(SceneFlow::CreateSliceBoardScene());
        playThenDraw(3.0);
        cache->decodeAll();
        m_peakHeap = std::max(m_peakHeap, heapInUse());
        director()->replaceScene(engine::Scene::create());
        frames(1);
    }
    static constexpr int kLevels = 260;
    size_t m_peakHeap = 0;
};

TEST_F(SessionMemory, StopsGrowingAfterTheFirstPassOverEveryLevel) {
    engine::FileUtils::getInstance().setSearchRoots("", ZM_TEST_ASSET_DIR, ZM_SOURCE_DIR "/data");
    // Nothing the boards draw must come from an earlier test of this process.
    engine::TextureCache::getInstance()->removeAllTextures();
    director()->runWithScene(engine::Scene::create());
    frames(1);
    openEveryLevel();
    const size_t afterFirst = heapInUse();
    openEveryLevel();
    const size_t afterSecond = heapInUse();
    std::printf(
        "heap in use after the first pass %.1f MiB, after the second %.1f MiB, at most %.1f MiB; "
        "peak resident %.1f MiB\n",
        afterFirst / 1048576.0, afterSecond / 1048576.0, m_peakHeap / 1048576.0, peakResident() / 1048576.0);
    // A little slack for allocator bookkeeping; one level's tutorial picture is 1.5 MiB.
    EXPECT_LE(afterSecond, afterFirst + (1u << 20));
    // What the boards hold (a classic board's sheets, one tutorial picture and the level
    // file: 26 MiB; the slice board's sheets, which stay: 18 MiB), not what every level
    // ever opened held (a cache keeping every tutorial picture adds 25 MiB).
    EXPECT_LE(m_peakHeap, 56u << 20);
#ifndef ZM_ASAN
    EXPECT_LE(peakResident(), 100u * 1000u * 1000u);
#endif
}

}  // namespace
}  // namespace zmtest
