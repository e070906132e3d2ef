// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

// Owns the root objects of a scene, in the order they were added, and looks objects up by path or
// by name. New and adopted roots both enter through AdoptRoot, and DetachRoot hands ownership back
// to the caller. Both lookups try the roots in order and return the first match, or nullptr.
Scene::~Scene() {
    // Last created first, so that later objects (which may refer to earlier ones) go first.
    while (!roots_.empty()) roots_.pop_back();
}

SceneObject& Scene::CreateObject(std::string objectName) {
    auto object = std::make_unique<SceneObject>(std::move(objectName));
    // Stays valid after the move, which passes on the pointer and leaves the object in place.
    SceneObject& ref = *object;
    AdoptRoot(std::move(object));
    return ref;
}

void Scene::AdoptRoot(std::unique_ptr<SceneObject> object) {
    object->parent_ = nullptr;
    object->SetSceneRecursive(this);
    roots_.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::DetachRoot(SceneObject* object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == object; });
    if (it == roots_.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the object.
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

SceneObject* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // "/Canvas/Menu" gives first "Canvas" and rest "Menu"; a path without a further slash leaves
    // rest empty.
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& root : roots_)
        if (root->name == first && !root->IsDestroyRequested()) {
            // A miss does not end the search, since another root may have the same name.
            if (SceneObject* found = root->Find(rest)) return found;
        }
    return nullptr;
}

namespace {
SceneObject* FindByNameIn(const SceneObject& object, std::string_view name) {
    // An inactive object or one due for destruction hides its whole subtree.
    if (!object.activeSelf() || object.IsDestroyRequested()) return nullptr;
    if (object.name == name) return const_cast<SceneObject*>(&object);
    for (const auto& child : object.children())
        if (SceneObject* found = FindByNameIn(*child, name)) return found;
    return nullptr;
}
}  // namespace

SceneObject* Scene::FindByName(std::string_view objectName) const {
    for (const auto& root : roots_)
        if (SceneObject* found = FindByNameIn(*root, objectName)) return found;
    return nullptr;
}

}  // namespace engine
