// PageView: horizontal pages the player swipes through (the level select's 13 pages).
// Page i lies one view width right of page i - 1; the view shows the current page.
//
// A drag, on an empty spot or begun on a button of a page, becomes a swipe once the finger
// has gone kSwipeThreshold units sideways; from then on the pages follow the finger and a
// button it began on is cancelled, so a swipe never presses a button. On release a swipe
// that went past a quarter of the page width, or a flick, turns one page; anything less
// snaps back. Turning and scrollToPage animate over kScrollDuration of scheduler time;
// when the pages come to rest the listener hears "turning" (0) and getCurPageIndex says
// where they rest (for a snap-back that is the page it started on).
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "engine/ui/Layout.h"

namespace engine::ui {

enum class PageViewEventType { Turning = 0 };

class PageView : public Layout {
public:
    using EventCallback = std::function<void(Ref* sender, PageViewEventType type)>;

    static constexpr float kSwipeThreshold = 8.f;    // design units sideways
    static constexpr float kTurnFraction = 0.25f;    // of the page width
    static constexpr float kFlickSpeed = 500.f;      // design units per second
    static constexpr float kFlickWindow = 0.1f;      // seconds of movement the speed is taken over
    static constexpr float kScrollDuration = 0.25f;  // seconds
    static constexpr float kOverscroll = 0.2f;       // of the page width, past the first or last page

    static PageView* create();
    const char* typeName() const override { return "PageView"; }

    void addPage(Layout* page);
    void insertPage(Layout* page, size_t index);
    void removePage(Layout* page);
    void removeAllPages();
    const std::vector<Layout*>& getPages() const { return m_pages; }
    Layout* getPage(size_t index) const { return index < m_pages.size() ? m_pages[index] : nullptr; }

    // Animates to the page (clamped to the pages there are) and makes it current.
    void scrollToPage(int index);
    int getCurPageIndex() const { return m_curPage; }
    void addEventListener(EventCallback cb) { m_listener = std::move(cb); }

    // Horizontal offset of page 0 from the view's left edge (0 on page 0, -w on page 1...).
    float getScrollOffset() const { return m_offset; }
    bool isScrolling() const { return m_scrolling; }
    bool isSwiping() const { return m_swiping; }

    bool clipsChildren() const override { return true; }
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void setContentSize(const Size& s) override;
    void onExit() override;

    PageView();

protected:
    void handleOwnTouch(TouchEventType type, Touch* touch) override;

private:
    void drag(TouchEventType type, Widget* sender, Touch* touch);
    void endDrag();
    void layoutPages();
    void setOffset(float offset);
    void startScroll(float to);
    void scrollStep(float dt);
    float pageWidth() const { return getContentSize().width; }
    double now() const;

    std::vector<Layout*> m_pages;  // children, owned as such
    EventCallback m_listener;
    int m_curPage = 0;
    float m_offset = 0.f;

    // The drag of the one touch the view follows.
    bool m_dragging = false;
    bool m_swiping = false;
    int m_touchId = -1;
    float m_dragStartX = 0.f;
    float m_dragStartOffset = 0.f;
    std::deque<std::pair<double, float>> m_samples;  // (scheduler time, finger x)

    // The animation to rest.
    bool m_scrolling = false;
    float m_scrollFrom = 0.f, m_scrollTo = 0.f, m_scrollTime = 0.f;
};

}  // namespace engine::ui
