// PausePlayLayer: the pause popup over the classic board. It offers resume, replay and the
// way back to the level select, switches music and sound effects, and shows the host's
// interstitial and native ads while it is open (the banner comes back when it goes). The
// board stays paused underneath until the popup's close button resumes it.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Ref;
}

class PausePlayLayer : public engine::Layer {
public:
    static PausePlayLayer* create();
    const char* typeName() const override { return "PausePlayLayer"; }
    bool init();
    void onExit() override;
    // The back key and the menu key close the popup, as its close button does: the key
    // that opened the pause also ends it.
    void onKeyBackClicked() override;
    void onKeyMenuClicked() override;

    // 0.8 s after set-up: the second interstitial and the native ad, when the host has one.
    void ShowInterstitalAds(float dt);
    void NextSceneCallBack(engine::Ref* sender);  // close: resume the board
    void ReplayToolCallBack(engine::Ref* sender);
    void ReturnToolCallBack(engine::Ref* sender);
    void SoundCallback(engine::Ref* sender);  // the music switch
    void MusicCallback(engine::Ref* sender);  // the sound-effect switch
    // End of the slide-out: the board resumes, the popup goes.
    void RemoveItself(engine::Node* node);

    bool m_bLeaving = false;  // one exit chosen; the others no longer act

    PausePlayLayer() = default;

private:
    void PutAdsBack();
};
