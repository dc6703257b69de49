/*
 * Builds a paged grid of level buttons from the stored progress and turns a touch or a key press
 * on one into a board scene. init draws everything with page 0 in view; once the entry transition
 * has finished, the view scrolls to the start page and begins to listen for page turns. Those
 * reach setPage through pageViewEvent, which moves the lit dot and the chapter number. Keyboard
 * control keeps its own position in m_nKeyLevel and finds the buttons through m_vecLevelNodes.
 * Touch and keyboard both end in ChooseLevel, which stores the level index in GlobalStatic.
 */
#include "game/screens/SelectLevelLayer.h"

#include <algorithm>
#include <string>

#include "engine/action/MoveActions.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/director/Director.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TouchGroup.h"
#include "game/screens/EnterLogoLayer.h"
#include "game/screens/ScreenTags.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SceneFlow.h"
#include "game/shell/SoundManager.h"

namespace {

constexpr const char* kSheet = "BlastLineSource.plist";
constexpr const char* kClick = "Music/buttonSub.mp3";
constexpr const char* kPageSound = "Music/levelSlide.mp3";
constexpr const char* kMenuMusic = "Music/MainBGM.mp3";
constexpr const char* kLevelFont = "Select_Fnt_MedalLevel.fnt";
constexpr const char* kLockedFont = "Select_Font_LevelBtnNum.fnt";
constexpr const char* kTotalFont = "Select_Font_TotalStarNum.fnt";
constexpr const char* kLockedPicture = "Select_Btn_Chapter1_1.png";

const engine::Vec2 kCentre{240.f, 400.f};
constexpr float kButtonScale = 0.9f;
// Added to the button's size to give the pitch. With the fallback size that is 79 + 14 = 93, so
// the four columns stand at 100, 193, 286 and 379, centred within half a pixel of 240.
constexpr int kGap = 14;  // between buttons, design pixels
// Centre of the top left button. Columns are counted to the right from here and rows downwards,
// which means a falling y.
constexpr int kFirstX = 100;
constexpr int kFirstY = 594;
// When the button picture cannot be measured: the pitch that centres four columns.
constexpr int kFallbackButtonSize = 79;
constexpr float kBobHeight = 7.f;
constexpr float kBobSeconds = 1.4f;
// The first page's dot; each further page adds kDotStep, so page index 3 has its dot at 100 + 3 *
// 24 = 172. setPage uses the same sum to put the lit dot exactly over the plain one.
constexpr float kDotX = 100.f;
constexpr float kDotStep = 24.f;
constexpr float kDotY = 134.f;

constexpr float kToBoardFade = 0.5f;
constexpr float kToMenuFade = 0.4f;

struct Medal {
    const char* normal;
    const char* pressed;
    const char* disabled;
};

// The button of an unlocked level by its stored stars; anything but 1..3 (never won, or a
// damaged value) is the plain chapter button.
Medal medalFor(int stars) {
    switch (stars) {
        case 3:
            return {"Select_Btn_Gold_1.png", "Select_Btn_Gold_2.png", "Select_Btn_Gold_1.png"};
        case 2:
            return {"Select_Btn_Silver_1.png", "Select_Btn_Silver_2.png", "Select_Btn_Silver_1.png"};
        case 1:
            return {"Select_Btn_Copper_1.png", "Select_Btn_Copper_2.png", "Select_Btn_Copper_1.png"};
        default:
            return {"Select_Btn_Chapter_1.png", "Select_Btn_Chapter_2.png", "Select_Btn_Chapter1_1.png"};
    }
}

// The level in the key counts from 0, so the first level of mode 1 is stored under
// "Mode1_Level0_Star". A level with no entry reads as 0 stars. A change to the key's form would
// lose sight of the stars already stored.
int storedStars(int mode, int levelIndex) {
    std::string key = "Mode" + std::to_string(mode) + "_Level" + std::to_string(levelIndex) + "_Star";
    return engine::KeyValueStore::getInstance().getIntegerForKey(key, 0);
}

engine::ui::LabelBMFont* label(const std::string& text, const char* font, float x, float y) {
    auto* l = engine::ui::LabelBMFont::create(text, font);
    l->setPosition(x, y);
    return l;
}

}  // namespace

