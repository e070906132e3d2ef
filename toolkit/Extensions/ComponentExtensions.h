// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Component lookups from a component: by scene path, on a named descendant, and "required"
// variants that log an error line when nothing is found. T is a component kind; the empty
// result is nullptr.
//
// Error lines: "<Type> IS REQUIRED FOR <object name>" and "<path> NOT FOUND IN SCENE", where
// <Type> is T's name without namespaces.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "toolkit/Extensions/SceneObjectM.h"
#include "toolkit/Extensions/TransformExtensions.h"
#include "toolkit/TypeName.h"

namespace toolkit::ComponentExtensions {

namespace detail {
template <class T>
void LogRequired(std::string_view owner) {
    engine::Log::Error(std::string(TypeName<T>()) + " IS REQUIRED FOR " + std::string(owner));
}
}  // namespace detail

// The component on the object at the path; the receiver is not consulted.
template <class T>
T* GetComponent(const engine::Component& /*component*/, std::string_view sceneObjectName) {
    return SceneObjectM::GetComponentOnObject<T>(sceneObjectName);
}

// The component on the receiver's first descendant of that name (TransformExtensions::FindFirstChildByName).
template <class T>
T* GetComponentInChild(const engine::Component& component, std::string_view childName) {
    engine::Transform* child = TransformExtensions::FindFirstChildByName(component.transform(), childName);
    return child ? child->sceneObject().GetComponent<T>() : nullptr;
}

// On the receiver's own object.
template <class T>
T* GetRequiredComponent(const engine::Component& component) {
    T* found = component.sceneObject().GetComponent<T>();
    if (!found) detail::LogRequired<T>(component.sceneObject().name);
    return found;
}

// On the object at the path; a missing object logs only the NOT FOUND line.
template <class T>
T* GetRequiredComponent(const engine::Component& /*component*/, std::string_view sceneObjectName) {
    engine::SceneObject* object = SceneObjectM::FindByPath(sceneObjectName);
    if (!object) {
        engine::Log::Error(std::string(sceneObjectName) + " NOT FOUND IN SCENE");
        return nullptr;
    }
    T* found = object->GetComponent<T>();
    if (!found) detail::LogRequired<T>(sceneObjectName);
    return found;
}

// As GetComponentInChild; the error line names the receiver's object, not the child.
template <class T>
T* GetRequiredComponentInChild(const engine::Component& component, std::string_view childName) {
    T* found = GetComponentInChild<T>(component, childName);
    if (!found) detail::LogRequired<T>(component.sceneObject().name);
    return found;
}

}  // namespace toolkit::ComponentExtensions
