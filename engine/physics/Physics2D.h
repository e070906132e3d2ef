// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The world's 2D physics, on Box2D: rigid bodies (Rigidbody2D.h) and box colliders
// (BoxCollider2D.h), stepped once in every fixed step, after the behaviours' FixedUpdate.
//
// Each world has its own simulation, so runs (and tests) stay independent. Bodies in the world
// and bodies under a canvas never meet: each canvas is a space of its own, measured in canvas
// units (a hundred to Box2D's metre, so that a popup a hundred units high moves like a one-metre
// box), while the world is measured one unit to the metre. Rays are cast in the world's space.
#include <limits>

#include "engine/base/Math.h"

namespace engine {

class BoxCollider2D;
class Rigidbody2D;
class World;

struct RaycastHit2D {
    BoxCollider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // the collider's body; nullptr for a static wall
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    float fraction = 0;  // of the distance asked for
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    // Units per second squared, in every space; (0, -9.81) in a new world.
    static Vector2 gravity();
    static void setGravity(Vector2 gravity);

    // The nearest collider (not a trigger) that a ray from origin along direction meets within
    // distance, in the world's space; no hit for a zero direction or a distance that is not
    // above 0. Bodies and colliders made or moved since the last step are where they are now.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                                float distance = std::numeric_limits<float>::infinity());

    // How many canvas units make one of Box2D's metres.
    static constexpr float kCanvasUnitsPerMeter = 100;

    // The World's side: one simulation step of dt seconds.
    static void Simulate(World& world, float dt);
};

}  // namespace engine
