// The board's score bar: the bar and its three stars, the timer that walks the bar's head
// towards the score a few units at a time, and the star that lights when the head passes
// its threshold. Stars follow the head, so the count always matches what the player sees.
#include <string>

#include "engine/action/Actions.h"
#include "engine/scene/Armature.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Picture.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/classic/PlayingNumShow.h"
#include "game/shell/SoundManager.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr float kBarLength = 356.f;
constexpr float kBarCentreX = 240.f;
constexpr float kBarY = 646.f;

}  // namespace

void GamePlayingLayer::ProgressLongWay() {
    if (engine::Sprite* bg = engine::ui::createPicture("progress_bg.png")) {
        bg->setPosition(kBarCentreX, kBarY);
        addChild(bg, -3);
    }
    // The fill is anchored at its right edge, which is the bar's head.
    const Vec2 start{kBarCentreX - kBarLength / 2, kBarY};
    if (engine::Sprite* fill = engine::ui::createPicture("progress_content.png")) {
        fill->setAnchorPoint({1.f, 0.5f});
        fill->setPosition(start);
        // The fill slides in from the left: only what is inside the bar shows.
        fill->setClipRect(engine::Rect(start.x, kBarY - 40.f, kBarLength, 80.f));
        addChild(fill, -3);
        m_pProgress = fill;
    } else {
        // Without its picture the head still has to move: the stars and the level's end
        // read its position.
        Node* head = Node::create();
        head->setPosition(start);
        addChild(head, -3);
        m_pProgress = head;
    }
    if (engine::Sprite* frame = engine::ui::createPicture("progress_Frame.png")) {
        frame->setPosition(kBarCentreX, kBarY);
        addChild(frame, -3);
    }

    const Vec2 head = m_pProgress->getPosition();
    const bool thresholds = m_vecScores.size() >= 3 && m_vecScores[2] > 0;
    m_fScoreScale = thresholds ? kBarLength / static_cast<float>(m_vecScores[2]) : 0.f;
    m_ptStar[2] = Vec2{head.x + kBarLength, head.y + 5.f};
    for (int i = 0; i < 2; ++i) {
        // Missing thresholds are unreachable: their stars stand at the bar's end, which a
        // head that never moves never reaches.
        const float x = thresholds
                            ? head.x + static_cast<float>(m_vecScores[static_cast<size_t>(i)]) * m_fScoreScale
                            : m_ptStar[2].x;
        m_ptStar[i] = Vec2{x, head.y + 5.f};
    }
    for (const Vec2& at : m_ptStar) {
        if (engine::Sprite* grey = engine::Sprite::create("Game_Star0.png")) {
            grey->setPosition(at);
            grey->setScale(0.9f);
            addChild(grey, -2);
        }
    }
    m_nScore = 0;
    m_nStarLevel = 0;
}

void GamePlayingLayer::UpdateTotalScore(float) {
    if (m_nStarLevel == 3 || !m_pProgress) return;
    const float x = m_pProgress->getPositionX();
    if (x > m_ptStar[2].x) return;
    const int target =
        static_cast<int>((m_ptStar[2].x - kBarLength) + static_cast<float>(m_nScore) * m_fScoreScale);
    float now = x;
    if (x < static_cast<float>(target)) {
        const int step = m_nLevel > 4 ? 6 : 12;
        now = static_cast<float>(static_cast<int>(x + static_cast<float>(step)));
        m_pProgress->setPositionX(now);
    }
    // At most one star a tick, so each one gets its moment.
    for (int i = m_nStarLevel; i <= 2; ++i) {
        if (now >= m_ptStar[i].x) {
            StarShinSetLevel(i);
            break;
        }
    }
}

void GamePlayingLayer::StarShinSetLevel(int star) {
    if (star < 0 || star > 2) return;
    SoundManager::instance()->PlaySoundEffect("Music/Star_Achieved.mp3");
    const Vec2 at = m_ptStar[star];
    if (engine::Sprite* light = engine::Sprite::create("KX_StarLight.png")) {
        light->setPosition(at);
        light->setScale(0.2f);
        addChild(light, 0);
        light->runAction(engine::Sequence::create(
            {engine::Spawn::create({engine::FadeTo::create(0.3f, 200), engine::ScaleTo::create(0.3f, 4.0f)}),
             engine::RemoveSelf::create()}));
    }
    if (engine::Sprite* lit = engine::Sprite::create("Game_Star" + std::to_string(star + 1) + ".png")) {
        lit->setPosition(at);
        lit->setScale(0.2f);
        addChild(lit, -2);
        lit->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.4f, 1.8f), engine::ScaleTo::create(0.2f, 1.0f)}));
    }
    m_nStarLevel = star + 1;
    if (engine::Armature* birth = engine::Armature::create("Birth")) {
        birth->setPosition(at);
        birth->setScale(1.2f);
        addChild(birth, 1);
        birth->getAnimation()->playWithIndex(0, -1, 0);
    }
}

void GamePlayingLayer::UpdateScoreLabel(int value) {
    if (m_pNumShow) m_pNumShow->UpdateScoreLabel(value);
}

void GamePlayingLayer::UpdateLimitMove(int delta) {
    if (m_pNumShow) m_pNumShow->UpdateLimitMove(delta);
}
