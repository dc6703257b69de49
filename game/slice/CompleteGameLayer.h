// CompleteGameLayer: the slice result screen. It reads the level's outcome from the run's
// chances (2 won, 1 lost with a chance left, 0 the run is over) and leads on: to the next
// level, a replay, or the main menu; a run that is over may be continued once for watching
// a rewarded video. The host's leaderboard has its corner. The back key is the home button.
#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class MenuItem;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class CompleteNumShow;

class CompleteGameLayer : public engine::Layer {
public:
    // A new scene with a new result screen (empty when the screen cannot be built).
    // levelFile: the level file the board played, so the next board plays from it too.
    static engine::Scene* scene(const std::string& levelFile = "LevelOfGuanKaList.plist");
    static CompleteGameLayer* create(const std::string& levelFile);
    const char* typeName() const override { return "CompleteGameLayer"; }
    bool init();

    void onEnter() override;
    void onKeyBackClicked() override;

    void AddButtonMenu(float dt);
    void BackMenuGoFor(engine::Ref* sender);
    void NextLevelGoFor(engine::Ref* sender);
    void ReplayGoFor(engine::Ref* sender);
    void ShowVideoAD(engine::Ref* sender);
    void CheckTheRewardNum(float dt);
    void MenuOfGoogleCallFor(engine::Ref* sender);

    engine::Sprite* m_pTitle = nullptr;
    CompleteNumShow* m_pNumPanel = nullptr;
    int m_nRelife = 0;
    engine::MenuItem* m_pHomeItem = nullptr;
    engine::MenuItem* m_pMiddleItem = nullptr;
    engine::MenuItem* m_pVideoItem = nullptr;
    engine::Menu* m_pButtonMenu = nullptr;
    int m_nMostTime = 0;
    int m_nChance = 0;
    // A way out has been taken: every further button and the back key do nothing, so two
    // presses in one frame can never move the level on twice.
    bool m_bLeaving = false;

    std::string m_strLevelFile;

    explicit CompleteGameLayer(std::string levelFile) : m_strLevelFile(std::move(levelFile)) {}

    // The word under each button (what it leads to), shown again when the buttons change.
    engine::Node* m_pButtonWords = nullptr;
    void ShowButtonWords();

private:
    void GoHome(bool withSound);
    // Leaves for a new slice board; when none can be built, for the main menu.
    void LeaveForBoard();
};
