/*
 * Turns dispatcher touches into reports for a listener and hangs added children under a content
 * node kept at the anchor point. The touch handler is registered while the widget is both running
 * and touch-enabled. m_holding is set when a touch is claimed and cleared when it ends, is taken
 * away or the widget exits; later events are reported only while it is set. Within an event the
 * order is highlight, own handling, listener, then parent widgets.
 */
#include "engine/ui/Widget.h"

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/ui/HitTest.h"

namespace engine::ui {

Widget::Widget() {
    m_content = Node::create();
    // The qualified call matters: the widget's own addChild would add the content node to itself.
    Node::addChild(m_content, 0, kInvalidTag);
    // Comes after the content node exists, because placeContent dereferences it.
    setAnchorPoint({0.5f, 0.5f});
}

void Widget::placeContent() {
    const Size& s = Node::getContentSize();
    // A 200 x 80 widget anchored at (0.5, 0.5) puts the content node at (100, 40), so a child at
    // (0, -2) lands at (100, 38) in the widget's space.
    m_content->setPosition(getAnchorPoint().x * s.width, getAnchorPoint().y * s.height);
}

void Widget::setAnchorPoint(const Vec2& a) {
    Node::setAnchorPoint(a);
    placeContent();
}

void Widget::setContentSize(const Size& s) {
    Node::setContentSize(s);
    placeContent();
}

void Widget::addChild(Node* child, int zOrder, int tag) {
    m_content->addChild(child, zOrder, tag);
}

void Widget::removeChild(Node* child, bool cleanup) {
    // Own pictures have the widget itself as parent and take the other branch.
    if (child && child->getParent() == m_content) {
        m_content->removeChild(child, cleanup);
    } else {
        Node::removeChild(child, cleanup);
    }
}

void Widget::removeAllChildrenWithCleanup(bool cleanup) {
    m_content->removeAllChildrenWithCleanup(cleanup);
}

const std::vector<Node*>& Widget::getChildren() const {
    return m_content->getChildren();
}

Node* Widget::getChildByTag(int tag) const {
    return m_content->getChildByTag(tag);
}

Widget* Widget::create() {
    return makeAutoreleased<Widget>();
}

void Widget::describe(NodeInfo& info) const {
    if (m_touchEnabled) info.enabled = m_enabled ? 1 : 0;
}

void Widget::setTouchEnabled(bool on) {
    if (on == m_touchEnabled) return;
    m_touchEnabled = on;
    // Before the widget runs, the flag is enough: onEnter registers the handler from it.
    if (!isRunning()) return;
    if (on) {
        registerHandler();
    } else {
        // Cancels first, so that the listener hears of the loss before the handler goes.
        if (m_holding) cancelTouch();
        Director::getInstance()->getTouchDispatcher()->removeAllFor(this);
        m_handler.reset();
    }
}

void Widget::setEnabled(bool on) {
    if (on == m_enabled) return;
    m_enabled = on;
    if (!on && m_holding) cancelTouch();
    updateLook();
}

void Widget::setBright(bool on) {
    if (on == m_bright) return;
    m_bright = on;
    updateLook();
}

void Widget::setHighlighted(bool on) {
    if (on == m_highlighted) return;
    m_highlighted = on;
    updateLook();
}

Widget* Widget::getWidgetParent() const {
    // The direct parent of an added child is a content node, not a widget, so the walk continues
    // until the cast succeeds.
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    return nullptr;
}

bool Widget::hitTest(Vec2 worldPoint) const {
    if (!hitsNode(this, worldPoint)) return false;
    for (Widget* p = getWidgetParent(); p; p = p->getWidgetParent())
        if (p->clipsChildren() && !hitsNode(p, worldPoint)) return false;
    return true;
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* p = getWidgetParent()) p->interceptTouchEvent(type, sender, touch);
}

