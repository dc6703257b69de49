// Test support for the slice specials: a level file written for the test whose entries are
// all one board, so the board opens at any level index with the timers of that index, and
// helpers that make specials the way the board does (through its own callbacks, with
// scripted draws) or stand one in a cell directly.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"
#include "game/slice/SliceRules.h"
#include "slice/SliceFixture.h"

namespace zmtest {

// LineData for fruit in cells: (cell tag 1..49, kind 1..9), colour groups as the kinds'.
inline std::string Cells(const std::vector<std::pair<int, int>>& tagKind) {
    std::string out;
    for (auto [tag, kind] : tagKind) {
        const int c = (tag - 1) % 7, r = (tag - 1) / 7;
        if (!out.empty()) out += ",";
        out += std::to_string(60 + 60 * c) + "," + std::to_string(580 - 60 * r) + "," + std::to_string(kind) +
               "," + std::to_string(zm::slice::FruitColourGroup(kind));
    }
    return out;
}

// Twelve fruit over rows 1 to 5, every kind at least once, the 1s in cells 9 and 30.
inline std::string TwelveFruit() {
    return Cells({{9, 1},
                  {11, 2},
                  {13, 3},
                  {16, 4},
                  {18, 5},
                  {20, 6},
                  {23, 7},
                  {25, 8},
                  {27, 9},
                  {30, 1},
                  {32, 2},
                  {34, 3}});
}

class SpecialsFixture : public SliceBoardFixture {
protected:
    // Opens the board at 0-based level index `index` from a file whose entries up to it all
    // hold `targets` and `lineData`. Every tip counter is spent unless `tips` (a fresh
    // install's 3 showings each), so a tip does not pause the specials.
    PlayingGameScene* openAt(int index, const std::string& targets, const std::string& lineData,
                             bool tips = false) {
        const std::string path = m_dir + "/specials.plist";
        std::ofstream f(path, std::ios::trunc);
        f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
             "<key>LevelDataList</key>\n<array>\n";
        for (int i = 0; i <= index; ++i)
            f << "<array><dict><key>NumOfTarget</key><string>" << targets
              << "</string><key>LineData</key><string>" << lineData << "</string></dict></array>\n";
        f << "</array>\n</dict>\n</plist>\n";
        f.close();
        EXPECT_TRUE(f.good());
        if (!tips)
            for (int i = 0; i < 6; ++i) seed("Tip_" + std::to_string(i), 0);
        return open(index + 1, path);
    }

    // Holds the board's own special, change and refill timers, so only what the test does
    // happens to the board (the green peach's countdown and the spells still run).
    void holdTimers() {
        for (const char* t : {"Special_Fruit_Control", "Fruit_Change_Control", "FruitAddSch"})
            board()->unschedule(t);
    }

    // The board's own making of a special from the fruit in cell `tag`, the choice decided
    // by `choice` (the draws of the level's row); the special that stands there after.
    engine::Node* makeSpecial(int tag, std::initializer_list<long> choice) {
        engine::Node* fruit = board()->getChildByTag(tag);
        EXPECT_NE(fruit, nullptr) << "no fruit in cell " << tag;
        draws(choice);
        board()->SpecialFruitCall(fruit);
        EXPECT_TRUE(m_draws.empty()) << "the choice took fewer draws than scripted";
        return board()->getChildByTag(tag);
    }

    // A special of `kind` stood straight into a free cell, fully grown.
    engine::Node* place(int kind, int tag) {
        engine::Sprite* s = engine::ui::createPicture(zm::slice::KindPicture(kind));
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        const engine::Vec2 p = cell(tag);
        s->setPosition(p);
        board()->addChild(s, -2, tag);
        board()->m_mapFruit.insert(s, FruitData{kind, zm::slice::SpecialColourGroup(kind),
                                                static_cast<int>(p.x), static_cast<int>(p.y)});
        if (kind == zm::slice::kBomb) board()->m_nBombTag = tag;
        if (kind == zm::slice::kGreenPeach) board()->m_nSmokeTag = tag;
        return s;
    }

    // The entry of the sprite in a cell, or null.
    const FruitData* entryAt(int tag) const {
        engine::Node* s = board()->getChildByTag(tag);
        auto it = board()->m_mapFruit.find(s);
        return it == board()->m_mapFruit.end() ? nullptr : &it->second.data;
    }
    // The board's children standing in a cell (tags 1..49), and the board's entries for it.
    int childrenInCell(int tag) const {
        int n = 0;
        for (engine::Node* c : board()->getChildren()) n += c->getTag() == tag;
        return n;
    }
    int entriesInCell(int tag) const {
        int n = 0;
        for (const auto& [serial, e] : board()->m_mapFruit) n += e.sprite->getTag() == tag;
        return n;
    }
    float timeScale() { return director()->getTimeScale(); }
};

}  // namespace zmtest
