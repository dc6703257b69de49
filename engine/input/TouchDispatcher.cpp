#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Where a node is drawn in the running scene, as a path from the scene down: at each
// level the slot of the next node among its parent's drawing order, in which the parent
// itself sits between its children of z < 0 and the rest; the path ends with the node's
// own slot among its children. Comparing two paths word by word gives their drawing
// order (a later path is drawn later, so it is in front). Empty when the node is not
// shown in the running scene (off the scene, not running, or under an invisible node).
using DrawPath = std::vector<size_t>;

size_t selfSlot(const Node* n) {
    const auto& kids = n->getSortedChildren();
    size_t i = 0;
    while (i < kids.size() && kids[i]->getLocalZOrder() < 0) ++i;
    return i;
}

DrawPath drawPath(const Node* n, const Node* scene) {
    DrawPath path;
    if (!scene) return path;
    path.push_back(selfSlot(n));
    const Node* c = n;
    for (;;) {
        if (!c->isVisible() || !c->isRunning()) return {};
        const Node* p = c->getParent();
        if (!p) break;
        const auto& kids = p->getSortedChildren();
        size_t i = static_cast<size_t>(std::find(kids.begin(), kids.end(), c) - kids.begin());
        path.push_back(c->getLocalZOrder() < 0 ? i : i + 1);
        c = p;
    }
    if (c != scene) return {};
    std::reverse(path.begin(), path.end());
    return path;
}

template <class H>
std::vector<std::shared_ptr<H>> frontMostFirst(const std::vector<std::shared_ptr<H>>& hs) {
    const Node* scene = Director::getInstance()->getRunningScene();
    std::vector<std::pair<DrawPath, std::shared_ptr<H>>> ranked;
    for (auto& h : hs) {
        DrawPath path = drawPath(h->owner, scene);
        if (!path.empty()) ranked.emplace_back(std::move(path), h);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<std::shared_ptr<H>> out;
    out.reserve(ranked.size());
    for (auto& r : ranked) out.push_back(r.second);
    return out;
}

template <class H>
void eraseOwner(std::vector<std::shared_ptr<H>>& hs, const Node* owner) {
    hs.erase(std::remove_if(hs.begin(), hs.end(), [owner](auto& h) { return h->owner == owner; }), hs.end());
}

template <class H>
bool stillRegistered(const std::vector<std::shared_ptr<H>>& hs, const std::shared_ptr<H>& h) {
    return std::find(hs.begin(), hs.end(), h) != hs.end();
}

}  // namespace

void TouchDispatcher::addTargeted(std::shared_ptr<TargetedTouchHandler> h) {
    m_targeted.push_back(std::move(h));
}
void TouchDispatcher::addStandard(std::shared_ptr<StandardTouchHandler> h) {
    m_standard.push_back(std::move(h));
}
void TouchDispatcher::addKeypad(std::shared_ptr<KeypadHandler> h) {
    m_keypad.push_back(std::move(h));
}

void TouchDispatcher::removeAllFor(const Node* owner) {
    eraseOwner(m_targeted, owner);
    eraseOwner(m_standard, owner);
    eraseOwner(m_keypad, owner);
}

void TouchDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location) {
    RefPtr<Touch> touch;
    if (phase == TouchPhase::Began) {
        // A new "began" for a live id ends the old touch first, so no claim is left dangling.
        if (m_touches.count(id)) dispatchTouch(TouchPhase::Cancelled, id, m_touches[id]->getLocation());
        touch = RefPtr<Touch>::adopt(new Touch(id, location));
        m_touches[id] = touch;
    } else {
        auto it = m_touches.find(id);
        if (it == m_touches.end()) return;  // moves and ends of a touch we never saw begin
        touch = it->second;
        touch->moveTo(location);
    }

    bool swallowed = false;
    if (phase == TouchPhase::Began) {
        auto& claims = m_claims[id];
        claims.clear();
        for (auto& h : frontMostFirst(m_targeted)) {
            if (!stillRegistered(m_targeted, h) || !h->began) continue;
            if (h->began(touch.get())) {
                claims.push_back({h, h->swallows});
                if (h->swallows) {
                    swallowed = true;
                    break;
                }
            }
        }
    } else {
        auto claims = m_claims[id];
        for (auto& c : claims) {
            auto h = c.handler.lock();
            if (!h || !stillRegistered(m_targeted, h)) continue;
            auto& fn = phase == TouchPhase::Moved   ? h->moved
                       : phase == TouchPhase::Ended ? h->ended
                                                    : h->cancelled;
            if (fn) fn(touch.get());
            if (c.swallowed) swallowed = true;
        }
    }

    if (!swallowed) {
        std::vector<Touch*> set{touch.get()};
        for (auto& h : frontMostFirst(m_standard)) {
            if (!stillRegistered(m_standard, h)) continue;
            auto& fn = phase == TouchPhase::Began   ? h->began
                       : phase == TouchPhase::Moved ? h->moved
                       : phase == TouchPhase::Ended ? h->ended
                                                    : h->cancelled;
            if (fn) fn(set);
        }
    }

    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        m_touches.erase(id);
        m_claims.erase(id);
    }
}

void TouchDispatcher::dispatchBack(bool fromKeyboard) {
    for (auto& h : frontMostFirst(m_keypad)) {
        if (!stillRegistered(m_keypad, h)) continue;
        if (fromKeyboard && h->escape)
            h->escape();
        else if (h->back)
            h->back();
    }
}

void TouchDispatcher::dispatchMenu() {
    for (auto& h : frontMostFirst(m_keypad))
        if (stillRegistered(m_keypad, h) && h->menu) h->menu();
}

void TouchDispatcher::dispatchNav(NavKey key) {
    if (key == NavKey::Blade) {
        for (auto& h : frontMostFirst(m_keypad))
            if (stillRegistered(m_keypad, h) && h->blade && h->blade(true)) return;
        return;
    }
    for (auto& h : frontMostFirst(m_keypad))
        if (stillRegistered(m_keypad, h) && h->nav && h->nav(key)) return;
}

void TouchDispatcher::dispatchNavRelease(NavKey key) {
    for (auto& h : frontMostFirst(m_keypad)) {
        if (!stillRegistered(m_keypad, h)) continue;
        if (key == NavKey::Blade) {
            if (h->blade) h->blade(false);
        } else if (h->navRelease) {
            h->navRelease(key);
        }
    }
}

void TouchDispatcher::dispatchPause() {
    for (auto& h : frontMostFirst(m_keypad))
        if (stillRegistered(m_keypad, h) && h->pause) h->pause();
}

void TouchDispatcher::cancelAll() {
    std::vector<std::pair<int, Vec2>> live;
    for (auto& [id, t] : m_touches) live.emplace_back(id, t->getLocation());
    for (auto& [id, p] : live) dispatchTouch(TouchPhase::Cancelled, id, p);
}

}  // namespace engine
