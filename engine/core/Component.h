// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Components are owned by their scene object; Behaviour adds the lifecycle hooks.
#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class Transform;

class Component : public Object {
public:
    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    // Looks on the same scene object; nullptr when absent.
    template <class T>
    T* GetComponent() const;

protected:
    Component() = default;

private:
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
};

}  // namespace engine
