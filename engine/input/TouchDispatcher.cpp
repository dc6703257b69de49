#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

void rankSubtree(Node* n, std::map<const Node*, size_t>& out, size_t& next) {
    if (!n->isVisible() || !n->isRunning()) return;
    const auto& kids = n->getSortedChildren();
    for (Node* c : kids)
        if (c->getLocalZOrder() < 0) rankSubtree(c, out, next);
    out[n] = next++;
    for (Node* c : kids)
        if (c->getLocalZOrder() >= 0) rankSubtree(c, out, next);
}

template <class H>
std::vector<std::shared_ptr<H>> frontMostFirst(const std::vector<std::shared_ptr<H>>& hs,
                                               const std::map<const Node*, size_t>& rank) {
    std::vector<std::pair<size_t, std::shared_ptr<H>>> ranked;
    for (auto& h : hs) {
        auto it = rank.find(h->owner);
        if (it != rank.end()) ranked.emplace_back(it->second, h);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<std::shared_ptr<H>> out;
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

std::map<const Node*, size_t> TouchDispatcher::rankRunningNodes() const {
    std::map<const Node*, size_t> rank;
    size_t next = 0;
    if (Scene* s = Director::getInstance()->getRunningScene()) rankSubtree(s, rank, next);
    return rank;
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

    auto rank = rankRunningNodes();
    bool swallowed = false;
    if (phase == TouchPhase::Began) {
        auto& claims = m_claims[id];
        claims.clear();
        for (auto& h : frontMostFirst(m_targeted, rank)) {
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
        for (auto& h : frontMostFirst(m_standard, rank)) {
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

void TouchDispatcher::dispatchBack() {
    auto rank = rankRunningNodes();
    for (auto& h : frontMostFirst(m_keypad, rank))
        if (stillRegistered(m_keypad, h) && h->back) h->back();
}

void TouchDispatcher::dispatchMenu() {
    auto rank = rankRunningNodes();
    for (auto& h : frontMostFirst(m_keypad, rank))
        if (stillRegistered(m_keypad, h) && h->menu) h->menu();
}

void TouchDispatcher::cancelAll() {
    std::vector<std::pair<int, Vec2>> live;
    for (auto& [id, t] : m_touches) live.emplace_back(id, t->getLocation());
    for (auto& [id, p] : live) dispatchTouch(TouchPhase::Cancelled, id, p);
}

}  // namespace engine
