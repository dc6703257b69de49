// Helpers for the picture, sheet, font and rendering tests: a fixture with a temporary
// asset directory that FileUtils searches, empty texture / frame caches, and writers for
// small PNGs and sheet plists made on the spot.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace media_test {

inline engine::Image solidImage(int w, int h, engine::Color4B c) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = c.r, img.rgba[i + 1] = c.g, img.rgba[i + 2] = c.b, img.rgba[i + 3] = c.a;
    }
    return img;
}

// Fills a rectangle of an image (image pixels, rows from the top).
inline void fillRect(engine::Image& img, int x, int y, int w, int h, engine::Color4B c) {
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) {
            uint8_t* p = img.pixel(col, row);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
}

constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kGreen{0, 255, 0, 255};
constexpr engine::Color4B kBlue{0, 0, 255, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kBlack{0, 0, 0, 255};

class MediaFixture : public zmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_FALSE(m_tmp.path().empty());
        m_dir = m_tmp.path();
        m_oldRoots = engine::FileUtils::getInstance().searchRoots();
        engine::FileUtils::getInstance().setSearchRoots(m_dir, "", "");
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        auto& files = engine::FileUtils::getInstance();
        files.setSearchRoots("", "", "");
        for (const auto& r : m_oldRoots) files.addSearchRoot(r);
    }

    std::string path(const std::string& name) const { return m_dir + "/" + name; }

    void writePng(const std::string& name, const engine::Image& img) {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::string error;
        ASSERT_TRUE(engine::writePngFile(path(name), img, error)) << error;
    }
    void writeText(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // A sheet plist around the given <key>name</key><dict>...</dict> entries.
    void writeSheet(const std::string& name, const std::string& frames, const std::string& metadata) {
        writeText(name,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                  "<plist version=\"1.0\"><dict>\n<key>frames</key><dict>\n" +
                      frames + "</dict>\n<key>metadata</key><dict>" + metadata +
                      "</dict>\n</dict></plist>\n");
    }

    // Runs a scene holding `node` and draws it with the software renderer (480 x 800).
    engine::SoftwareRenderer render(engine::Node* node) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(node);
        director()->runWithScene(scene);
        engine::SoftwareRenderer r;
        r.beginFrame(kBlack);
        scene->visit(r, engine::AffineTransform::identity(), 255, false);
        r.endFrame();
        return r;
    }

    zmtest::TempDir m_tmp{"media"};  // the pictures a test writes, searched first
    std::string m_dir;
    std::vector<std::string> m_oldRoots;
};

inline std::string colorText(engine::Color4B c) {
    // Built by appending: GCC 12's -Wrestrict misreads "(" + std::string&& in optimised builds.
    std::string text = "(";
    for (int channel : {int(c.r), int(c.g), int(c.b), int(c.a)}) {
        if (text.size() > 1) text += ',';
        text += std::to_string(channel);
    }
    return text + ")";
}

}  // namespace media_test
