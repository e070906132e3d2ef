#pragma once
// The 3D gravity vector that particles (and later rigid bodies) follow.
#include "engine/Math.h"

namespace engine {

class Physics {
public:
    static Vector3 gravity();
    static void setGravity(Vector3 gravity);
    static void Reset();  // back to (0, -9.81, 0)
};

}  // namespace engine
