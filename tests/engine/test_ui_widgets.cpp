// Widgets: the event sequence a button reports for each kind of touch, and the page
// view's swipes, flicks, snaps and the cancelling of a button under a swipe.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/PageView.h"
#include "engine/ui/TouchGroup.h"
#include "test_render_support.h"
#include "test_ui_support.h"

namespace {

using engine::ui::Button;
using engine::ui::PageView;
using engine::ui::PageViewEventType;
using engine::ui::TouchEventType;

// Drives widgets through simulated touches and clock steps, then compares what came out. Listeners
// installed in the set-up turn each notification into a number (0 began, 1 moved, 2 ended inside,
// 3 cancelled), and the tests check whole sequences of them. The recording layer under the widget
// group shows whether a touch was swallowed above it or fell through. The first two fixtures work
// with pictures registered by name and ask a widget which one it shows; the last writes real
// picture and font files, so its tests can also measure labels and read rendered pixels.
std::string describeImage(const engine::Node* n) {
    engine::NodeInfo info;
    n->describe(info);
    return info.image;
}

// One button in a touch group above the recording layer. The three pictures have different names
// but equal size, so the name from describeImage is what tells the states apart, while the touch
// area stays 80 x 60.
class ButtonTest : public zmtest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        picture("btn_1.png", 80, 60);
        picture("btn_2.png", 80, 60);
        picture("btn_off.png", 80, 60);
        group = engine::ui::TouchGroup::create();
        scene->addChild(group, 1);
        button = Button::create("btn_1.png", "btn_2.png", "btn_off.png");
        button->setPosition(240.f, 400.f);  // x 200..280, y 370..430
        button->setActionTag(45);
        // The cast relies on the sender being the button itself; the tag 45 set above confirms
        // that the listener was handed the right object.
        button->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) {
            events.push_back(static_cast<int>(type));
            EXPECT_EQ(static_cast<Button*>(sender)->getActionTag(), 45);
        });
        group->addWidget(button);
        frames(1);
    }
    engine::ui::TouchGroup* group = nullptr;
    Button* button = nullptr;
    std::vector<int> events;
};

TEST_F(ButtonTest, TapIsBeganThenEnded) {
    tap(240, 400);
    EXPECT_EQ(events, (std::vector<int>{0, 2}));
    // An empty list here means the button's touch was swallowed: the layer below got neither the
    // began nor the ended.
    EXPECT_TRUE(below->events.empty());
}

TEST_F(ButtonTest, DragOffIsCancelledAndShowsPressedOnlyWhileOn) {
    touchDown(0, 240, 400);
    frames(1);
    EXPECT_EQ(describeImage(button), "btn_2.png");
    touchMove(0, 260, 410);
    frames(1);
    EXPECT_EQ(describeImage(button), "btn_2.png");
    // The button keeps the touch after the finger has left it: this move outside x 200..280 is
    // still reported as 1, only the picture goes back to normal. Lifting out there then gives 3
    // instead of 2.
    touchMove(0, 400, 600);
    frames(1);
    EXPECT_EQ(describeImage(button), "btn_1.png");
    touchUp(0, 400, 600);
    frames(1);
    EXPECT_EQ(events, (std::vector<int>{0, 1, 1, 3}));
    EXPECT_EQ(describeImage(button), "btn_1.png");
}

// What counts is where the finger lifts, not whether it ever left: x 400 is off the button, x 250
// is back within 200..280, so the sequence ends with 2. The first drag ends in a cancel, and its
// events are cleared so that the second touch shows nothing is left over from it.
TEST_F(ButtonTest, DragOffAndBackOnIsAPress) {
    drag(240, 400, 400, 400, 0.05);  // three moves, ending off
    events.clear();
    touchDown(0, 240, 400);
    frames(1);
    touchMove(0, 400, 400);
    frames(1);
    touchMove(0, 250, 400);
    frames(1);
    touchUp(0, 250, 400);
    frames(1);
    EXPECT_EQ(events, (std::vector<int>{0, 1, 1, 2}));
}

