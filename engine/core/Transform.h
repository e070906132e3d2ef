// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
#include "engine/base/Math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1, 1, 1};

    SceneObject& sceneObject() const { return *owner_; }
    Transform* parent() const;

    // World-space values, following the parent chain.
    Vector3 position() const;
    void setPosition(Vector3 world);
    Quaternion rotation() const;
    void setRotation(Quaternion world);
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 forward() const { return rotation().Rotate({0, 0, 1}); }
    Vector3 right() const { return rotation().Rotate({1, 0, 0}); }
    Vector3 up() const { return rotation().Rotate({0, 1, 0}); }

private:
    SceneObject* owner_;
};

}  // namespace engine
