// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Transform helpers: world-position setters that chain, the transform as a layout rectangle, and
// searches among descendants, siblings and ancestors by name or component.
//
// Names compare exactly and case-sensitively; the ContainsName variants match when the object's
// name contains the text. Children are the direct children in child order, inactive ones included.
// Searches never return the receiver itself, except the sibling searches, whose first level is
// the receiver's parent's children.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "toolkit/TypeName.h"

namespace toolkit::TransformExtensions {

// World position with one component replaced (or moved by x / y); returns the transform.
engine::Transform& SetX(engine::Transform& transform, float x);
engine::Transform& SetY(engine::Transform& transform, float y);
engine::Transform& SetZ(engine::Transform& transform, float z);
engine::Transform& AddX(engine::Transform& transform, float x);
engine::Transform& AddY(engine::Transform& transform, float y);

// The object's layout rectangle; throws std::bad_cast when the object has none.
engine::RectTransform& RectTransform(const engine::Transform& transform);
// Its local rectangle; the same failure.
engine::Rect Rect(const engine::Transform& transform);

// Destroys (at the end of the frame) every direct child present now, in child order.
void DestroyAllChildren(engine::Transform& transform);

// Each level is scanned before any descent; then the descent goes child by child, depth first.
// A matching direct child always wins over a deeper match. nullptr when none.
engine::Transform* FindFirstChildByName(const engine::Transform& transform, std::string_view name);
engine::Transform* FindFirstChildThatContainsName(const engine::Transform& transform, std::string_view name);
// The matching children, then the matches under the first child, then under the second, ...
std::vector<engine::Transform*> FindChildrenByName(const engine::Transform& transform, std::string_view name);

// Climbs the ancestors; at each level checks the children of the parent (the current transform
// and its siblings). The topmost ancestor itself is never compared. nullptr when none.
engine::Transform* FindSiblingOrParent(const engine::Transform& transform, std::string_view name);
engine::Transform* FindSiblingOrParentThatContainsName(const engine::Transform& transform, std::string_view name);

// The same climb, taking the first component of kind T among each parent's children.
template <class T>
T* FindComponentInSiblingOrParent(const engine::Transform& transform) {
    for (const engine::Transform* current = &transform; const engine::Transform* parent = current->parent();
         current = parent) {
        for (const auto& child : parent->sceneObject().children())
            if (T* component = child->GetComponent<T>()) return component;
    }
    return nullptr;
}

// As above; when nothing is found logs "<Type> IS REQUIRED FOR <receiver's object name>".
template <class T>
T* FindRequiredComponentInSiblingOrParent(const engine::Transform& transform) {
    T* component = FindComponentInSiblingOrParent<T>(transform);
    if (!component)
        engine::Log::Error(std::string(TypeName<T>()) + " IS REQUIRED FOR " + transform.sceneObject().name);
    return component;
}

}  // namespace toolkit::TransformExtensions
