// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings shared by everything under an object: alpha is multiplied down nested groups; a
// group that is not interactable makes the controls below it ignore pointers (they still
// block them); a group that does not block raycasts lets pointers pass through what lies
// below it to whatever is behind.
#include "engine/core/Component.h"

namespace engine {

class SceneObject;

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // The product of the alphas of the groups from the object up to its canvas (itself included).
    static float AlphaOf(const SceneObject& object);
    // False when a group on the object or above it is not interactable.
    static bool InteractableAt(const SceneObject& object);
    // False when a group on the object or above it does not block raycasts.
    static bool BlocksRaycastsAt(const SceneObject& object);
};

}  // namespace engine
