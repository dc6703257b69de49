// SelectLevelLayer: the classic level select. The 260 levels stand on 13 swipeable pages
// of 20 buttons (5 rows of 4); every unlocked level shows the medal its stored stars earned
// and the newest one bobs. Dots under the pages say which page shows, a counter the gold
// medals won. Touching an unlocked level stores its index and opens its board; the back
// button and the back key return to the main menu.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"

namespace engine {
class Menu;
class Scene;
}  // namespace engine

namespace engine::ui {
class LabelBMFont;
class TouchGroup;
}  // namespace engine::ui

class SelectLevelLayer : public engine::Layer {
public:
    static constexpr int kLayerZ = -1;  // in its scene (its tags are in game/screens/ScreenTags.h)
    static constexpr int kPageCount = 13;
    static constexpr int kLevelsPerPage = 20;
    static constexpr int kColumns = 4;
    static constexpr int kLevelCount = 260;
    // The page dots are the layer's children tagged with their page, 0..12; the highlight
    // over the current one is ScreenTag::kDotHighlight.

    // A new scene holding a new level select (just the scene when it cannot be built).
    static engine::Scene* scene();
    // Autoreleased; null when set-up fails.
    static SelectLevelLayer* create();
    const char* typeName() const override { return "SelectLevelLayer"; }

    // Once the screen has faded in: scroll to the page of the level last played (or of the
    // newest level) and start following the player's page turns.
    void onEnterTransitionDidFinish() override;
    void onKeyBackClicked() override;

    // Highlights the dot of `page` and shows its number in the title.
    void setPage(int page);
    void pageViewEvent(engine::Ref* sender, engine::ui::PageViewEventType type);
    // A level button's touches: only a touch that ends on it chooses the level.
    void chooseCallback(engine::Ref* sender, engine::ui::TouchEventType type);
    void ExitToMainScreen(engine::Ref* sender);
    // The digital controls: a ring over a level (first the newest one); arrows move it,
    // across pages at the sides; the press chooses an unlocked level as a tap does.
    bool onKeyNav(engine::NavKey key) override;
    int GetKeyLevel() const { return m_nKeyLevel; }

    int GetUnlockedCount() const { return m_nUnlocked; }
    int GetStartPage() const { return m_nStartPage; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetPageGold(int page) const { return page >= 0 && page < kPageCount ? m_nPageGold[page] : 0; }
    engine::ui::PageView* GetPageView() const { return m_pPageView; }

    SelectLevelLayer() = default;

private:
    bool init();
    void buildPage(int page, int pitchX, int pitchY);
    void ChooseLevel(int index);
    void FocusLevel(int index);
    void FollowKeyLevel();

    engine::ui::TouchGroup* m_pTouchGroup = nullptr;  // children (or below them)
    engine::ui::PageView* m_pPageView = nullptr;
    engine::ui::LabelBMFont* m_pChapterLabel = nullptr;
    engine::ui::LabelBMFont* m_pGoldLabel = nullptr;
    engine::Menu* m_pBackMenu = nullptr;
    int m_nUnlocked = 1;     // unlocked levels, as the pages show them (1..260)
    int m_nFullPages = 0;    // pages whose 20 levels are all unlocked
    int m_nStartPage = 0;    // page scrolled to once the screen is in
    int m_nCurrentPage = 0;  // page whose dot is highlighted
    int m_nPageGold[kPageCount] = {};
    int m_nKeyLevel = -1;                // the level under the ring, -1 before any control
    engine::Node* m_pKeyRing = nullptr;  // a child once the controls were used
    // Each level's button (or locked picture), children of the pages.
    std::vector<engine::Node*> m_vecLevelNodes;
};