// The cancel comes at the very point of the touch, well inside the button, and must still give 3:
// position decides between ended and cancelled only for a lifted finger.
TEST_F(ButtonTest, CancelledTouchIsBeganThenCancelled) {
    touchDown(0, 240, 400);
    frames(1);
    touchCancel(0, 240, 400);
    frames(1);
    EXPECT_EQ(events, (std::vector<int>{0, 3}));
    EXPECT_EQ(describeImage(button), "btn_1.png");
}

TEST_F(ButtonTest, UntouchableOrDisabledButtonHearsNothingAndLetsTouchesThrough) {
    struct Case {
        const char* name;
        bool touchEnabled, enabled;
        const char* shows;
    };
    for (Case c :
         {Case{"touch off", false, true, "btn_1.png"}, Case{"disabled", true, false, "btn_off.png"}}) {
        button->setTouchEnabled(c.touchEnabled);
        button->setEnabled(c.enabled);
        below->events.clear();
        tap(240, 400);
        // The list of button events is not cleared between the cases, as it has to stay empty
        // through both; the layer's list is cleared because each case fills it.
        EXPECT_TRUE(events.empty()) << c.name;
        EXPECT_EQ(below->events, (std::vector<std::string>{"began", "ended"})) << c.name;
        EXPECT_EQ(describeImage(button), c.shows) << c.name;
        // Both switches go back on so that the next case differs from a normal button in one
        // setting only.
        button->setTouchEnabled(true);
        button->setEnabled(true);
    }
}

// No frame runs between the call and the check, so the picture has to change at once, in both
// directions.
TEST_F(ButtonTest, NotBrightShowsTheDisabledPicture) {
    button->setBright(false);
    EXPECT_EQ(describeImage(button), "btn_off.png");
    button->setBright(true);
    EXPECT_EQ(describeImage(button), "btn_1.png");
}

// Adding a listener replaces the one from the set-up: if both ran, a tap would record 0, 0, 2, 2.
// The button is taken out of its parent while its own event is still being delivered, which the
// widget has to survive. Afterwards only the group is asked, since the button may no longer exist.
TEST_F(ButtonTest, ListenerMayRemoveTheButton) {
    button->addTouchEventListener([this](engine::Ref*, TouchEventType type) {
        events.push_back(static_cast<int>(type));
        if (type == TouchEventType::Ended) button->removeFromParent();
    });
    tap(240, 400);
    EXPECT_EQ(events, (std::vector<int>{0, 2}));
    EXPECT_EQ(group->getChildrenCount(), 0u);
}

// --- page view ---------------------------------------------------------------------------

class PageViewTest : public zmtest::UiFixture {
protected:
    // Builds three pages in a view that fills x 0..480, so page n is at rest when the scroll
    // offset is -480 * n. Each page has a button at the same place, tagged with its page index, so
    // a recorded pair such as (2, 0) means the button of page 2 began a touch.
    void SetUp() override {
        UiFixture::SetUp();
        picture("btn_1.png", 80, 60);
        picture("btn_2.png", 80, 60);
        group = engine::ui::TouchGroup::create();
        scene->addChild(group, 1);
        view = PageView::create();
        view->setSize({480.f, 800.f});
        view->setPosition(0.f, 0.f);
        for (int p = 0; p < 3; ++p) {
            auto* page = engine::ui::Layout::create();
            auto* b = Button::create("btn_1.png", "btn_2.png");
            b->setPosition(100.f, 400.f);  // x 60..140 on its page
            b->setActionTag(p);
            b->addTouchEventListener([this](engine::Ref* sender, TouchEventType type) {
                buttonEvents.emplace_back(static_cast<Button*>(sender)->getActionTag(),
                                          static_cast<int>(type));
            });
            page->addChild(b);
            view->addPage(page);
        }
        // Stores the page index at the moment of the report, so the list gives both how often the
        // view reported and where it stood each time.
        view->addEventListener([this](engine::Ref*, PageViewEventType type) {
            EXPECT_EQ(type, PageViewEventType::Turning);
            turned.push_back(view->getCurPageIndex());
        });
        group->addWidget(view);
        frames(1);
    }
    engine::ui::TouchGroup* group = nullptr;
    PageView* view = nullptr;
    std::vector<std::pair<int, int>> buttonEvents;  // (page, event)
    std::vector<int> turned;
};