// The layer's tag is set here, as the scene's child. When the layer cannot be built the scene
// comes back empty, not null.
engine::Scene* SelectLevelLayer::scene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = SelectLevelLayer::create())
        scene->addChild(layer, kLayerZ, ScreenTag::kSelectLevelLayer);
    return scene;
}

SelectLevelLayer* SelectLevelLayer::create() {
    auto* layer = engine::makeAutoreleased<SelectLevelLayer>();
    return layer->init() ? layer : nullptr;
}

bool SelectLevelLayer::init() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    if (auto* bg = engine::Sprite::createWithSpriteFrameName("Gamebg.png")) {
        bg->setPosition(kCentre);
        addChild(bg, 0);
    }
    if (auto* bg = engine::ui::createPicture("SelectLevelBg.png")) {
        bg->setPosition(kCentre);
        addChild(bg, 0);
    }

    // The button picture sets the pitch of the grid.
    int w = kFallbackButtonSize, h = kFallbackButtonSize;
    // The size is taken unscaled, while the buttons are drawn at kButtonScale, so the visible gaps
    // are wider than kGap.
    if (auto* probe = engine::ui::createPicture("Select_Btn_Chapter_1.png")) {
        w = static_cast<int>(probe->getContentSize().width);
        h = static_cast<int>(probe->getContentSize().height);
    }

    auto* gs = GlobalStatic::instance();
    // Winning the last level stores 261, and a damaged store may hold anything: the pages
    // show 1..260 whatever was stored (the stored value itself is left alone).
    m_nUnlocked = std::clamp(gs->GetLevelOfCurrent(), 1, kLevelCount);
    // Back from a level: that level's page. Otherwise (nothing played since launch, or the
    // first level): the page of the newest unlocked level, level m_nUnlocked, whose index is
    // one less (so 20 unlocked opens page 1, where level 20 is, not the locked page 2).
    int startIndex = gs->GetCurrentLevel() != 0 ? gs->GetCurrentLevel() : m_nUnlocked - 1;
    // With 20 levels to a page, coming back from index 45 gives 45 / 20 = page index 2. The clamp
    // keeps an index outside the grid on the first or last page.
    m_nStartPage = std::clamp(startIndex / kLevelsPerPage, 0, kPageCount - 1);

    m_pTouchGroup = engine::ui::TouchGroup::create();
    addChild(m_pTouchGroup, 1);

    auto* title = engine::ui::ImageView::create("LevelSelect_Title.png");
    title->setPosition({240.f, 800.f - title->getSize().height / 2.f});
    m_pTouchGroup->addWidget(title);
    m_pChapterLabel = engine::ui::LabelBMFont::create("1", "Select_Fnt_Chapter.fnt");
    m_pChapterLabel->setPosition({0.f, -15.f});
    title->addChild(m_pChapterLabel);

    m_pPageView = engine::ui::PageView::create();
    m_pPageView->setSize({480.f, 800.f});
    m_pPageView->setPosition({0.f, 0.f});
    // Counts the pages before the one holding the newest level. With 45 unlocked it is 44 / 20 =
    // 2; with exactly 40 it is 39 / 20 = 1, because level 40 still belongs to the second page.
    // buildPage needs this value, so it is set before the loop.
    m_nFullPages = (m_nUnlocked - 1) / kLevelsPerPage;
    for (int p = 0; p < kPageCount; ++p) buildPage(p, w + kGap, h + kGap);

    // Each page left its own count in m_nPageGold. The sum is the number of levels with three
    // stars, not a total of stars.
    int gold = 0;
    for (int g : m_nPageGold) gold += g;
    // Recounted from the stored stars every time the screen opens; nothing is written.
    gs->SetCurrentGroupStars(gold);

    m_pTouchGroup->addWidget(m_pPageView);
    // The dots carry their page index as tag. These tags must stay clear of kDotHighlight, which
    // setPage uses to remove the lit dot from the same parent.
    for (int k = 0; k < kPageCount; ++k) {
        if (auto* dot = engine::ui::createPicture("level_Dot1.png")) {
            dot->setPosition(kDotX + kDotStep * static_cast<float>(k), kDotY);
            dot->setScale(0.5f);
            addChild(dot, 1, k);
        }
    }

    auto* back = engine::MenuItemImage::create("LevelSelect_BackBtn_1.png", "LevelSelect_BackBtn_2.png",
                                               [this](engine::Ref* sender) { ExitToMainScreen(sender); });
    back->setPosition(50.f, 680.f);
    back->setScale(kButtonScale);
    m_pBackMenu = engine::Menu::create({back});
    m_pBackMenu->setPosition(0.f, 0.f);
    // Esc is the way back from the keyboard; the arrows are the levels'.
    m_pBackMenu->setKeyboardFocusable(false);
    addChild(m_pBackMenu, 2);

    auto* goldIcon = engine::ui::ImageView::create("LevelSelect_Gold.png");
    goldIcon->setPosition({240.f, 674.f});
    m_pTouchGroup->addWidget(goldIcon);
    m_pGoldLabel = label(std::to_string(gs->GetCurrentGlodMedals()), kTotalFont, 190.f, 674.f);
    m_pTouchGroup->addWidget(m_pGoldLabel);
    m_pTouchGroup->addWidget(label("/", kTotalFont, 222.f, 674.f));
    m_pTouchGroup->addWidget(label(std::to_string(kLevelCount), kTotalFont, 254.f, 674.f));

    // Everything starts on page 0, whatever m_nStartPage says; onEnterTransitionDidFinish does the
    // scroll to it. setPage needs the chapter label made above, and it also plays the page sound.
    setPage(0);
    m_pPageView->scrollToPage(0);
    setKeypadEnabled(true);

    auto* sm = SoundManager::instance();
    // Music that is already playing is left to run on. A screen that wants the menu music to start
    // here has to stop its own first, as the pause popup does.
    if (gs->GetBacakMusicFlagOfGame() && !sm->IsPlayBackMusic()) {
        sm->StopCurrentBgMusic(true);
        sm->PlayBackMusic(kMenuMusic, true);
    }
    return true;
}

