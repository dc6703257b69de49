// Scene: the root of what is on screen. Exactly one runs at a time (see Director).
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    const char* typeName() const override { return "Scene"; }
    Scene();
};

}  // namespace engine
