#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scheduler/Scheduler.h"

namespace engine::ui {
namespace {
const char* const kScrollKey = "pageview.scroll";
}

PageView::PageView() {
    setTouchEnabled(true);
}

PageView* PageView::create() {
    return makeAutoreleased<PageView>();
}

double PageView::now() const {
    return Director::getInstance()->getScheduler()->getElapsedTime();
}

void PageView::setContentSize(const Size& s) {
    Layout::setContentSize(s);
    for (Layout* p : m_pages) p->setContentSize(s);
    setOffset(-static_cast<float>(m_curPage) * s.width);
}

void PageView::addPage(Layout* page) {
    insertPage(page, m_pages.size());
}

void PageView::insertPage(Layout* page, size_t index) {
    if (!page || page->getParent()) return;
    index = std::min(index, m_pages.size());
    page->setContentSize(getContentSize());
    page->setAnchorPoint({0.f, 0.f});
    m_pages.insert(m_pages.begin() + static_cast<long>(index), page);
    addChild(page);
    layoutPages();
}

void PageView::removePage(Layout* page) {
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it == m_pages.end()) return;
    m_pages.erase(it);
    removeChild(page);
    if (m_curPage >= static_cast<int>(m_pages.size()))
        m_curPage = std::max(0, static_cast<int>(m_pages.size()) - 1);
    setOffset(-static_cast<float>(m_curPage) * pageWidth());
}

void PageView::removeAllPages() {
    for (Layout* p : std::vector<Layout*>(m_pages)) removeChild(p);
    m_pages.clear();
    m_curPage = 0;
    setOffset(0.f);
}

void PageView::layoutPages() {
    float w = pageWidth();
    for (size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setPosition(static_cast<float>(i) * w + m_offset, 0.f);
}

void PageView::setOffset(float offset) {
    m_offset = offset;
    layoutPages();
}

void PageView::scrollToPage(int index) {
    if (m_pages.empty()) return;
    m_curPage = std::clamp(index, 0, static_cast<int>(m_pages.size()) - 1);
    startScroll(-static_cast<float>(m_curPage) * pageWidth());
}

void PageView::startScroll(float to) {
    m_scrollFrom = m_offset;
    m_scrollTo = to;
    m_scrollTime = 0.f;
    m_scrolling = true;
    // Scheduler time, so the snap keeps pace with everything else the player sees.
    schedule([this](float dt) { scrollStep(dt); }, kScrollKey);
}

void PageView::scrollStep(float dt) {
    m_scrollTime += dt;
    float t = std::min(1.f, m_scrollTime / kScrollDuration);
    float eased = 1.f - (1.f - t) * (1.f - t) * (1.f - t);  // fast start, soft landing
    setOffset(m_scrollFrom + (m_scrollTo - m_scrollFrom) * eased);
    if (t < 1.f) return;
    m_scrolling = false;
    unschedule(kScrollKey);
    if (m_listener) {
        RefPtr<PageView> keep(this);
        EventCallback cb = m_listener;
        cb(this, PageViewEventType::Turning);
    }
}

void PageView::handleOwnTouch(TouchEventType type, Touch* touch) {
    drag(type, this, touch);
}

void PageView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // A view that takes no touches of its own does not swipe from its buttons either.
    if (type == TouchEventType::Began && (!isEnabled() || !isTouchEnabled())) return;
    drag(type, sender, touch);
}

void PageView::onExit() {
    // A drag cut short by leaving the scene must not hold the view on re-entry.
    m_dragging = false;
    m_swiping = false;
    m_samples.clear();
    Layout::onExit();
}

void PageView::drag(TouchEventType type, Widget* sender, Touch* touch) {
    if (type == TouchEventType::Began) {
        if (m_dragging || !touch) return;  // one finger drives the pages
        m_dragging = true;
        m_swiping = false;
        m_touchId = touch->getID();
        if (m_scrolling) {
            // A finger on moving pages catches them where they are.
            m_scrolling = false;
            unschedule(kScrollKey);
        }
        m_dragStartX = touch->getLocation().x;
        m_dragStartOffset = m_offset;
        m_samples.clear();
        m_samples.emplace_back(now(), m_dragStartX);
        return;
    }
    if (!m_dragging) return;
    if (touch && touch->getID() != m_touchId) return;

    if (type == TouchEventType::Moved && touch) {
        float x = touch->getLocation().x;
        float dx = x - m_dragStartX;
        if (!m_swiping && std::fabs(dx) > kSwipeThreshold) {
            m_swiping = true;
            // The drag is ours now: the button it began on must not fire.
            if (sender && sender != this) sender->cancelTouch();
        }
        m_samples.emplace_back(now(), x);
        while (m_samples.size() > 2 && m_samples[1].first < now() - kFlickWindow) m_samples.pop_front();
        if (m_swiping) {
            float w = pageWidth();
            float maxOffset = w * kOverscroll;
            float minOffset =
                -static_cast<float>(std::max<size_t>(m_pages.size(), 1) - 1) * w - w * kOverscroll;
            setOffset(std::clamp(m_dragStartOffset + dx, minOffset, maxOffset));
        }
        return;
    }

    // Ended or cancelled.
    bool cancelled = type == TouchEventType::Cancelled || !touch;
    if (touch) m_samples.emplace_back(now(), touch->getLocation().x);
    m_dragging = false;
    bool wasSwiping = m_swiping;
    m_swiping = false;
    if (m_pages.empty()) return;

    int target = m_curPage;
    if (wasSwiping && !cancelled) {
        float w = pageWidth();
        float moved = m_offset - (-static_cast<float>(m_curPage) * w);
        float speed = 0.f;
        // Speed over the last kFlickWindow of the drag (the oldest kept sample is the
        // last one older than the window, so a slow frame still gives a speed).
        auto& last = m_samples.back();
        for (auto& s : m_samples) {
            if (last.first - s.first > 1e-6 && last.first - s.first <= kFlickWindow + 1e-6) {
                speed = static_cast<float>((last.second - s.second) / (last.first - s.first));
                break;
            }
        }
        if (std::fabs(speed) >= kFlickSpeed) {
            target += speed < 0.f ? 1 : -1;
        } else if (moved < -w * kTurnFraction) {
            target += 1;
        } else if (moved > w * kTurnFraction) {
            target -= 1;
        }
    }
    float rest =
        -static_cast<float>(std::clamp(target, 0, static_cast<int>(m_pages.size()) - 1)) * pageWidth();
    // A tap on pages at rest leaves them be; anything else comes to rest with the event.
    if (wasSwiping || m_offset != rest) scrollToPage(target);
}

}  // namespace engine::ui
