// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Audio/PlayAudioAndDestroyController.h"

#include "engine/audio/Audio.h"
#include "engine/base/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "toolkit/Audio/AudioManager.h"

namespace toolkit {

// Starts the clip through AudioManager and then schedules the object's destruction; without a
// source neither happens, and without a clip the object is not scheduled to go.
void PlayAudioAndDestroyController::Start() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    AudioManager::PlaySound(*source, engine::Random::Range(PitchMin, PitchMax), Volume);
    if (source->clip) engine::Destroy(&sceneObject(), source->clip->length());
}

}  // namespace toolkit