// One horizontal drag and the page it should end on. Distance and time matter together: a page
// turns if the drag passes a quarter of the width (480 / 4 = 120) or is fast enough, and the cases
// put that speed somewhere between 100 and 800 units per second.
struct Swipe {
    const char* name;
    float fromX, toX;
    double seconds;
    int startPage;
    int endPage;
};

class PageSwipe : public PageViewTest, public ::testing::WithParamInterface<Swipe> {};

TEST_P(PageSwipe, TurnsAtMostOnePageAndReportsWhereItRests) {
    const Swipe& s = GetParam();
    if (s.startPage) {
        view->scrollToPage(s.startPage);
        advance(0.5);
        // The scroll to the start page reports a turn of its own, which must not be counted with
        // the swipe's.
        turned.clear();
    }
    drag(s.fromX, 600.f, s.toX, 600.f, s.seconds);  // on an empty spot of the page
    EXPECT_TRUE(turned.empty()) << "turned before the pages came to rest";
    advance(PageView::kScrollDuration + 0.05);
    EXPECT_EQ(view->getCurPageIndex(), s.endPage);
    // A swipe that snaps back reports too: shortAndSlowSnapsBack expects one entry, page 0, though
    // the page never changed.
    EXPECT_EQ(turned, (std::vector<int>{s.endPage}));
    EXPECT_FLOAT_EQ(view->getScrollOffset(), -480.f * static_cast<float>(s.endPage));
    EXPECT_FALSE(view->isScrolling());
    EXPECT_TRUE(below->events.empty());
}

// The last argument names each test after its case, so the names have to be unique and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Swipes, PageSwipe,
    ::testing::Values(Swipe{"pastAQuarterLeft", 400, 200, 1.0, 0, 1},  // 200 > 120, slow
                      Swipe{"pastAQuarterRight", 100, 300, 1.0, 1, 0},
                      Swipe{"shortAndSlowSnapsBack", 400, 300, 1.0, 0, 0},  // 100 < 120 at 100/s
                      Swipe{"shortFlickTurns", 400, 320, 0.1, 0, 1},        // 80 units at 800/s
                      Swipe{"longSwipeTurnsOnlyOne", 470, 10, 0.5, 0, 1},
                      Swipe{"noPageBeforeTheFirst", 100, 400, 0.5, 0, 0},
                      Swipe{"noPageAfterTheLast", 400, 100, 0.5, 2, 2}),
    [](const auto& info) { return info.param.name; });

TEST_F(PageViewTest, SwipeBegunOnAButtonCancelsItAndNeverPressesIt) {
    drag(100, 400, 300, 400, 0.5);  // right: the first page has nothing before it
    advance(0.5);
    // Moves 220 units left, past the 120 needed. It begins at x 120, inside the button's 60..140,
    // which is only there again because the first drag has snapped back to page 0.
    drag(120, 400, -100, 400, 0.5);  // left from the button: turns to page 1
    advance(0.5);
    EXPECT_EQ(view->getCurPageIndex(), 1);
    ASSERT_FALSE(buttonEvents.empty());
    for (auto& [page, ev] : buttonEvents) {
        EXPECT_EQ(page, 0);
        EXPECT_NE(ev, 2) << "a swipe pressed the button";
    }
    // Each drag: began, moves under the threshold, then cancelled once the swipe starts.
    std::vector<int> seq;
    for (auto& e : buttonEvents) seq.push_back(e.second);
    ASSERT_EQ(std::count(seq.begin(), seq.end(), 0), 2);
    EXPECT_EQ(std::count(seq.begin(), seq.end(), 3), 2);
    EXPECT_EQ(seq.back(), 3);
    // The first drag has no page to turn to and reports page 0 on coming to rest; the second
    // reports page 1.
    EXPECT_EQ(turned, (std::vector<int>{0, 1}));
}

TEST_F(PageViewTest, ShortSwipeThatSnapsBackDoesNotPressTheButtonUnderTheFinger) {
    // The page (and the button) follow the finger, so it is still over the button when lifted.
    drag(100, 400, 60, 400, 0.5);
    advance(0.5);
    EXPECT_EQ(view->getCurPageIndex(), 0);
    ASSERT_FALSE(buttonEvents.empty());
    EXPECT_EQ(buttonEvents.front(), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(buttonEvents.back(), (std::pair<int, int>{0, 3}));
    for (auto& e : buttonEvents) EXPECT_NE(e.second, 2);
}

TEST_F(PageViewTest, SmallWobbleOnAButtonIsStillAPress) {
    touchDown(0, 100, 400);
    frames(1);
    touchMove(0, 105, 402);  // under the swipe threshold
    frames(1);
    touchUp(0, 105, 402);
    frames(1);
    std::vector<std::pair<int, int>> want{{0, 0}, {0, 1}, {0, 2}};
    EXPECT_EQ(buttonEvents, want);
    // Below the threshold the pages must not move at all, not even by the 5 units of the wobble.
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 0.f);
}

