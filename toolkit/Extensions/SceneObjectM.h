// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scene objects by path or by name across the loaded scenes of the current world.
#include <string_view>

#include "engine/core/SceneObject.h"

namespace toolkit {

struct SceneObjectM {
    // The object at a slash-separated path ("Canvas/PlayPanel") in the first loaded scene that
    // has it; nullptr when none (or when there is no world).
    static engine::SceneObject* FindByPath(std::string_view sceneObjectPath);

    // The component of kind T on the object at the path; nullptr when the object or component is absent.
    template <class T>
    static T* GetComponentOnObject(std::string_view sceneObjectName) {
        engine::SceneObject* object = FindByPath(sceneObjectName);
        return object ? object->GetComponent<T>() : nullptr;
    }

    // The first object named exactly so: each active object in scene order, then its descendants
    // (inactive ones too) as TransformExtensions::FindFirstChildByName orders them. nullptr when none.
    static engine::SceneObject* FindAnywhere(std::string_view sceneObjectName);
};

}  // namespace toolkit