void Widget::cancelTouch() {
    if (!m_holding) return;
    // Cleared before the callbacks, so a nested cancelTouch returns at once and the finger's later
    // events are not reported here.
    m_holding = false;
    setHighlighted(false);
    RefPtr<Widget> keep(this);
    // There is no Touch to pass here, so an override must accept null with Cancelled.
    handleOwnTouch(TouchEventType::Cancelled, nullptr);
    fire(TouchEventType::Cancelled);
}

void Widget::onEnter() {
    Node::onEnter();
    if (m_touchEnabled) registerHandler();
}

void Widget::onExit() {
    // Leaving the scene drops a held touch silently: the flags are reset directly and the listener
    // is not called.
    Director::getInstance()->getTouchDispatcher()->removeAllFor(this);
    m_handler.reset();
    m_holding = false;
    m_highlighted = false;
    updateLook();
    Node::onExit();
}

void Widget::registerHandler() {
    if (m_handler) return;
    m_handler = std::make_shared<TargetedTouchHandler>();
    // The owner is the key by which removeAllFor finds this handler; the callbacks below hold a
    // plain this, so it must be removed before the widget dies.
    m_handler->owner = this;
    m_handler->swallows = true;
    m_handler->began = [this](Touch* t) { return touchBegan(t); };
    m_handler->moved = [this](Touch* t) { touchMoved(t); };
    m_handler->ended = [this](Touch* t) { touchEnded(t); };
    m_handler->cancelled = [this](Touch* t) { touchCancelled(t); };
    Director::getInstance()->getTouchDispatcher()->addTargeted(m_handler);
}

void Widget::fire(TouchEventType type) {
    if (!m_listener) return;
    // A copy: the listener may replace itself or drop this widget.
    TouchCallback cb = m_listener;
    cb(this, type);
}

bool Widget::touchBegan(Touch* t) {
    // One finger at a time: while one is held, another is not ours.
    if (m_holding || !m_enabled || !m_touchEnabled || !isVisibleInTree(this) || !hitTest(t->getLocation()))
        return false;
    RefPtr<Widget> keep(this);
    // Taken before the callbacks: a listener that removes this widget would otherwise leave no
    // parent to find.
    RefPtr<Widget> parent(getWidgetParent());
    m_holding = true;
    setHighlighted(true);
    handleOwnTouch(TouchEventType::Began, t);
    fire(TouchEventType::Began);
    if (parent) parent->interceptTouchEvent(TouchEventType::Began, this, t);
    // The claim stands even if a callback has already cancelled the touch, so its later events
    // still come through here to the parents.
    return true;
}

void Widget::touchMoved(Touch* t) {
    RefPtr<Widget> keep(this);
    RefPtr<Widget> parent(getWidgetParent());
    if (m_holding) {
        // Sliding off only ends the highlight; the touch stays held and sliding back restores it.
        setHighlighted(hitTest(t->getLocation()));
        handleOwnTouch(TouchEventType::Moved, t);
        fire(TouchEventType::Moved);
    }
    if (parent) parent->interceptTouchEvent(TouchEventType::Moved, this, t);
}

void Widget::touchEnded(Touch* t) {
    RefPtr<Widget> keep(this);
    RefPtr<Widget> parent(getWidgetParent());
    if (m_holding) {
        m_holding = false;
        // Lifted over the widget it is a press; lifted elsewhere it is a change of mind.
        bool over = hitTest(t->getLocation());
        setHighlighted(false);
        TouchEventType type = over ? TouchEventType::Ended : TouchEventType::Cancelled;
        handleOwnTouch(type, t);
        fire(type);
    }
    // Parents hear Ended even when the lift was outside and the listener heard Cancelled.
    if (parent) parent->interceptTouchEvent(TouchEventType::Ended, this, t);
}

void Widget::touchCancelled(Touch* t) {
    RefPtr<Widget> keep(this);
    RefPtr<Widget> parent(getWidgetParent());
    if (m_holding) {
        m_holding = false;
        setHighlighted(false);
        handleOwnTouch(TouchEventType::Cancelled, t);
        fire(TouchEventType::Cancelled);
    }
    if (parent) parent->interceptTouchEvent(TouchEventType::Cancelled, this, t);
}

}  // namespace engine::ui
