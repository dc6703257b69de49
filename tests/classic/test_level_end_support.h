// Test support for the end of a classic level: the board fixture with a scripted host,
// and lookups for the result screen and the popups over the board.
#pragma once

#include <string>

#include "classic/BoardFixture.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/classic/CompletePlayingLayer.h"
#include "game/host/ScriptedHost.h"

namespace zmtest {

class LevelEndFixture : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        GlobalStatic::instance()->SetSiginFlag(1);
        GlobalStatic::instance()->SetModeOfGame(1);
    }

    // The result screen over the board, or null.
    CompletePlayingLayer* result() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* c : scene->getChildren())
            if (auto* r = dynamic_cast<CompletePlayingLayer*>(c)) return r;
        return nullptr;
    }
    int resultCount() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        int n = 0;
        if (scene)
            for (engine::Node* c : scene->getChildren())
                n += dynamic_cast<CompletePlayingLayer*>(c) != nullptr;
        return n;
    }
    // The board's popup (tag 102) of a type, or null.
    template <class T>
    T* popup() const {
        for (engine::Node* c : m_board->getChildren())
            if (c->getTag() == ScreenTag::kPopup)
                if (auto* p = dynamic_cast<T*>(c)) return p;
        return nullptr;
    }
    // Cells holding a special the bonus sets off: rainbow, thunder or a stripe.
    int specialsOnBoard() const {
        int n = 0;
        for (int c = 0; c < 56; ++c) {
            engine::Node* s = m_board->getChildByTag(c);
            if (!s) continue;
            n += m_board->m_cell[c].kind == 7 || s->getChildByTag(0) || s->getChildByTag(1) ||
                 s->getChildByTag(2);
        }
        return n;
    }
    std::vector<engine::Node*> fairies() const {
        std::vector<engine::Node*> out;
        for (engine::Node* c : m_board->getChildren())
            if (picture(c) == "Game_Fairy.png") out.push_back(c);
        return out;
    }
    // Decides the level as CheckTargetOver does on a win.
    void win(int movesLeft) {
        m_board->m_nMoves = movesLeft;
        m_board->setTouchEnabled(false);
        GlobalStatic::instance()->SetPlayChance(3);
        m_board->m_bLevelDone = 1;
        m_board->LevelCompleteShow(0.f);
        m_board->m_bGameOver = 1;
    }
    // Runs out of moves the way play does: the end-of-move check finds none left.
    void runOutOfMoves() {
        m_board->m_nMoves = 0;
        m_board->CheckTargetOver(0.f);
    }
};

}  // namespace zmtest
