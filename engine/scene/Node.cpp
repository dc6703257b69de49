/*
 * Keeps the scene tree and runs what depends on it: entering and leaving a scene, transforms,
 * drawing, and the node's timers and actions. Every attached child holds one reference from its
 * parent and sits in two lists, one in order of addition and one in drawing order, which change
 * together. Attaching to or detaching from a running parent fires the enter or exit callbacks at
 * once; otherwise they wait for the parent's own. Drawing goes down the tree through visit, which
 * hands each child its parent's world transform and opacity. Timers and actions live in the
 * Director's scheduler and action manager, registered under the node's pointer.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
namespace {
// Neither counter is atomic, so nodes are to be created and attached on one thread.
uint64_t g_nextSerial = 1;
uint64_t g_nextArrival = 1;
}  // namespace

Node::Node() : m_serial(g_nextSerial++) {}

Node::~Node() {
    // A child that someone else still holds outlives this node, so its parent pointer is cleared
    // before the reference goes. No exit callback or cleanup runs here.
    for (Node* c : m_children) {
        c->setParent(nullptr);
        c->release();
    }
}

Node* Node::create() {
    return makeAutoreleased<Node>();
}

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}
ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

// --- hierarchy ---------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // A null child gets placeholder values here and is turned away by the three-argument overload.
    // That overload is the only virtual one, so overriding it catches all three forms.
    addChild(child, child ? child->m_zOrder : 0, child ? child->m_tag : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->m_tag : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this) return;
    if (child->m_parent) {
        // A node has one parent: moving it is removeFromParent first, so this is a mistake
        // in the caller, and it says so instead of vanishing.
        logWarning("Node::addChild: %s (tag %d) already has a parent, %s (tag %d); not added to %s (tag %d)",
                   child->typeName(), child->m_tag, child->m_parent->typeName(), child->m_parent->m_tag,
                   typeName(), m_tag);
        return;
    }
    // This reference is given back in detachChild or in the destructor.
    child->retain();
    // The z must be stored before insertSorted, which places the child by it.
    child->m_zOrder = zOrder;
    child->m_tag = tag;
    child->m_orderOfArrival = g_nextArrival++;
    child->setParent(this);
    m_children.push_back(child);
    insertSorted(child);
    // The child is fully linked by now, so its onEnter can already use its parent and siblings.
    // With the parent already running there is no transition to wait for, and both callbacks
    // follow each other directly.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    // kInvalidTag is what untagged nodes carry, so searching for it would return some arbitrary
    // untagged child. When a real tag is used twice, the child added first wins.
    if (tag == kInvalidTag) return nullptr;
    for (Node* c : m_children)
        if (c->m_tag == tag) return c;
    return nullptr;
}

void Node::insertSorted(Node* child) {
    // The newest arrival goes after every child of its z: before the first child of a
    // higher z. Children mostly come in z order, so this is usually the end.
    if (m_sortedChildren.empty() || m_sortedChildren.back()->m_zOrder <= child->m_zOrder) {
        m_sortedChildren.push_back(child);
        return;
    }
    // With z values 0, 0, 5 and a new child of z 0, the search stops at the 5 and the child
    // becomes third, after its equals.
    auto pos = std::upper_bound(m_sortedChildren.begin(), m_sortedChildren.end(), child->m_zOrder,
                                [](int z, const Node* n) { return z < n->m_zOrder; });
    m_sortedChildren.insert(pos, child);
}

void Node::eraseSorted(Node* child) {
    // Removals come mostly from the end (removeAllChildren, the newest effect): look there first.
    auto it = std::find(m_sortedChildren.rbegin(), m_sortedChildren.rend(), child);
    // A reverse iterator's base() is one place past its element, hence the step before converting.
    // In A, B, C a match on C has base() at the end, and next(it).base() is C itself.
    if (it != m_sortedChildren.rend()) m_sortedChildren.erase(std::next(it).base());
}

// The index is taken before the exit callbacks and used after them, so those callbacks must leave
// this node's child list as it is.
void Node::detachChild(Node* child, size_t index, bool cleanup) {
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child's timers and actions stay registered, paused by onExit if it was
    // running, and go on when it enters a scene again.
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    m_children.erase(m_children.begin() + static_cast<long>(index));
    eraseSorted(child);
    // Comes last because it may destroy the child.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    detachChild(child, static_cast<size_t>(it - m_children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // If the parent held the last reference, this node is gone when the call returns, so nothing
    // may touch it afterwards.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

// Works from the back so that no remaining child has to shift. It bypasses the virtual
// removeChild, so a subclass that reacts to removals there must override this method as well.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!m_children.empty()) detachChild(m_children.back(), m_children.size() - 1, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) return;
    // The child leaves the list before its z changes, because the binary search in insertSorted
    // needs the rest to be in order. An unchanged z still has an effect: with A and B both at 0,
    // reordering A to 0 draws it after B. The order of addition in m_children stays as it was.
    eraseSorted(child);
    child->m_zOrder = zOrder;
    child->m_orderOfArrival = g_nextArrival++;
    insertSorted(child);
}

void Node::setLocalZOrder(int z) {
    if (m_parent) {
        m_parent->reorderChild(this, z);
    } else {
        m_zOrder = z;
    }
}

// --- life cycle --------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added from a sibling's onEnter is entered by
    // addChild itself; the m_running test below then keeps it from entering twice.
    m_running = true;
    // Children may be added or removed by a child's onEnter: iterate over a snapshot.
    std::vector<RefPtr<Node>> kids(m_children.begin(), m_children.end());
    for (auto& c : kids)
        if (c->m_parent == this && !c->m_running) c->onEnter();
    resume();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> kids(m_children.begin(), m_children.end());
    for (auto& c : kids)
        if (c->m_parent == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> kids(m_children.begin(), m_children.end());
    for (auto& c : kids)
        if (c->m_parent == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // Own timers and actions stop before the children leave, and whatever is scheduled once
    // m_running is false is registered as paused.
    pause();
    m_running = false;
    std::vector<RefPtr<Node>> kids(m_children.begin(), m_children.end());
    for (auto& c : kids)
        if (c->m_parent == this && c->m_running) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> kids(m_children.begin(), m_children.end());
    for (auto& c : kids) c->cleanup();
}

// --- transforms --------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    Vec2 anchorPx{m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height};
    // The rightmost factor acts first: anchor shift, scale, rotation, then position. For a 100 by
    // 40 node with anchor (0.5, 0.5), scale 2 and position (200, 100), the corner (0, 0) goes to
    // (-50, -20), then (-100, -40), then (100, 60).
    AffineTransform t = AffineTransform::translation(m_position.x, m_position.y);
    if (m_rotation != 0.f) t = t * AffineTransform::rotationDegrees(m_rotation);
    if (m_scaleX != 1.f || m_scaleY != 1.f) t = t * AffineTransform::scale(m_scaleX, m_scaleY);
    if (anchorPx.x != 0.f || anchorPx.y != 0.f)
        t = t * AffineTransform::translation(-anchorPx.x, -anchorPx.y);
    m_transform = t;
    m_transformDirty = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so its transform acts after those below it. Only the
    // node-to-parent steps are cached; the product is rebuilt on every call.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2{};
}

Rect Node::getBoundingBox() const {
    // All four corners are needed because a rotation can make any of them the extreme: a 100 by 40
    // box turned by 90 degrees gives bounds of 40 by 100. Children that stick out are not counted.
    AffineTransform t = getNodeToParentTransform();
    Vec2 p[4] = {t.apply({0, 0}), t.apply({m_contentSize.width, 0}), t.apply({0, m_contentSize.height}),
                 t.apply({m_contentSize.width, m_contentSize.height})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

// --- drawing -----------------------------------------------------------------------------

namespace {

// A clipping rectangle of the parent's space on the screen (the bounds of its corners, should
// the parent be turned), cut to the rectangle already in force.
Rect clipInWorld(const Rect& r, const AffineTransform& parentTransform, const std::optional<Rect>& outer) {
    Vec2 p[4] = {
        parentTransform.apply({r.getMinX(), r.getMinY()}), parentTransform.apply({r.getMaxX(), r.getMinY()}),
        parentTransform.apply({r.getMinX(), r.getMaxY()}), parentTransform.apply({r.getMaxX(), r.getMaxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    if (outer) {
        x0 = std::max(x0, outer->getMinX());
        y0 = std::max(y0, outer->getMinY());
        x1 = std::min(x1, outer->getMaxX());
        y1 = std::min(y1, outer->getMaxY());
    }
    // Rectangles that do not meet give a zero size instead of a negative one: x from 0 to 50
    // inside an outer 80 to 120 leaves x0 = 80, x1 = 50 and width 0.
    return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                 bool parentCascades) {
    // Hides the whole subtree, and the displayed opacity keeps its value from the last draw.
    if (!m_visible) return;
    // Whole-number scaling, rounded down: 128 under a cascading parent shown at 128 gives 16384 /
    // 255 = 64.
    m_displayedOpacity = parentCascades
                             ? static_cast<uint8_t>(static_cast<unsigned>(m_opacity) * parentOpacity / 255u)
                             : m_opacity;
    AffineTransform world = parentTransform * getNodeToParentTransform();
    std::optional<Rect> outer;
    // The rectangle is in the parent's space, so it goes through parentTransform, not world. The
    // previous one is put back at the end; otherwise siblings drawn later would be clipped too.
    if (m_clipRect) {
        outer = renderer.clipRect();
        renderer.setClipRect(clipInWorld(*m_clipRect, parentTransform, outer));
    }
    // One pass over the drawing order: the children with z < 0 are its front, then the node
    // itself, then the rest. A draw never changes the tree, but the loop stays bounded anyway.
    const auto& sorted = m_sortedChildren;
    size_t i = 0;
    for (; i < sorted.size() && sorted[i]->m_zOrder < 0; ++i)
        sorted[i]->visit(renderer, world, m_displayedOpacity, m_cascadeOpacity);
    draw(renderer, world);
    for (; i < sorted.size(); ++i) sorted[i]->visit(renderer, world, m_displayedOpacity, m_cascadeOpacity);
    if (m_clipRect) renderer.setClipRect(outer);
}

void Node::draw(Renderer& /*renderer*/, const AffineTransform& /*world*/) {}

// --- actions -----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action started off the scene or during a pause is added paused, and resume, which onEnter
    // also calls, sets it going.
    getActionManager()->addAction(action, this, !m_running || m_paused);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- timers ------------------------------------------------------------------------------

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    getScheduler()->schedule(std::move(callback), this, interval, !m_running || m_paused, key);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    getScheduler()->scheduleOnce(std::move(callback), this, delay, !m_running || m_paused, key);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}
void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
}
bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, this);
}

void Node::pause() {
    // Remembered so that timers and actions added during the pause start out paused too.
    m_paused = true;
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resume() {
    // Since onEnter ends with this call, a pause made before the node enters a scene does not
    // outlast the entry.
    m_paused = false;
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

}  // namespace engine
