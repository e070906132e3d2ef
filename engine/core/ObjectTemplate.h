// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An object template: a registered factory that builds a scene object tree. Instantiate
// creates it in the active scene at a position; every behaviour of the instance gets Awake
// before Instantiate returns.
#include <functional>
#include <string>

#include "engine/base/Math.h"

namespace engine {

class SceneObject;

class ObjectTemplate {
public:
    using Builder = std::function<void(SceneObject& root)>;
    ObjectTemplate(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}

    const std::string& name() const { return name_; }
    void Build(SceneObject& root) const { builder_(root); }

private:
    std::string name_;
    Builder builder_;
};

// Creates an instance in the active scene (nullptr, with an error line, when there is none).
SceneObject* Instantiate(const ObjectTemplate* objectTemplate, Vector3 position, Quaternion rotation = {});
// The same as a child of parent (a root when null), placed where the template places it in its
// parent (at the parent's origin unless the builder says otherwise), like a dialog under a
// canvas; the builder sees its parent.
SceneObject* Instantiate(const ObjectTemplate* objectTemplate, SceneObject* parent);

}  // namespace engine