// Adds one page to the page view and fills that page's slots in m_vecLevelNodes, with a button for
// an unlocked level and a plain picture for a locked one. The pitches are the button size plus the
// gap. The pages must be built in rising order, since addPage puts each one at the end.
void SelectLevelLayer::buildPage(int page, int pitchX, int pitchY) {
    // Only the first page's call changes the size; the later ones find the list full length and
    // keep what is in it.
    m_vecLevelNodes.resize(static_cast<size_t>(kLevelCount), nullptr);
    auto* layout = engine::ui::Layout::create();
    auto* frame = engine::ui::ImageView::create("Levelbutton_bg.png");
    frame->setPosition(kCentre);
    layout->addChild(frame);

    const int mode = GlobalStatic::instance()->GetModeOfCurrent();
    // How many levels are open on the page of the newest one. 45 unlocked gives 5, so levels 41 to
    // 45 are buttons there. 40 unlocked leaves a remainder of 0, which stands for a whole page of
    // 20.
    const int partial = m_nUnlocked % kLevelsPerPage == 0 ? kLevelsPerPage : m_nUnlocked % kLevelsPerPage;
    int gold = 0;
    for (int j = 0; j < kLevelsPerPage; ++j) {
        const int index = page * kLevelsPerPage + j;
        if (index >= kLevelCount) break;
        const int number = index + 1;
        const engine::Vec2 pos{static_cast<float>(kFirstX + (j % kColumns) * pitchX),
                               static_cast<float>(kFirstY - (j / kColumns) * pitchY)};
        // Pages before m_nFullPages are open throughout, that page itself up to `partial`, and
        // later pages not at all.
        const bool unlocked = page < m_nFullPages || (page == m_nFullPages && j < partial);
        if (unlocked) {
            const int stars = storedStars(mode, index);
            const Medal medal = medalFor(stars);
            if (stars == 3) ++gold;
            auto* button = engine::ui::Button::create(medal.normal, medal.pressed, medal.disabled);
            button->setTouchEnabled(true);
            button->setPosition(pos);
            button->setScale(kButtonScale);
            // The action tag carries the level's index to chooseCallback, which has nothing else
            // to tell the buttons apart.
            button->setActionTag(index);
            button->addTouchEventListener([this](engine::Ref* sender, engine::ui::TouchEventType type) {
                chooseCallback(sender, type);
            });
            // The two moves cancel out, 7 up and 7 down in 1.4 seconds each, so the button does
            // not drift however long it repeats.
            if (number == m_nUnlocked) {
                // The newest level bobs to invite the player.
                button->runAction(engine::RepeatForever::create(
                    engine::Sequence::create({engine::MoveBy::create(kBobSeconds, {0.f, kBobHeight}),
                                              engine::MoveBy::create(kBobSeconds, {0.f, -kBobHeight})})));
            }
            auto* num = engine::ui::LabelBMFont::create(std::to_string(number), kLevelFont);
            num->setScale(kButtonScale);
            num->setPosition({2.f, 2.f});
            button->addChild(num);
            layout->addChild(button);
            m_vecLevelNodes[static_cast<size_t>(index)] = button;
        } else {
            auto* locked = engine::ui::ImageView::create(kLockedPicture);
            locked->setPosition(pos);
            locked->setScale(kButtonScale);
            auto* num = engine::ui::LabelBMFont::create(std::to_string(number), kLockedFont);
            num->setScale(kButtonScale);
            num->setPosition({0.f, -2.f});
            locked->addChild(num);
            layout->addChild(locked);
            m_vecLevelNodes[static_cast<size_t>(index)] = locked;
        }
    }
    m_pPageView->addPage(layout);
    m_nPageGold[page] = gold;
}

