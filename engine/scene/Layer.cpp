/*
 * Gives a node touch and key callbacks while it is running, and adds a variant that fills its area
 * with one colour. The enable flags may be set at any time: before the layer enters they are only
 * stored, and onEnter() acts on them, while on a running layer a change registers the handlers
 * afresh. The callbacks here do nothing or return false, so a subclass overrides just those it
 * needs.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"

namespace engine {

Layer::Layer() {
    setContentSize(Director::getInstance()->getVisibleSize());
    setAnchorPoint({0.f, 0.f});
}

Layer* Layer::create() {
    return makeAutoreleased<Layer>();
}

void Layer::setTouchEnabled(bool on) {
    if (on == m_touchEnabled) return;
    m_touchEnabled = on;
    // Unregistering drops the touch and keypad handlers together, so both are rebuilt from the
    // flags. Without that step the other, unchanged handler would be added a second time.
    if (isRunning()) {
        unregisterHandlers();
        registerHandlers();
    }
}

void Layer::setKeypadEnabled(bool on) {
    if (on == m_keypadEnabled) return;
    m_keypadEnabled = on;
    if (isRunning()) {
        unregisterHandlers();
        registerHandlers();
    }
}

// The lambdas capture a bare `this`, so the handlers must be removed before the layer goes away;
// onExit() does that. The owner field is set to the same pointer that unregisterHandlers() passes
// to removeAllFor().
void Layer::registerHandlers() {
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    if (m_touchEnabled) {
        m_touchHandler = std::make_shared<StandardTouchHandler>();
        m_touchHandler->owner = this;
        m_touchHandler->began = [this](const std::vector<Touch*>& t) { onTouchesBegan(t); };
        m_touchHandler->moved = [this](const std::vector<Touch*>& t) { onTouchesMoved(t); };
        m_touchHandler->ended = [this](const std::vector<Touch*>& t) { onTouchesEnded(t); };
        m_touchHandler->cancelled = [this](const std::vector<Touch*>& t) { onTouchesCancelled(t); };
        d->addStandard(m_touchHandler);
    }
    if (m_keypadEnabled) {
        m_keypadHandler = std::make_shared<KeypadHandler>();
        m_keypadHandler->owner = this;
        m_keypadHandler->back = [this] { onKeyBackClicked(); };
        m_keypadHandler->menu = [this] { onKeyMenuClicked(); };
        m_keypadHandler->escape = [this] { onKeyEscapeClicked(); };
        m_keypadHandler->nav = [this](NavKey key) { return onKeyNav(key); };
        m_keypadHandler->navRelease = [this](NavKey key) { onKeyNavReleased(key); };
        m_keypadHandler->blade = [this](bool down) { return onKeyBlade(down); };
        m_keypadHandler->pause = [this] { onPauseWanted(); };
        d->addKeypad(m_keypadHandler);
    }
}

void Layer::unregisterHandlers() {
    Director::getInstance()->getTouchDispatcher()->removeAllFor(this);
    m_touchHandler.reset();
    m_keypadHandler.reset();
}

void Layer::onEnter() {
    Node::onEnter();
    registerHandlers();
}

void Layer::onExit() {
    // Mirrors onEnter() in reverse: input stops before the node itself leaves.
    unregisterHandlers();
    Node::onExit();
}

void Layer::onTouchesBegan(const std::vector<Touch*>& /*touches*/) {}
void Layer::onTouchesMoved(const std::vector<Touch*>& /*touches*/) {}
void Layer::onTouchesEnded(const std::vector<Touch*>& /*touches*/) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>& /*touches*/) {}
void Layer::onKeyBackClicked() {}
void Layer::onKeyMenuClicked() {}
bool Layer::onKeyNav(NavKey /*key*/) {
    return false;
}
void Layer::onKeyNavReleased(NavKey /*key*/) {}
bool Layer::onKeyBlade(bool /*down*/) {
    return false;
}
void Layer::onPauseWanted() {}

// The colour is split into the node's tint and its opacity, so later setColor() or setOpacity()
// calls change the fill.
LayerColor::LayerColor(Color4B color) {
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
}

LayerColor* LayerColor::create(Color4B color) {
    return makeAutoreleased<LayerColor>(color);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    LayerColor* l = create(color);
    // Replaces the visible size that the Layer constructor had set.
    l->setContentSize({width, height});
    return l;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    const Size& s = getContentSize();
    Color4B c{getColor().r, getColor().g, getColor().b, getDisplayedOpacity()};
    // All four corners are transformed, so a rotated or skewed layer is filled correctly. The two
    // triangles p0-p1-p2 and p0-p2-p3 share a diagonal.
    Vec2 p0 = world.apply({0, 0}), p1 = world.apply({s.width, 0}), p2 = world.apply({s.width, s.height}),
         p3 = world.apply({0, s.height});
    Vertex v[6] = {{p0, c, {}}, {p1, c, {}}, {p2, c, {}}, {p0, c, {}}, {p2, c, {}}, {p3, c, {}}};
    renderer.drawTriangles(v, 6, nullptr, BlendMode::Alpha);
}

}  // namespace engine
