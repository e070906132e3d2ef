// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/WorldState.h"

namespace engine {

Vector3 Physics::gravity() { return CurrentState().gravity; }
void Physics::setGravity(Vector3 gravity) {
    // A non-finite pull would turn every spark into NaN.
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) gravity = {};
    CurrentState().gravity = gravity;
}
void Physics::Reset() { CurrentState().gravity = kDefaultGravity; }

}  // namespace engine