// Scrolls to the start page only now that the transition is over. After init, setPage is reached
// only through pageViewEvent, so the dot and the chapter number follow once a Turning event
// arrives.
void SelectLevelLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The screen is up: load what the board needs now, not when the player has chosen.
    SceneFlow::PreloadClassicBoard();
    if (!m_pPageView) return;
    m_pPageView->scrollToPage(m_nStartPage);
    m_pPageView->addEventListener(
        [this](engine::Ref* sender, engine::ui::PageViewEventType type) { pageViewEvent(sender, type); });
}

void SelectLevelLayer::onKeyBackClicked() {
    ExitToMainScreen(this);
}

// Makes `page` the current one for the dots and the chapter label, but does not scroll the view.
// The old lit dot is removed before the new one is added, so one at most is on the screen. The
// label counts from 1, so page index 2 reads 3.
void SelectLevelLayer::setPage(int page) {
    SoundManager::instance()->PlaySoundEffect(kPageSound);
    m_nCurrentPage = page;
    removeChildByTag(ScreenTag::kDotHighlight);
    if (auto* lit = engine::ui::createPicture("level_Dot2.png")) {
        lit->setPosition(kDotX + kDotStep * static_cast<float>(page), kDotY);
        lit->setScale(0.8f);
        addChild(lit, 1, ScreenTag::kDotHighlight);
    }
    if (m_pChapterLabel) m_pChapterLabel->setText(std::to_string(page + 1));
}

void SelectLevelLayer::pageViewEvent(engine::Ref*, engine::ui::PageViewEventType type) {
    if (type != engine::ui::PageViewEventType::Turning || !m_pPageView) return;
    const int page = m_pPageView->getCurPageIndex();
    // An event for the page already shown is dropped, or the page sound would play again with no
    // page turned.
    if (page != m_nCurrentPage) setPage(page);
}

