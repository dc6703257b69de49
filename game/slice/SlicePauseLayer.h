// SlicePauseLayer: the pause over a slice board. "Paused", a Resume button and a Home
// button; Home first asks, saying what leaving costs (the level counts as lost: a chance
// goes, or the run ends and starts again at level 1), and only Leave goes home. It swallows
// every touch while it shows, so nothing under it is cut. The board stays frozen under it
// and owns the keys: P, Space and Esc close it again (PlayingGameScene).
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

class SlicePauseLayer : public engine::Layer {
public:
    // Where the buttons are, in design units.
    static constexpr engine::Rect kResume{110.f, 430.f, 260.f, 70.f};
    static constexpr engine::Rect kHome{110.f, 330.f, 260.f, 70.f};
    // The question's two answers.
    static constexpr engine::Rect kLeave{80.f, 300.f, 150.f, 70.f};
    static constexpr engine::Rect kStay{250.f, 300.f, 150.f, 70.f};

    // cost: what leaving does to the run, one short line ("1 chance left").
    static SlicePauseLayer* create(std::string cost, std::function<void()> resume,
                                   std::function<void()> leave);
    const char* typeName() const override { return "SlicePauseLayer"; }

    void onEnter() override;
    // The question is showing (Home was pressed).
    bool isAsking() const { return m_bAsking; }
    // The buttons, as a touch on them does.
    void PressResume();
    void PressHome();
    void PressLeave();
    void PressStay();

    SlicePauseLayer(std::string cost, std::function<void()> resume, std::function<void()> leave)
        : m_strCost(std::move(cost)), m_resume(std::move(resume)), m_leave(std::move(leave)) {}

private:
    void ShowPanel(bool asking);
    void Press(const engine::Vec2& at);

    std::string m_strCost;
    std::function<void()> m_resume;
    std::function<void()> m_leave;
    engine::Node* m_pPanel = nullptr;
    bool m_bAsking = false;
    bool m_bDone = false;
    engine::Vec2 m_ptDown{-1.f, -1.f};
};
