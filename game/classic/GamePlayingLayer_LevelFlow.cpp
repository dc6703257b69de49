// The board's calls into the level flow: targets and their icons, score and stars, the
// HUD, the special fruits' own effects, the popups. The level-flow work fills these in;
// until then each does the least that keeps a level playable (play starts 0.6 s after
// set-up, collected fruit leave the board, bombs burst without ending the level), and the
// board's own rules never rely on what they do.
#include <algorithm>
#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"

using engine::Node;
using engine::Vec2;

void GamePlayingLayer::Init_LevelTarget_Positon() {
    // Remaining counts per target, so refill can favour what is still wanted.
    const size_t pairs = std::min<size_t>(m_vecTarget.size() / 2, 4);
    m_levelData.nTargetCount = static_cast<int>(pairs);
    for (size_t i = 0; i < pairs; ++i) {
        m_nTargetLeft[i] = m_vecTarget[2 * i + 1];
        m_levelData.nTargetKind[i] = m_vecTarget[2 * i];
        m_levelData.nTargetNum[i] = m_vecTarget[2 * i + 1];
    }
    GlobalStatic::instance()->setCurrentLevelData(m_levelData);
}

void GamePlayingLayer::ShowTargetLayer(float) {
    StartPlayGame();
}

void GamePlayingLayer::FruitFlyToTarget(Node* sprite, int target) {
    if (!sprite) return;
    if (target >= 0 && target < 5 && m_nTargetLeft[target] > 0) m_nTargetLeft[target] -= 1;
    sprite->runAction(
        engine::Sequence::create({engine::MoveTo::create(0.5f, Vec2{240.f, 760.f}),
                                  engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
}

void GamePlayingLayer::TheKeyIsDown(int) {}
void GamePlayingLayer::CheckTargetOver(float) {}
void GamePlayingLayer::CreatSpecialFruit(int, int) {}

void GamePlayingLayer::FlyToSameType(Node* light) {
    if (!light) return;
    light->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f), engine::CallFuncN::create([this](Node* n) { RemoveItself(n); })}));
    const int tag = light->getTag();
    const int c = tag >= 1300 ? tag - 1300 : tag >= 1200 ? tag - 1200 : tag - 1100;
    if (c < 0 || c >= kCells || m_cell[c].kind < 1 || m_cell[c].kind > 6) return;
    Node* s = SpriteInCell(c);
    if (!s || s->getChildByTag(33)) return;
    char name[32];
    std::snprintf(name, sizeof name, "HLight%d.png", m_cell[c].kind);
    if (engine::Sprite* hl = MakeSprite(name)) {
        hl->setPosition(s->getContentSize().width / 2, s->getContentSize().height / 2);
        s->addChild(hl, 1, 33);
    }
    s->runAction(engine::ScaleTo::create(0.2f, 1.1f));
}

void GamePlayingLayer::LightBowType(float) {
    for (int c = 0; c < kCells; ++c) {
        Node* s = SpriteInCell(c);
        if (s && s->getChildByTag(33)) {
            s->removeChildByTag(33);
            FruitCutedBow(s);
        }
        removeChildByTag(1100 + c);
    }
    m_bBoardSettled = 0;
}

void GamePlayingLayer::SetBombFruit(int cell, int count) {
    Node* s = SpriteInCell(cell);
    if (!s || !s->getChildByTag(200)) return;
    s->removeChildByTag(200);
    char name[32];
    std::snprintf(name, sizeof name, "Bomb_Num_%d.png", count);
    if (engine::Sprite* num = MakeSprite(name)) {
        num->setPosition(s->getContentSize().width / 2, s->getContentSize().height / 2);
        s->addChild(num, 2, 200);
    }
}

void GamePlayingLayer::BombFruitBow(int cell) {
    Node* s = SpriteInCell(cell);
    if (!s || cell < 0 || cell >= kCells) return;
    SoundManager::instance()->PlaySoundEffect("Music/Bomb.mp3");
    engine::RefPtr<Node> keep(s);
    EraseFruit(s);
    s->removeFromParentAndCleanup(true);
    if (m_cell[cell].sprite == s) {
        m_cell[cell].state = 0;
        m_cell[cell].sprite = nullptr;
        m_cell[cell].kind = 0;
    }
    m_nBombCount[cell] = -1;
    m_bBoardSettled = 0;
}

void GamePlayingLayer::JudgeBigFlyBow() {}
void GamePlayingLayer::SpecialFreezeEnd(float) {
    SoundManager::instance()->PlaySoundEffect("Music/Red_Bomb.mp3");
}
void GamePlayingLayer::UpdateTotalScore(float) {}
void GamePlayingLayer::ProgressLongWay() {}
void GamePlayingLayer::TeachTipShow(int) {}
void GamePlayingLayer::UpdateLimitMove(int) {}
void GamePlayingLayer::UpdateScoreLabel(int) {}
void GamePlayingLayer::PauseGameCallback(Node*) {}
