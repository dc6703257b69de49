// Legible on a handheld PC: on a 1280 x 800 screen, full screen, every word of every screen
// and popup stands at least 9 pixels tall. The game walks through its screens headless; on
// each, every label and every picture with words in it that shows is measured: the height
// of its smallest letters (lowercase: the x-height; otherwise capitals and digits), from the
// font metrics the asset generator wrote for what it painted, times the node's scale on
// screen and the screen's own scale. The table of each screen's smallest words is printed.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/render/Letterbox.h"
#include "engine/scene/LabelBMFont.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/host/QuitConfirmation.h"
#include "game/screens/SettingsLayer.h"
#include "game/slice/PlayingGameScene.h"
#include "game/slice/SliceLoss.h"
#include "screens/test_main_menu_support.h"

namespace zmtest {
namespace {

struct FontHeights {
    float xHeight = 0, capHeight = 0;
};

struct TextMetrics {
    std::map<std::string, float> pictures;  // name: its smallest letters, in picture pixels
    std::map<std::string, FontHeights> fonts;
};

TextMetrics ReadTextMetrics(const std::string& path) {
    TextMetrics m;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::string kind, name, a, b;
        std::getline(f, kind, '\t');
        std::getline(f, name, '\t');
        std::getline(f, a, '\t');
        std::getline(f, b, '\t');
        if (kind == "picture")
            m.pictures[name] = std::stof(a);
        else if (kind == "font")
            m.fonts[name] = {std::stof(a), std::stof(b)};
    }
    return m;
}

bool HasLowercase(const std::string& s) {
    for (unsigned char c : s)
        if ((c >= 'a' && c <= 'z') || c >= 0x80) return true;
    return false;
}

bool HasLetterOrDigit(const std::string& s) {
    for (unsigned char c : s)
        if (std::isalnum(c) || c >= 0x80) return true;
    return false;
}

struct Words {
    std::string what;  // the picture or font, and the label's text
    float px = 0;      // its smallest letters on the screen
};

class Legibility : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        m_metrics = ReadTextMetrics(ZM_TEST_TEXT_METRICS);
        const engine::PixelRect surface = engine::letterbox(1280, 800, {480.f, 800.f});
        m_screenScale = static_cast<float>(surface.h) / 800.f;
    }

    void key(engine::InputType type) {
        director()->queueInput({type, 0, {}});
        frames(1);
    }

    // Every word the running scene shows now, with its height on the screen.
    std::vector<Words> wordsShown() {
        std::vector<Words> out;
        if (engine::Scene* s = director()->getRunningScene()) walk(s, 1.f, out);
        return out;
    }

    void walk(engine::Node* n, float scale, std::vector<Words>& out) {
        if (!n->isVisible() || n->getOpacity() == 0) return;
        scale *= std::fabs(n->getScaleY());
        if (scale < 0.05f) return;  // still growing from nothing (or shrunk away): not shown
        if (onScreen(n)) {
            if (auto* label = dynamic_cast<engine::LabelBMFont*>(n)) {
                auto font = m_metrics.fonts.find(label->getFntFile());
                const std::string& text = label->getString();
                if (font != m_metrics.fonts.end() && HasLetterOrDigit(text)) {
                    const float h = HasLowercase(text) ? font->second.xHeight : font->second.capHeight;
                    out.push_back({label->getFntFile() + " \"" + text + "\"", h * scale * m_screenScale});
                }
            } else if (auto picture = m_metrics.pictures.find(image(n));
                       picture != m_metrics.pictures.end()) {
                out.push_back({picture->first, picture->second * scale * m_screenScale});
            }
        }
        for (engine::Node* c : n->getChildren()) walk(c, scale, out);
    }

    static bool onScreen(engine::Node* n) {
        if (!n->getParent()) return false;
        const engine::Rect box = n->getBoundingBox();
        const engine::Vec2 c = n->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
        return c.x >= 0.f && c.x <= 480.f && c.y >= 0.f && c.y <= 800.f;
    }

    // Measures what shows now as the screen `name`: every word at 9 px or more. `sign` is
    // a picture or words only that screen shows, so a walk that went astray says so.
    void measure(const std::string& name, const std::string& sign) {
        const std::vector<Words> words = wordsShown();
        bool signed_ = false;
        for (const Words& w : words) signed_ = signed_ || w.what.find(sign) != std::string::npos;
        EXPECT_TRUE(signed_) << name << ": " << sign << " does not show";
        const Words* least = nullptr;
        for (const Words& w : words) {
            EXPECT_GE(w.px, 9.f) << name << ": " << w.what;
            if (!least || w.px < least->px) least = &w;
        }
        if (least)
            m_table.push_back(name + "\t" + std::to_string(least->px).substr(0, 5) + " px\t" + least->what);
    }

    void TearDown() override {
        if (m_table.empty()) return GameFixture::TearDown();
        std::printf("smallest words per screen at 1280 x 800 full screen (scale %.2f):\n",
                    static_cast<double>(m_screenScale));
        for (const std::string& row : m_table) std::printf("  %s\n", row.c_str());
        GameFixture::TearDown();
    }

    GamePlayingLayer* classicBoard() const {
        auto* s = engine::Director::getInstance()->getRunningScene();
        for (engine::Node* c : s ? s->getChildren() : std::vector<engine::Node*>{})
            if (auto* b = dynamic_cast<GamePlayingLayer*>(c)) return b;
        return nullptr;
    }
    PlayingGameScene* sliceBoard() const {
        auto* s = engine::Director::getInstance()->getRunningScene();
        for (engine::Node* c : s ? s->getChildren() : std::vector<engine::Node*>{})
            if (auto* b = dynamic_cast<PlayingGameScene*>(c)) return b;
        return nullptr;
    }
    void show(engine::Scene* scene, double settle) {
        director()->replaceScene(scene);
        advance(settle);
    }

    TextMetrics m_metrics;
    float m_screenScale = 1.f;
    std::vector<std::string> m_table;
};