// The buttons of all pages share one place within their page, so the tag 2 in the result shows
// that the touch was tested against the scrolled position.
TEST_F(PageViewTest, TapsReachTheButtonOfTheShownPage) {
    view->scrollToPage(2);
    advance(0.5);
    tap(100, 400);
    std::vector<std::pair<int, int>> want{{2, 0}, {2, 2}};
    EXPECT_EQ(buttonEvents, want);
}

TEST_F(PageViewTest, ScrollToPageAnimatesInSchedulerTimeAndReportsOnce) {
    view->scrollToPage(2);
    // The index names the target as soon as the scroll starts, while the offset is still on its
    // way and no turn has been reported. Code that needs the pages at rest has to wait for the
    // event.
    EXPECT_EQ(view->getCurPageIndex(), 2);
    frames(3);
    EXPECT_LT(view->getScrollOffset(), 0.f);
    EXPECT_GT(view->getScrollOffset(), -960.f);
    EXPECT_TRUE(turned.empty());
    view->pause();
    float held = view->getScrollOffset();
    advance(1.0);
    // Compared exactly: a paused view may not move by even a rounding step during that second.
    EXPECT_EQ(view->getScrollOffset(), held);
    view->resume();
    // The full duration is more than enough, as three frames of the scroll had already run before
    // the pause.
    advance(PageView::kScrollDuration);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), -960.f);
    EXPECT_EQ(turned, (std::vector<int>{2}));
    view->scrollToPage(7);  // clamped to the last page
    advance(0.5);
    EXPECT_EQ(view->getCurPageIndex(), 2);
}

TEST_F(PageViewTest, ButtonsOutsideASmallViewCannotBeTouched) {
    // A view half the screen wide: page 1's button sits at x 300 while page 0 is shown,
    // outside the view.
    view->setSize({240.f, 800.f});
    // With a width of 240, page 1 starts at x 240 and its button is centred at 240 + 60 = 300. It
    // covers 260..340, wholly past the view's right edge, so the tap must go through to the layer
    // below.
    view->getPage(1)->getChildren()[0]->setPosition(60.f, 400.f);
    tap(300, 400);
    EXPECT_TRUE(buttonEvents.empty());
    EXPECT_EQ(below->events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(PageViewTest, FingerOnMovingPagesCatchesThem) {
    view->scrollToPage(1);
    frames(3);
    float caught = view->getScrollOffset();
    touchDown(0, 300, 600);
    frames(5);
    // Five frames pass with the finger down and the offset may not change, although the scroll was
    // not finished.
    EXPECT_EQ(view->getScrollOffset(), caught);
    touchUp(0, 300, 600);
    advance(0.5);
    // Released without a swipe: the pages go on to the page they were heading for.
    EXPECT_EQ(view->getCurPageIndex(), 1);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), -480.f);
    // The interrupted scroll still reports once, when it finally comes to rest.
    EXPECT_EQ(turned, (std::vector<int>{1}));
}

// The drag begins on the picture, which covers x 260..340. If the picture took the touch, the view
// would see no swipe and stay on page 0.
TEST_F(PageViewTest, LockedImagesOnAPageLetTheSwipeThrough) {
    picture("locked.png", 80, 60);
    auto* locked = engine::ui::ImageView::create("locked.png");
    locked->setPosition(300.f, 400.f);
    view->getPage(0)->addChild(locked);
    EXPECT_EQ(describeImage(locked), "locked.png");
    drag(300, 400, 100, 400, 0.5);
    advance(0.5);
    EXPECT_EQ(view->getCurPageIndex(), 1);
}

}  // namespace

// --- children of widgets, the label widget, and what it all looks like ------------------

