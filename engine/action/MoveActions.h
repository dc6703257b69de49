// MoveTo and MoveBy: slide a node's position over a duration.
//
// MoveTo goes from wherever the node is when the action starts to a fixed point. MoveBy
// adds a displacement; it tracks the position it last set, so anything else that moves
// the node meanwhile (another MoveBy, a shake) is kept and the two displacements add up.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy(float duration, const Vec2& delta);

    const char* typeName() const override { return "MoveBy"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

private:
    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_previous;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo(float duration, const Vec2& position);

    const char* typeName() const override { return "MoveTo"; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

private:
    Vec2 m_end;
    Vec2 m_start;
};

}  // namespace engine
