// The generated game assets through the engine's own loaders: every sprite sheet loads
// with all its frames and every bitmap font makes labels, without a single complaint.
// (The asset generator's tests check the files; these check that we read them.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "test_render_support.h"

namespace {

namespace fs = std::filesystem;
using namespace media_test;

class GeneratedAssetsTest : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        if (!fs::is_directory(ZM_TEST_ASSET_DIR) || fs::is_empty(ZM_TEST_ASSET_DIR))
            GTEST_SKIP() << "no generated assets in " << ZM_TEST_ASSET_DIR;
        engine::FileUtils::getInstance().setSearchRoots("", ZM_TEST_ASSET_DIR, "");
        engine::BMFont::purgeCache();
    }
    void TearDown() override {
        engine::BMFont::purgeCache();
        MediaFixture::TearDown();
    }
    // Asset names (relative to the asset directory) of the files ending in ext.
    static std::vector<std::string> assets(const std::string& ext) {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(ZM_TEST_ASSET_DIR))
            if (e.is_regular_file() && e.path().extension() == ext)
                out.push_back(fs::relative(e.path(), ZM_TEST_ASSET_DIR).generic_string());
        return out;
    }
    static std::string read(const std::string& name) {
        std::ifstream in(fs::path(ZM_TEST_ASSET_DIR) / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(GeneratedAssetsTest, EverySheetLoadsWithEveryFrame) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    int sheets = 0;
    for (const std::string& plist : assets(".plist")) {
        std::string text = read(plist);
        if (text.find("<key>frames</key>") == std::string::npos) continue;  // particles, levels
        SCOPED_TRACE(plist);
        ++sheets;
        ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
        // Every frame key of the file is in the cache and makes a sprite of its size.
        size_t keys = 0;
        for (size_t at = text.find("<key>frames</key>");
             (at = text.find("<key>", at + 1)) != std::string::npos;) {
            size_t end = text.find("</key>", at);
            std::string key = text.substr(at + 5, end - at - 5);
            if (key == "metadata") break;
            if (key.size() < 4 || key.substr(key.size() - 4) != ".png") continue;
            ++keys;
            engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(key);
            ASSERT_NE(s, nullptr) << key;
            EXPECT_GT(s->getContentSize().width, 0.f) << key;
        }
        EXPECT_GT(keys, 0u);
    }
    EXPECT_GT(sheets, 0);
    for (const auto& line : logLines()) ADD_FAILURE() << line;
}

TEST_F(GeneratedAssetsTest, EveryFontMakesLabelsOfItsDigits) {
    int fonts = 0;
    for (const std::string& fnt : assets(".fnt")) {
        SCOPED_TRACE(fnt);
        ++fonts;
        engine::LabelBMFont* label = engine::LabelBMFont::create("0123456789", fnt);
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->getContentSize().width, 0.f);
        EXPECT_FLOAT_EQ(label->getContentSize().width, label->getFont()->measureLine("0123456789"));
        EXPECT_EQ(label->getContentSize().height, static_cast<float>(label->getFont()->lineHeight));
    }
    EXPECT_GT(fonts, 0);
    for (const auto& line : logLines()) ADD_FAILURE() << line;
}

}  // namespace
