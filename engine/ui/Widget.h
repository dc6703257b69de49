// Widget: the base of the GUI widgets (ImageView, Button, bitmap-font Label, Layout,
// PageView). A touch-enabled widget takes touches that land on it before the layers below
// (a targeted, swallowing handler, live while it runs) and reports them to its listener as
// began (0), moved (1), ended (2, lifted over the widget) or cancelled (3: lifted elsewhere,
// or taken away). Every event of a widget's touch is also shown to its parent widgets,
// which may take the touch away: a page view does that when a drag that began on a
// button becomes a swipe, so the button hears "cancelled" and never "ended".
//
// Children added to a widget are placed relative to the widget's anchor point, not its
// bottom-left corner: a label at (0, -2) inside a button sits just below the button's
// centre. (For layouts and page views, anchored at (0, 0), the two are the same.) They
// hang under a content node that sits at the anchor point; getChildren, getChildByTag
// and removeChild on a widget see them as its own. A widget's own pictures are drawn
// below its children.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Touch;
struct TargetedTouchHandler;
}  // namespace engine

namespace engine::ui {

enum class TouchEventType { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

class Widget : public Node {
public:
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    const char* typeName() const override { return "Widget"; }
    void describe(NodeInfo& info) const override;

    // The widget's size (its content size).
    void setSize(const Size& s) { setContentSize(s); }
    const Size& getSize() const { return getContentSize(); }

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // A disabled widget takes no touches and shows its disabled look.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    // Not bright: the disabled look (touches still count while touch-enabled).
    void setBright(bool on);
    bool isBright() const { return m_bright; }
    // A finger that began on this widget is on it now.
    bool isHighlighted() const { return m_highlighted; }

    void addTouchEventListener(TouchCallback cb) { m_listener = std::move(cb); }
    void setActionTag(int tag) { m_actionTag = tag; }
    int getActionTag() const { return m_actionTag; }
    void setName(const std::string& n) { m_name = n; }
    const std::string& getName() const { return m_name; }

    // The point (design units) is on this widget and inside every clipping parent.
    bool hitTest(Vec2 worldPoint) const;
    // Whether children outside this widget's rectangle can be touched (page views clip).
    virtual bool clipsChildren() const { return false; }
    // The nearest ancestor that is a widget.
    Widget* getWidgetParent() const;

    // Sees every touch event of a descendant widget; the default passes it further up.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // Takes this widget's touch away: it hears "cancelled" now and nothing more of that
    // touch (whose events still reach its parents).
    void cancelTouch();

    void onEnter() override;
    void onExit() override;

    // --- children, relative to the anchor point ----------------------------------------
    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // The children added to the widget (not its own pictures).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return getChildren().size(); }
    Node* getChildByTag(int tag) const;
    void setAnchorPoint(const Vec2& a) override;
    void setContentSize(const Size& s) override;

    Widget();

protected:
    // The look depends on enabled, bright and highlighted: pictured widgets swap pictures.
    virtual void updateLook() {}
    // A widget's own handling of a touch it claimed, before its listener hears of it.
    virtual void handleOwnTouch(TouchEventType type, Touch* touch) {
        (void)type;
        (void)touch;
    }
    // Adds one of the widget's own pictures, in the widget's plain node space.
    void addOwnChild(Node* child, int zOrder) { Node::addChild(child, zOrder, kInvalidTag); }
    void removeOwnChild(Node* child) { Node::removeChild(child, true); }

private:
    bool touchBegan(Touch* t);
    void touchMoved(Touch* t);
    void touchEnded(Touch* t);
    void touchCancelled(Touch* t);
    void fire(TouchEventType type);
    void setHighlighted(bool on);
    void registerHandler();
    void placeContent();

    Node* m_content = nullptr;  // own child at the anchor point, parent of added children

    std::shared_ptr<TargetedTouchHandler> m_handler;
    TouchCallback m_listener;
    std::string m_name;
    int m_actionTag = 0;
    bool m_touchEnabled = false;
    bool m_enabled = true;
    bool m_bright = true;
    bool m_highlighted = false;
    bool m_holding = false;  // a touch of ours is live and not taken away
};

}  // namespace engine::ui
