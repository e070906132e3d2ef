#include "engine/Physics.h"

#include <cmath>

namespace engine {
namespace {
Vector3 g_gravity{0, -9.81f, 0};
}

Vector3 Physics::gravity() { return g_gravity; }
void Physics::setGravity(Vector3 gravity) {
    // A non-finite pull would turn every spark into NaN.
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) gravity = {};
    g_gravity = gravity;
}
void Physics::Reset() { g_gravity = {0, -9.81f, 0}; }

}  // namespace engine
