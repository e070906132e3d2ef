/*
 * Forwards 2D ray queries to one replaceable, process-wide callback; while none is set, nothing is
 * hit.
 */
#include "engine/Raycast2D.h"

#include <utility>

namespace engine {
namespace {
Raycast2D::Caster& CurrentCaster() {
    static Raycast2D::Caster caster;
    return caster;
}
}  // namespace

SceneObject* Raycast2D::FirstHit(Vector2 origin, Vector2 direction, float distance) {
    const Caster& caster = CurrentCaster();
    return caster ? caster(origin, direction, distance) : nullptr;
}

// Passing an empty caster turns hits off again.
void Raycast2D::SetCaster(Caster caster) { CurrentCaster() = std::move(caster); }

}  // namespace engine
