// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 3D gravity vector that particles follow. Each World has its own,
// starting at (0, -9.81, 0).
#include "engine/base/Math.h"

namespace engine {

class Physics {
public:
    static Vector3 gravity();
    static void setGravity(Vector3 gravity);
    static void Reset();  // the current world's back to (0, -9.81, 0)
};

}  // namespace engine
