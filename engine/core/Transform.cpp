// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace engine {

// Converts between local and world space by recursing through the parents, with nothing cached, so
// a change to an ancestor shows in the next call. Going out applies scale, rotation, then position
// at each level; going in undoes them in reverse, from the outermost ancestor down.
Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 scaled{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
    const Vector3 inParent = localRotation.Rotate(scaled) + localPosition;
    const Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* p = parent();
    const Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    // The conjugate undoes a rotation only for a unit quaternion.
    const Quaternion inverse{-localRotation.x, -localRotation.y, -localRotation.z, localRotation.w};
    const Vector3 unrotated = inverse.Rotate(inParent - localPosition);
    // An axis scaled to 0 has lost its coordinate; it gives 0 instead of infinity or NaN.
    auto safeDiv = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    return {safeDiv(unrotated.x, localScale.x), safeDiv(unrotated.y, localScale.y), safeDiv(unrotated.z, localScale.z)};
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::setPosition(Vector3 world) {
    const Transform* p = parent();
    // Under an unrotated parent at x = 10 with scale 2, a world x of 16 is stored as (16 - 10) / 2
    // = 3.
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

void Transform::setRotation(Quaternion world) {
    const Transform* p = parent();
    if (!p) {
        localRotation = world;
        return;
    }
    const Quaternion pr = p->rotation();
    localRotation = Quaternion{-pr.x, -pr.y, -pr.z, pr.w} * world;
}

// Multiplied per axis without regard to rotation, hence inexact under a parent with uneven scale
// and a rotated child.
Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    if (!p) return localScale;
    const Vector3 ps = p->lossyScale();
    return {ps.x * localScale.x, ps.y * localScale.y, ps.z * localScale.z};
}

}  // namespace engine
