/*
 * Starts the sound first and then schedules the object's destruction by the clip's length; without
 * a source or a clip no destruction is scheduled and the object stays.
 */
#include "toolkit/Audio/PlayAudioAndDestroyController.h"

#include "engine/Audio.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "toolkit/Audio/AudioManager.h"

namespace toolkit {

void PlayAudioAndDestroyController::Start() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    AudioManager::PlaySound(*source, engine::Random::Range(PitchMin, PitchMax), Volume);
    if (source->clip) engine::Destroy(&sceneObject(), source->clip->length());
}

}  // namespace toolkit
