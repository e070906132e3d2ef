// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A 2D box collider: an upright box of size (times the object's world scale) centred on the
// object's position plus offset. It belongs to the rigid body on its object or the nearest one
// above it; with none it is a static wall that others bump into and rays hit.
#include "engine/core/Component.h"
#include "engine/base/Math.h"

class b2Body;
class b2Fixture;

namespace engine {

class BoxCollider2D : public Component {
public:
    ~BoxCollider2D() override;

    Vector2 size{1, 1};
    Vector2 offset;
    // A trigger takes no part in contacts and is not hit by rays.
    bool isTrigger = false;

private:
    friend struct Physics2DAccess;
    b2Fixture* fixture_ = nullptr;
    b2Body* fixtureBody_ = nullptr;  // the body the fixture hangs on
    b2Body* ownBody_ = nullptr;      // the static body of a collider without a rigid body
    int space_ = -1;
    Vector2 syncedSize_, syncedOffset_;
    Vector3 syncedScale_, syncedPosition_;
    bool syncedTrigger_ = false;
};

}  // namespace engine
