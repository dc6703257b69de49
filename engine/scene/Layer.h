// Layer: a full-screen node that can take touches all at once (every touch of an event
// in one notification) and the device's back key. Handlers are live only while the
// layer runs in the scene.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

struct KeypadHandler;
enum class NavKey;
struct StandardTouchHandler;

class Layer : public Node {
public:
    static Layer* create();
    const char* typeName() const override { return "Layer"; }

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    virtual void onTouchesBegan(const std::vector<Touch*>& touches);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches);
    // The device's back key (Esc/Backspace on the desktop).
    virtual void onKeyBackClicked();
    // Esc or Backspace on the desktop keyboard: the back key, unless a layer wants the
    // keyboard's back apart from a phone's.
    virtual void onKeyEscapeClicked() { onKeyBackClicked(); }
    // The device's menu key (P or Space on the desktop); nothing unless a layer says.
    virtual void onKeyMenuClicked();
    // A direction or the press of the digital controls; true when the layer used it.
    virtual bool onKeyNav(NavKey key);
    // That control let go (every layer hears it); nothing unless a layer says.
    virtual void onKeyNavReleased(NavKey key);
    // The blade of the digital controls put down (true when the layer used it) or lifted
    // (every layer hears it); nothing unless a board with a blade says.
    virtual bool onKeyBlade(bool down);
    // The gamepad that played went away: a level being played pauses as its pause button
    // pauses it; nothing unless a board says.
    virtual void onPauseWanted();

    void onEnter() override;
    void onExit() override;

    Layer();

private:
    void registerHandlers();
    void unregisterHandlers();
    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    std::shared_ptr<StandardTouchHandler> m_touchHandler;
    std::shared_ptr<KeypadHandler> m_keypadHandler;
};

// A layer filled with one colour (opacity is the colour's alpha).
class LayerColor : public Layer {
public:
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    const char* typeName() const override { return "LayerColor"; }
    void draw(Renderer& renderer, const AffineTransform& world) override;
    explicit LayerColor(Color4B color);
};

}  // namespace engine