namespace {

const char* const kDigitsFnt =
    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"digits.png\"\n"
    "char id=49 x=0 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=12 page=0 chnl=15\n"
    "char id=50 x=16 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=12 page=0 chnl=15\n";

// Emptying the font cache before and after each test keeps a font loaded from one test's files out
// of the next.
class WidgetLookTest : public media_test::MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        engine::BMFont::purgeCache();
        writePng("digits.png", media_test::solidImage(64, 64, media_test::kWhite));
        writeText("digits.fnt", kDigitsFnt);
        writePng("blue.png", media_test::solidImage(80, 60, media_test::kBlue));
        writePng("red.png", media_test::solidImage(80, 60, media_test::kRed));
    }
    void TearDown() override {
        engine::BMFont::purgeCache();
        MediaFixture::TearDown();
    }
};

TEST_F(WidgetLookTest, ChildrenOfAWidgetArePlacedFromItsAnchorPoint) {
    auto* b = Button::create("blue.png", "red.png");
    b->setPosition(240.f, 400.f);
    b->setScale(0.5f);
    auto* label = engine::ui::LabelBMFont::create("12", "digits.fnt");
    label->setPosition(4.f, -2.f);  // just off the button's centre
    b->addChild(label);
    EXPECT_EQ(b->getChildrenCount(), 1u);
    EXPECT_EQ(b->getChildren()[0], label);
    engine::Vec2 centre =
        label->convertToWorldSpace({label->getContentSize().width / 2, label->getContentSize().height / 2});
    // The offset counts from the button's centre and shrinks with its scale: 240 + 0.5 * 4 = 242
    // and 400 - 0.5 * 2 = 399.
    EXPECT_FLOAT_EQ(centre.x, 240.f + 0.5f * 4.f);
    EXPECT_FLOAT_EQ(centre.y, 400.f - 0.5f * 2.f);
    // A layout is anchored at its corner: there the two rules agree.
    auto* page = engine::ui::Layout::create();
    page->setSize({480.f, 800.f});
    auto* img = engine::ui::ImageView::create("blue.png");
    img->setPosition(240.f, 400.f);
    page->addChild(img);
    // The point (40, 30) is the middle of the 80 x 60 picture, and it lands exactly where the
    // picture was placed.
    EXPECT_EQ(img->convertToWorldSpace({40.f, 30.f}), (engine::Vec2{240.f, 400.f}));
}

TEST_F(WidgetLookTest, ButtonTitleSitsOnTheCentreAboveThePictures) {
    auto* b = Button::create("blue.png", "red.png");
    b->setPosition(100.f, 100.f);
    b->setTitleText("12");
    // The font comes after the text on purpose: the text has to be kept until there is a font to
    // draw it with.
    b->setTitleFntFile("digits.fnt");
    b->loadTextureNormal("red.png");  // a picture loaded later still goes under the title
    EXPECT_EQ(b->getContentSize(), (engine::Size{80.f, 60.f}));
    engine::NodeInfo info;
    b->describe(info);
    EXPECT_EQ(info.text, "12");
    engine::SoftwareRenderer r = render(b);
    // The title is 24 wide and centred on x 100, so its first glyph covers 88..98 and x 95 hits
    // it. The point (70, 80) below is on the button but clear of the title, and red there proves
    // that the later picture replaced the blue one.
    EXPECT_EQ(r.pixelAtDesign(95.f, 100.f), media_test::kWhite);  // a glyph of the title
    EXPECT_EQ(r.pixelAtDesign(70.f, 80.f), media_test::kRed);
}

TEST_F(WidgetLookTest, LabelWidgetKeepsItsTextAndSizesToIt) {
    auto* l = engine::ui::LabelBMFont::create();
    l->setText("21");
    l->setFntFile("digits.fnt");
    EXPECT_EQ(l->getStringValue(), "21");
    EXPECT_EQ(l->getContentSize(), (engine::Size{24.f, 20.f}));
    l->setText("1");
    EXPECT_EQ(l->getContentSize(), (engine::Size{12.f, 20.f}));
    engine::NodeInfo info;
    l->describe(info);
    EXPECT_EQ(info.text, "1");

    size_t before = logLines().size();
    // A missing font file is no failure of creation: the widget exists and keeps its text, has no
    // inner label, and logs exactly one line.
    auto* lost = engine::ui::LabelBMFont::create("7", "nofont.fnt");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(logLines().size(), before + 1);
    EXPECT_EQ(lost->getStringValue(), "7");
    EXPECT_EQ(lost->getLabel(), nullptr);
}

