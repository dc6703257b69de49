// Reshuffle: every 3 s a settled board is searched for a swap that would make a line;
// a board without one gathers its fruit in the middle, swaps each for a fresh plain fruit
// of the level's kinds and sends them home.
#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/shell/SoundManager.h"

using engine::Node;
using engine::Vec2;

namespace {
constexpr int kReorderPicture = 1000;
constexpr int kReorderCaption = 1001;
}  // namespace

void GamePlayingLayer::Switch_Check_Blank(float) {
    if (m_bBoardSettled == 0 || m_bLevelDone == 1 || m_ptTouch.x > 0.f || m_bSpecialCheck == 1 || m_pKnife)
        return;

    auto onBoard = [](int j) { return j >= 0 && j < kCells; };
    auto holds = [&](int j, int k) { return onBoard(j) && m_cell[j].state == 1 && m_cell[j].kind == k; };
    auto piece = [&](int j) { return onBoard(j) && m_cell[j].state == 1 && m_cell[j].kind > 0; };
    auto kindIs = [&](int j, int k) { return onBoard(j) && m_cell[j].kind == k; };
    auto sameRow = [](int a, int b) { return a >= 0 && b >= 0 && a / kColumns == b / kColumns; };

    for (int i = kCells - 1; i >= 0; --i) {
        if (m_cell[i].state != 1) continue;
        const int k = m_cell[i].kind;
        if (k < 1 || k > 7) continue;
        const int col = i % kColumns;
        const int row = i / kColumns;

        if (k == 7) {
            // A rainbow swaps with any piece beside it.
            bool left = col != 0, right = col != 6, up = true, down = true;
            if (col == 0 || col == 6) {
                up = down = true;
            } else if (row == 7) {
                down = false;
            } else if (row == 0) {
                up = false;
            }
            if ((left && piece(i - 1)) || (right && piece(i + 1)) || (up && i - 7 >= 0 && piece(i - 7)) ||
                (down && i + 7 < kCells && piece(i + 7)))
                return;
        }

        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                if (dr == 0 && dc == 0) continue;
                const int r2 = row + dr, c2 = col + dc;
                if (r2 < 0 || r2 >= kRows || c2 < 0 || c2 >= kColumns) continue;
                const int j = r2 * kColumns + c2;
                if (!holds(j, k)) continue;
                if (dr == 0) {
                    // Two side by side; the third can come into the cell on i's other side.
                    const int o = i - dc;
                    if (sameRow(o, i) && piece(o)) {
                        if (holds(o - 7, k) || holds(o + 7, k)) return;
                        const int beyond = i - 2 * dc;
                        if (sameRow(beyond, i) && holds(beyond, k)) return;
                    }
                } else if (dc == 0) {
                    const int o = i - 7 * dr;
                    if (onBoard(o) && piece(o)) {
                        if ((sameRow(o - 1, o) && holds(o - 1, k)) || (sameRow(o + 1, o) && holds(o + 1, k)))
                            return;
                        if (holds(i - 14 * dr, k)) return;
                    }
                } else if (dr == -1 && dc == -1) {
                    if (piece(i - 1) && kindIs(i + 6, k)) return;
                    if (piece(i - 7) && sameRow(i - 6, i - 7) && kindIs(i - 6, k)) return;
                } else if (dr == 1 && dc == 1) {
                    if (piece(i + 1) && kindIs(i - 6, k)) return;
                    if (piece(i + 7) && sameRow(i + 6, i + 7) && kindIs(i + 6, k)) return;
                }
            }
        }
    }
    Switch_The_Blank();
    unschedule("Switch_Check_Blank");
}

