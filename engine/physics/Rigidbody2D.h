// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A 2D rigid body, simulated by the world's 2D physics (Physics2D.h) in every fixed step. Its
// object's world position in x and y (and its rotation about z, unless frozen) follows the
// body; a position written to the transform between steps moves the body there (a teleport).
// Its shape comes from the box colliders on its object and on children without a body of their own.
#include "engine/core/Component.h"
#include "engine/base/Math.h"

class b2Body;

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    // Times Physics2D::gravity(); 0 for a body that floats.
    float gravityScale = 1;
    // Keeps the object upright: contacts do not turn it.
    bool freezeRotation = false;
    // Slows the body down by this fraction per second (roughly).
    float linearDrag = 0;
    // Off: the body is left out of the simulation, as if it were not there.
    bool simulated = true;

    // In world units per second (of the object's space: canvas units under a canvas).
    Vector2 velocity() const { return velocity_; }
    void setVelocity(Vector2 value);

private:
    friend struct Physics2DAccess;
    Vector2 velocity_;
    b2Body* body_ = nullptr;
    int space_ = -1;
    Vector3 syncedPosition_;
    Quaternion syncedRotation_;
};

}  // namespace engine
