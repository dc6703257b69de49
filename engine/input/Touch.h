// A finger on the screen: an id and its location in design units (y up), with the
// location of its previous event and where it started.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public Ref {
public:
    Touch(int id, Vec2 location) : m_id(id), m_location(location), m_previous(location), m_start(location) {}
    int getID() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_location - m_previous; }
    void moveTo(Vec2 p) {
        m_previous = m_location;
        m_location = p;
    }

private:
    int m_id;
    Vec2 m_location, m_previous, m_start;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

}  // namespace engine