void GamePlayingLayer::Switch_The_Blank() {
    SoundManager::instance()->PlaySoundEffect("Music/Reorder.mp3");
    if (engine::Sprite* txt = engine::ui::createPicture("ReOrderFruitsTxt.png")) {
        txt->setPosition(240.f, 550.f);
        txt->setOpacity(100);
        addChild(txt, 2, kReorderCaption);
        txt->runAction(engine::FadeTo::create(0.3f, 255));
    }
    if (engine::Sprite* pic = engine::ui::createPicture("ReOrderFruits.png")) {
        pic->setPosition(240.f, 400.f);
        pic->setOpacity(100);
        addChild(pic, 2, kReorderPicture);
        pic->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.f, -360.f)));
        pic->runAction(engine::FadeTo::create(0.3f, 255));
    }
    for (int i = 0; i < kCells; ++i) {
        if (m_cell[i].state != 1) continue;
        m_nBombCount[i] = -1;
        if (m_cell[i].kind >= 1 && m_cell[i].kind <= 7 && m_cell[i].sprite) {
            m_cell[i].sprite->runAction(engine::Sequence::create(
                {engine::MoveTo::create(0.3f, Vec2{240.f, 400.f}),
                 engine::CallFuncN::create([this](Node* n) { SwitchRemoveItself(n); })}));
        }
    }
    scheduleOnce([this](float dt) { Switch_Over_Fly(dt); }, 2.0f, "Switch_Over_Fly");
}

void GamePlayingLayer::SwitchRemoveItself(Node* s) {
    if (!s) return;
    engine::RefPtr<Node> keep(s);
    const int c = s->getTag();
    const Vec2 at = s->getPosition();
    m_mapFruit.erase(s);
    s->removeFromParentAndCleanup(true);
    if (c < 0 || c >= kCells) return;
    if (m_cell[c].sprite == s) {
        m_cell[c].sprite = nullptr;
        m_cell[c].state = 0;
        m_cell[c].kind = 0;
    }
    int n = 0;
    while (n < 6 && m_nKinds[n] > 0) ++n;
    if (n == 0) return;  // no fruit kinds: gravity refills the cell (with nothing)
    int kind = m_nKinds[engine::Random() % n];
    if (kind > 6) kind %= 6;
    char name[32];
    std::snprintf(name, sizeof name, "Fruit%d.png", kind);
    engine::Sprite* fresh = engine::ui::createPicture(name);
    if (!fresh) return;  // the cell stays empty and is refilled
    fresh->setPosition(at);
    addChild(fresh, -2, c);
    m_cell[c].state = 1;
    m_cell[c].sprite = fresh;
    m_cell[c].kind = kind;
    m_mapFruit.insert(fresh, FruitData{kind, (kind - 1) % 3 + 1, m_cell[c].x, m_cell[c].y});
}

void GamePlayingLayer::Switch_Over_Fly(float) {
    auto fadeAway = [this](int tag, float time) {
        if (Node* n = getChildByTag(tag))
            n->runAction(
                engine::Sequence::create({engine::FadeTo::create(time, 100),
                                          engine::CallFuncN::create([this](Node* x) { RemoveItself(x); })}));
    };
    fadeAway(kReorderPicture, 0.3f);
    fadeAway(kReorderCaption, 0.5f);
    // The pictures are on their way out: from here on they no longer hold the board still.
    if (Node* n = getChildByTag(kReorderPicture)) n->setTag(-1);
    if (Node* n = getChildByTag(kReorderCaption)) n->setTag(-1);
    for (int i = 0; i < kCells; ++i) {
        if (m_cell[i].state == 1 && m_cell[i].kind < 11 && m_cell[i].sprite)
            m_cell[i].sprite->runAction(engine::MoveTo::create(
                0.3f, Vec2{static_cast<float>(m_cell[i].x), static_cast<float>(m_cell[i].y)}));
    }
    scheduleOnce([this](float dt) { Check_Blank_Bow(dt); }, 0.5f, "Check_Blank_Bow");
    schedule([this](float dt) { Switch_Check_Blank(dt); }, 3.0f, "Switch_Check_Blank");
}
