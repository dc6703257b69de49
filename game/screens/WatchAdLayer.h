// WatchAdLayer: the revive offer over a lost classic level. Watching a rewarded video
// continues the level (five more moves, or the bombs wound back); closing it, or a video
// the host reports as not rewarded, ends the level as lost. After "watch" it asks the
// host every 0.5 s how the video went, for as long as it takes.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Ref;
}

class WatchAdLayer : public engine::Layer {
public:
    static WatchAdLayer* create();
    const char* typeName() const override { return "WatchAdLayer"; }
    bool init();

    void NextSceneCallBack(engine::Ref* sender);   // watch
    void ReturnToolCallBack(engine::Ref* sender);  // close
    // The back key is the close button.
    void onKeyBackClicked() override;
    void CheckTheRewardNum(float dt);
    // Ends of the slide-out: the level goes on, or it is lost.
    void ContinueRemoveItself(engine::Node* node);
    void RemoveItself(engine::Node* node);

    // The way out is chosen: a late answer of the host or a second press changes nothing.
    bool m_bLeaving = false;

    WatchAdLayer() = default;

private:
    void Leave(bool revived);
};
