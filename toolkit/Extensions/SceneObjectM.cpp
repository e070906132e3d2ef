// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Extensions/SceneObjectM.h"

#include "engine/core/World.h"
#include "toolkit/Extensions/TransformExtensions.h"

namespace toolkit {
namespace {
// The loaded scenes in order, then the one that keeps objects across loads.
template <class Fn>
engine::SceneObject* FirstInLoadedScenes(engine::World& world, Fn&& find) {
    for (const auto& scene : world.Scenes())
        if (engine::SceneObject* found = find(*scene)) return found;
    return world.HasPersistentScene() ? find(world.PersistentScene()) : nullptr;
}
}  // namespace

engine::SceneObject* SceneObjectM::FindByPath(std::string_view sceneObjectPath) {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return nullptr;
    return FirstInLoadedScenes(*world, [&](const engine::Scene& scene) { return scene.Find(sceneObjectPath); });
}

engine::SceneObject* SceneObjectM::FindAnywhere(std::string_view sceneObjectName) {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return nullptr;
    // The active objects are listed root by root, each root before its descendants. A root's
    // child search covers its whole subtree, so when it finds nothing no later object of that
    // subtree can either: checking the active roots alone gives the same answer.
    return FirstInLoadedScenes(*world, [&](const engine::Scene& scene) -> engine::SceneObject* {
        for (const auto& root : scene.roots()) {
            if (!root->activeSelf()) continue;
            if (root->name == sceneObjectName) return root.get();
            if (engine::Transform* found = TransformExtensions::FindFirstChildByName(root->transform(), sceneObjectName))
                return &found->sceneObject();
        }
        return nullptr;
    });
}

}  // namespace toolkit
