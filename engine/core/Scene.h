// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A loaded scene: a named set of root objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // Creates an active root object.
    SceneObject& CreateObject(std::string objectName);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // Path from the scene root: the first name is a root object ("Canvas/PlayPanel").
    SceneObject* Find(std::string_view path) const;
    // Finds the first active object with this name anywhere in the scene.
    SceneObject* FindByName(std::string_view objectName) const;

private:
    friend class SceneObject;
    friend class World;
    void AdoptRoot(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> DetachRoot(SceneObject* object);

    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
