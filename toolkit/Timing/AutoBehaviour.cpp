// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Timing/AutoBehaviour.h"

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace toolkit {

// Settles on a scene object first and attaches the component second, so a given parent and a newly
// created object pass through the same lookup.
engine::Behaviour* AutoBehaviour::Instantiate(engine::Ref<engine::SceneObject> parent) {
    engine::SceneObject* host = parent.Get();
    if (!host) {
        engine::Scene* scene = engine::World::Current().ActiveScene();
        if (!scene) {
            engine::Log::Error("AutoBehaviour: no scene is loaded to host the routine");
            return nullptr;
        }
        // Each call without a live parent creates another object, so those hosts are not shared.
        host = &scene->CreateObject("AutoBehaviour");
    }
    if (auto* existing = host->GetComponent<AutoBehaviour>()) return existing;
    return &host->AddComponent<AutoBehaviour>();
}

}  // namespace toolkit
