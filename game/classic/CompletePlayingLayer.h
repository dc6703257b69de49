// CompletePlayingLayer: the classic result screen. It slides over the board when a level
// ends, tells a win from a loss by the outcome the board left in GlobalStatic, stores the
// stars of a won level, shows the medal of the stars (gold, silver, copper) or, for a lost
// level, a medal that cracks and falls apart, and leads home, to a replay or to the next
// level; the host's leaderboard has its own corner. The back key goes to the main menu.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class CompleteTimeShow;

// What the level held, so the tip after a loss speaks of something the player met there.
struct ResultLevelTraits {
    bool ice = true;
    bool wood = true;
    bool bombs = true;
};

class CompletePlayingLayer : public engine::Layer {
public:
    using LevelTraits = ResultLevelTraits;
    // levelFile: the level file the board played, so replay and next stay in it.
    static CompletePlayingLayer* create(const std::string& levelFile = "LevelOfClassic.plist",
                                        LevelTraits level = {});
    // The tip picture after a loss, 1..8, from one random draw: the draw picks among the
    // tips that fit the level (every tip fits a level with ice, wood and bombs, and then
    // the draw's remainder by 8 names it).
    static int FailTipFor(long draw, LevelTraits level);
    const char* typeName() const override { return "CompletePlayingLayer"; }
    bool init();

    // What each number of stars shows (0: the cracking medal, no prize).
    struct MedalLook {
        const char* medal;
        const char* text;
        const char* prize;
        float prizeScale;
    };
    static MedalLook LookOfStars(int stars);

    // The screen comes down from kSlideFrom above its place in kSlideTime over the board
    // of `scene` (z 2, over a still dim of its own), and the header shows once it has landed.
    static constexpr float kSlideFrom = 700.f;
    static constexpr float kSlideTime = 0.3f;
    static constexpr float kHeaderFade = 0.15f;
    void SlideOver(engine::Scene* scene);
    void Landed();
    void ShowHeader(bool on);

    void ReturnToolCallBack(engine::Ref* sender);
    void ReplayToolCallBack(engine::Ref* sender);
    void NextSceneCallBack(engine::Ref* sender);
    void MenuOfGoogleCallFor(engine::Ref* sender);
    void onKeyBackClicked() override;

    void ShowStarSchedule(float dt);
    void ShowPingjia(float dt);
    void SetShinAmation();
    void ShowFailMedalCrack1(float dt);
    void ShowFailMedalCrack2(float dt);
    void MedalCrack1Fall1(float dt);
    void MedalCrack1Fall2(float dt);
    void CheckTheRewardNum(float dt);
    void FallTheCrack(engine::Vec2 p);
    void RemoveItSelf(engine::Node* node);
    // The star or crack sound of the rating, unless the screen is already leaving.
    void PlayRatingSound(const char* sound);

    engine::Sprite* m_pTitle = nullptr;
    CompleteTimeShow* m_pNumPanel = nullptr;
    int m_nStars = 0;
    std::string m_strLevelFile;
    bool m_bLeaving = false;  // a button has chosen the next screen
    bool m_bLanded = true;    // not sliding in (the header is up)

    LevelTraits m_level;

    CompletePlayingLayer(std::string levelFile, LevelTraits level)
        : m_strLevelFile(std::move(levelFile)), m_level(level) {}
};