TEST_F(WidgetLookTest, ScreenShowsButtonsPagesMenusAndParticles) {
    auto* group = engine::ui::TouchGroup::create();
    auto* view = PageView::create();
    view->setSize({480.f, 800.f});
    for (int p = 0; p < 2; ++p) {
        auto* page = engine::ui::Layout::create();
        for (int j = 0; j < 4; ++j) {
            auto* b = Button::create("blue.png", "red.png");
            // Steps of 94 leave gaps of 14 between buttons 80 wide. The first covers x 60..140 and
            // the second 154..234, which the pixel checks at the end depend on.
            b->setPosition(100.f + 94.f * static_cast<float>(j), 600.f - 80.f * static_cast<float>(p));
            auto* n = engine::ui::LabelBMFont::create(std::to_string(p * 4 + j + 1), "digits.fnt");
            n->setPosition(2.f, 2.f);
            b->addChild(n);
            page->addChild(b);
        }
        view->addPage(page);
    }
    group->addWidget(view);
    auto* root = engine::Layer::create();
    root->addChild(group);
    engine::ParticleConfig c;
    c.maxParticles = 60;
    c.particleLifespan = 1.f;
    c.duration = -1.f;
    c.speed = 120.f;
    c.angle = 90.f;
    c.angleVariance = 30.f;
    c.startParticleSize = 24.f;
    c.finishParticleSize = 4.f;
    c.startColor = {1.f, 0.8f, 0.2f, 1.f};
    c.finishColor = {1.f, 0.2f, 0.f, 0.f};
    c.blend = engine::BlendMode::Additive;
    auto* ps = engine::ParticleSystemQuad::createWithConfig(c);
    ps->setPosition(240.f, 200.f);
    root->addChild(ps);
    auto* back = engine::MenuItemImage::create("red.png", "blue.png", nullptr);
    back->setPosition(60.f, 740.f);
    auto* disabled = engine::MenuItemImage::create("red.png", "red.png", "blue.png", nullptr);
    disabled->setPosition(160.f, 740.f);
    disabled->setEnabled(false);
    root->addChild(engine::Menu::create({back, disabled}), 2);

    engine::Scene* scene = engine::Scene::create();
    scene->addChild(root);
    director()->runWithScene(scene);
    touchDown(0, 100.f, 600.f);  // hold the first button: it shows its pressed picture
    // The finger stays down for this whole second, so the button is still pressed when the frame
    // is drawn, and the particles have time to spread.
    advance(1.0);
    engine::SoftwareRenderer r;
    r.beginFrame(media_test::kBlack);
    scene->visit(r, engine::AffineTransform::identity(), 255, false);
    // The picture is written to a file only if this variable names one; the pixel checks run
    // either way.
    if (const char* out = std::getenv("ZM_UI_SCREENSHOT")) {
        std::string err;
        EXPECT_TRUE(r.writePng(out, err)) << err;
    }
    EXPECT_EQ(r.pixelAtDesign(70.f, 580.f), media_test::kRed);     // pressed, away from its label
    EXPECT_EQ(r.pixelAtDesign(164.f, 580.f), media_test::kBlue);   // the next one, at rest
    // The label is centred at (102, 602), 2 units off the button's centre, and its glyph covers x
    // 96..106, so this point falls inside it.
    EXPECT_EQ(r.pixelAtDesign(103.f, 603.f), media_test::kWhite);  // the label "1" on the pressed button
    EXPECT_EQ(r.pixelAtDesign(60.f, 740.f), media_test::kRed);     // menu item, normal
    EXPECT_EQ(r.pixelAtDesign(160.f, 740.f), media_test::kBlue);   // menu item, disabled
    engine::Color4B glow = r.pixelAtDesign(240.f, 210.f);          // particles rise from (240, 200)
    // Nothing but particles draws here and the background is black, so any red in this pixel comes
    // from them.
    EXPECT_GT(glow.r, 100);
    touchUp(0, 100.f, 600.f);
    frames(1);
}

}  // namespace