// Every picture with words and every font, shown at its own size, as most are: pictures
// the walk below does not reach (the tips, the tutorials of later levels, the bomb's revive
// offer) are held to the same height.
TEST_F(Legibility, EveryPictureWithWordsAndEveryFontAtItsOwnSize) {
    // A metrics file that lost its pictures would let every screen pass unmeasured.
    EXPECT_GT(m_metrics.pictures.count("Level_CompleteTxt.png"), 0u);
    EXPECT_GT(m_metrics.pictures.count("Tutorial_Black_1_1.png"), 0u);
    EXPECT_GT(m_metrics.fonts.count("Win_Fnt_BestScore.fnt"), 0u);
    EXPECT_EQ(m_metrics.pictures.count("KX_Win_Black.png"), 0u) << "a picture without words";
    for (const auto& [name, px] : m_metrics.pictures) EXPECT_GE(px * m_screenScale, 9.f) << name;
    for (const auto& [name, h] : m_metrics.fonts) EXPECT_GE(h.xHeight * m_screenScale, 9.f) << name;
}

TEST_F(Legibility, EveryScreenAndPopupAtAHandheldsFullScreen) {
    launchApp(dataDir() + "/" + PlayerSettings::kFileName);
    advance(0.7);
    measure("main menu", "Main_Btn_Play_1.png");

    tap(240.f, 245.f);
    advance(0.8);
    ASSERT_NE(SettingsLayer::onRunningScene(), nullptr);
    measure("settings", "Music volume");
    key(engine::InputType::KeyBack);
    advance(0.8);

    // The desktop host's question after the back key (the scripted host has none to ask).
    auto* quit = zm::host::QuitConfirmation::showOnRunningScene([] {});
    ASSERT_NE(quit, nullptr);
    advance(0.5);
    measure("quit question", "Quit Zindlemark?");
    quit->dismiss();

    show(SelectLevelLayer::scene(), 1.5);
    measure("level select", "LevelSelect_Title.png");

    // Level 1 from a fresh store: its targets popup, then its first tutorial step.
    gs()->setCurrentLevel(0);
    show(GamePlayingLayer::scene(), 1.2);
    measure("targets popup", "Game_TargetPanel.png");
    tap(240.f, 400.f);
    advance(2.5);
    measure("classic board, tutorial", "Tutorial_Black_1_1.png");

    // Level 5 opens with the gift popup when the host has a gift.
    m_host->setAnswer("GetGiftADStatus", 1);
    gs()->setCurrentLevel(4);
    show(GamePlayingLayer::scene(), 1.5);
    measure("gift popup", "StartGame_Btn_Play_1.png");
    m_host->setAnswer("GetGiftADStatus", 0);

    gs()->setCurrentLevel(9);
    show(GamePlayingLayer::scene(), 1.2);
    tap(240.f, 400.f);
    advance(2.0);
    measure("classic board HUD", "GamePlaying_Board.png");
    key(engine::InputType::KeyMenu);
    advance(0.8);
    measure("pause", "KX_Stop_Board.png");
    key(engine::InputType::KeyMenu);
    advance(0.8);

    // A loss with a video to offer: the revive offer, then (declined) the lost level's result.
    m_host->setAnswer("GetVideoADStatus", 1);
    classicBoard()->m_nMoves = 0;
    classicBoard()->CheckTargetOver(0.f);
    advance(4.0);
    measure("revive offer", "VideoAd_MoveTxt.png");
    show(GamePlayingLayer::scene(), 1.2);
    m_host->setAnswer("GetVideoADStatus", 0);
    classicBoard()->m_nMoves = 0;
    classicBoard()->CheckTargetOver(0.f);
    advance(6.0);
    measure("classic result, lost", "LevelFailTxt.png");

    show(GamePlayingLayer::scene(), 1.2);
    gs()->SetPlayChance(3);
    gs()->SetStarOfLevel(3);
    classicBoard()->TransToGameOver(0.f);
    advance(3.0);
    measure("classic result, won", "Level_CompleteTxt.png");

    show(PlayingGameScene::scene(), 2.5);
    measure("slice board", "CLEARTAGET.png");
    key(engine::InputType::KeyMenu);
    advance(0.8);
    measure("slice pause", R"("Paused")");
    key(engine::InputType::KeyMenu);
    advance(0.5);
    sliceBoard()->LevelLost(zm::slice::LossCause::WrongFruit);
    advance(0.4);
    measure("slice board, the loss's word", "Wrong fruit!");
    advance(4.0);
    measure("slice result, lost", "LevelFailTxt.png");

    show(PlayingGameScene::scene(), 2.5);
    sliceBoard()->LevelWon();
    advance(3.0);
    measure("slice result, won", "jieshulevel.png");
}

}  // namespace
}  // namespace zmtest
