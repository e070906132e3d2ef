// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/physics/Raycast2D.h"

#include <utility>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {
Raycast2D::Caster& CurrentCaster() {
    static Raycast2D::Caster caster;
    return caster;
}
}  // namespace

SceneObject* Raycast2D::FirstHit(Vector2 origin, Vector2 direction, float distance) {
    const Caster& caster = CurrentCaster();
    if (caster) return caster(origin, direction, distance);
    if (!World::CurrentOrNull()) return nullptr;
    // Box2D does not report a box that holds the ray's start, as the rule asks.
    const RaycastHit2D hit = Physics2D::Raycast(origin, direction, distance);
    return hit ? &hit.collider->sceneObject() : nullptr;
}

void Raycast2D::SetCaster(Caster caster) { CurrentCaster() = std::move(caster); }

}  // namespace engine
