// Node: the element of the scene graph. A node has a place in its parent's space
// (position of its anchor point), a size, scale, rotation, opacity and visibility, and owns
// its children. It is also the target of timers and actions: while it runs in a scene
// they advance; off the scene they wait; removing it with clean-up ends them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Scheduler;
class Touch;

// What a node shows, for the scene dump: the picture a sprite or an item's current state
// shows, the text of a label, whether an item or button is enabled (-1: not applicable).
struct NodeInfo {
    std::string image;
    std::string text;
    int enabled = -1;
};

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    using TimerCallback = std::function<void(float)>;

    static Node* create();
    ~Node() override;

    // Class name as the scene dump shows it; every subclass names itself.
    virtual const char* typeName() const { return "Node"; }
    // Fills in what this node shows (sprites, labels, items override it).
    virtual void describe(NodeInfo& info) const { (void)info; }

    // --- hierarchy ---------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    // Children in the order they were added (drawing order is by z, see getSortedChildren).
    const std::vector<Node*>& getChildren() const { return m_children; }
    // Children in drawing order: z ascending, equal z in order of addition. Kept in order
    // as children come, go and change z, so reading it costs nothing.
    const std::vector<Node*>& getSortedChildren() const { return m_sortedChildren; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int zOrder);

    // --- properties --------------------------------------------------------------------
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int getLocalZOrder() const { return m_zOrder; }
    int getZOrder() const { return m_zOrder; }
    void setLocalZOrder(int z);
    void setZOrder(int z) { setLocalZOrder(z); }

    const Vec2& getPosition() const { return m_position; }
    virtual void setPosition(const Vec2& p) {
        m_position = p;
        m_transformDirty = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2{x, m_position.y}); }
    void setPositionY(float y) { setPosition(Vec2{m_position.x, y}); }

    const Vec2& getAnchorPoint() const { return m_anchor; }
    virtual void setAnchorPoint(const Vec2& a) {
        m_anchor = a;
        m_transformDirty = true;
    }
    const Size& getContentSize() const { return m_contentSize; }
    virtual void setContentSize(const Size& s) {
        m_contentSize = s;
        m_transformDirty = true;
    }

    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // The uniform scale (scale x; meaningful when both are equal).
    float getScale() const { return m_scaleX; }
    virtual void setScaleX(float s) {
        m_scaleX = s;
        m_transformDirty = true;
    }
    virtual void setScaleY(float s) {
        m_scaleY = s;
        m_transformDirty = true;
    }
    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    void setScale(float sx, float sy) {
        setScaleX(sx);
        setScaleY(sy);
    }

    // Degrees, positive turns clockwise on screen.
    float getRotation() const { return m_rotation; }
    virtual void setRotation(float degrees) {
        m_rotation = degrees;
        m_transformDirty = true;
    }

    uint8_t getOpacity() const { return m_opacity; }
    virtual void setOpacity(uint8_t o) { m_opacity = o; }
    // When on, children draw with their opacity multiplied by this node's.
    void setCascadeOpacityEnabled(bool on) { m_cascadeOpacity = on; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    // Opacity as last drawn (own opacity times a cascading parent's).
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }

    const Color3B& getColor() const { return m_color; }
    virtual void setColor(const Color3B& c) { m_color = c; }

    bool isVisible() const { return m_visible; }
    virtual void setVisible(bool v) { m_visible = v; }

    // Creation serial: strictly increasing over the process, the order of allocation.
    uint64_t getSerial() const { return m_serial; }

    // --- life cycle --------------------------------------------------------------------
    bool isRunning() const { return m_running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and timer of this node and its subtree.
    virtual void cleanup();

    // --- transforms --------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The node's rectangle in its parent's space (axis-aligned bounds of the transformed box).
    Rect getBoundingBox() const;

    // --- drawing -----------------------------------------------------------------------
    // The node and its subtree draw only inside this rectangle, given in the parent's space
    // (where the node's position is), so it moves with the parent; within an ancestor's
    // rectangle, only where both allow. std::nullopt (the default) draws everywhere.
    void setClipRect(std::optional<Rect> rect) { m_clipRect = rect; }
    const std::optional<Rect>& getClipRect() const { return m_clipRect; }
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       bool parentCascades);
    // Draws the node itself; world is its node-to-world transform.
    virtual void draw(Renderer& renderer, const AffineTransform& world);

    // --- actions -----------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- timers (keyed by name; scheduling a scheduled key changes its interval) -------
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void schedule(TimerCallback callback, const std::string& key) { schedule(std::move(callback), 0.f, key); }
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Stops and restarts this node's timers and actions (not its children's).
    virtual void pause();
    virtual void resume();

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

    Node();

protected:
    void setParent(Node* p) { m_parent = p; }

private:
    void detachChild(Node* child, size_t index, bool cleanup);
    // Puts a child into the drawing order after every child of its z or lower (it is the
    // newest arrival); takes it out again.
    void insertSorted(Node* child);
    void eraseSorted(Node* child);

    std::vector<Node*> m_children;        // retained, in order of addition
    std::vector<Node*> m_sortedChildren;  // the same children in drawing order
    Node* m_parent = nullptr;             // not retained

    int m_tag = kInvalidTag;
    int m_zOrder = 0;
    uint64_t m_orderOfArrival = 0;
    Vec2 m_position;
    Vec2 m_anchor{0.f, 0.f};
    Size m_contentSize;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    float m_rotation = 0.f;
    // The node-to-parent transform, rebuilt only after a change of place, size, scale or turn.
    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;
    uint8_t m_opacity = 255;
    uint8_t m_displayedOpacity = 255;
    bool m_cascadeOpacity = false;
    Color3B m_color;
    bool m_visible = true;
    std::optional<Rect> m_clipRect;
    bool m_running = false;
    bool m_paused = false;
    uint64_t m_serial;
};

}  // namespace engine
