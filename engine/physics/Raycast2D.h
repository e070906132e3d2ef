// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 2D ray cast that behaviours ask of the world's 2D physics: the scene object of the first
// collider that a ray from origin along direction meets within distance. A collider that holds
// the origin is not met, so an object casting from its own position does not find itself.
// The world's 2D physics answers unless a caster is installed (tests); with no world a ray
// meets nothing.
#include <functional>

#include "engine/base/Math.h"

namespace engine {

class SceneObject;

class Raycast2D {
public:
    using Caster = std::function<SceneObject*(Vector2 origin, Vector2 direction, float distance)>;

    // nullptr when nothing is met.
    static SceneObject* FirstHit(Vector2 origin, Vector2 direction, float distance);
    // An empty caster puts back the one that meets nothing.
    static void SetCaster(Caster caster);
};

}  // namespace engine