void SelectLevelLayer::chooseCallback(engine::Ref* sender, engine::ui::TouchEventType type) {
    // Began, moved and cancelled (a swipe that started on the button) choose nothing.
    if (type != engine::ui::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (!button) return;
    ChooseLevel(button->getActionTag());
}

// Takes an index counted from 0 and does not check that the level is unlocked. The callers see to
// that: locked levels have no touch listener, and onKeyNav compares with m_nUnlocked first.
void SelectLevelLayer::ChooseLevel(int index) {
    auto* sm = SoundManager::instance();
    // The board starts its own music.
    if (GlobalStatic::instance()->GetBacakMusicFlagOfGame()) sm->StopCurrentBgMusic(true);
    sm->PlaySoundEffect(kClick);
    // The board scene is created without a level argument, so the choice has to be stored before
    // that call. The same value later picks the start page when this screen opens again.
    GlobalStatic::instance()->setCurrentLevel(index);
    SceneFlow::FadeTo(kToBoardFade, SceneFlow::CreateClassicBoardScene());
}

namespace {
constexpr int kFocusTag = 0x7f0d;
}  // namespace

// Moves the keyboard's ring to a level, locked ones included, and turns to its page if needed. An
// index off either end is clamped, so a step before the first level ends on index 0 and one past
// the last on kLevelCount - 1.
void SelectLevelLayer::FocusLevel(int index) {
    index = std::clamp(index, 0, kLevelCount - 1);
    m_nKeyLevel = index;
    engine::Node* target = static_cast<size_t>(index) < m_vecLevelNodes.size()
                               ? m_vecLevelNodes[static_cast<size_t>(index)]
                               : nullptr;
    // The ring is made at the first use and kept. Its size comes from that first target times the
    // target's scale: a picture 80 wide at 0.9 gives a ring 72 wide.
    if (target && !m_pKeyRing) {
        // The ring is the screen's own node, following its level as the pages slide.
        const engine::Size s = target->getContentSize();
        const float scale = target->getScaleX();
        m_pKeyRing = engine::Node::create();
        m_pKeyRing->setContentSize({s.width * scale, s.height * scale});
        m_pKeyRing->setAnchorPoint({0.5f, 0.5f});
        engine::ui::addFocusRing(m_pKeyRing, kFocusTag);
        addChild(m_pKeyRing, 3);
        // An interval of 0 runs this every frame, which keeps the ring on its level while a page
        // is still sliding.
        schedule([this](float) { FollowKeyLevel(); }, 0.f, "FollowKeyLevel");
    }
    FollowKeyLevel();
    const int page = index / kLevelsPerPage;
    if (m_pPageView && page != m_pPageView->getCurPageIndex()) m_pPageView->scrollToPage(page);
}

void SelectLevelLayer::FollowKeyLevel() {
    if (!m_pKeyRing || m_nKeyLevel < 0 || static_cast<size_t>(m_nKeyLevel) >= m_vecLevelNodes.size()) return;
    engine::Node* target = m_vecLevelNodes[static_cast<size_t>(m_nKeyLevel)];
    if (!target) return;
    const engine::Size s = target->getContentSize();
    // The button and the ring have different parents, so the button's centre goes through world
    // space into this layer's space. That takes in the page view's scroll offset as well.
    m_pKeyRing->setPosition(convertToNodeSpace(target->convertToWorldSpace({s.width / 2, s.height / 2})));
}

// Returns true when the key has been used up, which includes keys that lead nowhere, such as Up on
// the top row.
bool SelectLevelLayer::onKeyNav(engine::NavKey key) {
    if (m_vecLevelNodes.empty()) return false;
    if (m_nKeyLevel < 0) {
        // The first control rings the newest level, on whatever page it is.
        FocusLevel(std::clamp(m_nUnlocked, 1, kLevelCount) - 1);
        return true;
    }
    const int j = m_nKeyLevel % kLevelsPerPage;
    const int col = j % kColumns;
    switch (key) {
        case engine::NavKey::Press:
            // The index counts from 0 and m_nUnlocked from 1, so "less than" is right: with 5
            // unlocked, indexes 0 to 4 may be played. Press on a locked level does nothing.
            if (m_nKeyLevel < m_nUnlocked) ChooseLevel(m_nKeyLevel);
            return true;
        case engine::NavKey::Left:
            // Off the first column: the last column of the page before, same row.
            FocusLevel(col > 0 ? m_nKeyLevel - 1 : m_nKeyLevel - kLevelsPerPage + kColumns - 1);
            return true;
        case engine::NavKey::Right:
            // From the last column the ring goes to the first column of the next page, in the same
            // row: index 3 gives 3 + 20 - 4 + 1 = 20. Left undoes it with 20 - 20 + 4 - 1 = 3.
            FocusLevel(col < kColumns - 1 ? m_nKeyLevel + 1 : m_nKeyLevel + kLevelsPerPage - kColumns + 1);
            return true;
        case engine::NavKey::Up:
            // Up and Down stay on their page: j is the place within it, so the top row (j below 4)
            // and the bottom row (j from 16) stop there.
            if (j >= kColumns) FocusLevel(m_nKeyLevel - kColumns);
            return true;
        case engine::NavKey::Down:
            if (j + kColumns < kLevelsPerPage) FocusLevel(m_nKeyLevel + kColumns);
            return true;
        case engine::NavKey::Blade:  // a board's alone: never sent here
            return false;
    }
    return true;
}

void SelectLevelLayer::ExitToMainScreen(engine::Ref*) {
    SoundManager::instance()->PlaySoundEffect(kClick);
    SceneFlow::FadeTo(kToMenuFade, EnterLogoLayer::scene());
}
