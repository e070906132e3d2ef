// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Audio/SoundEffectManager.h"

#include "engine/core/SceneObject.h"

namespace toolkit {

// Finds or makes a child object named after the clip, sets up its audio source and starts it. The
// lookup goes by name alone, so two clips of the same name share one child and the later replaces
// the earlier. Loop, volume and pitch are written on each call, so a reused source carries none of
// them over.
engine::AudioSource* SoundEffectManager::PlaySound(engine::Transform& parent,
                                                   const std::shared_ptr<engine::AudioClip>& audioClip, float pitch,
                                                   float volumeMultiplier) {
    if (!audioClip) return nullptr;
    engine::AudioSource& source = GetOrCreateAudioSource(parent, audioClip->name());
    source.clip = audioClip;
    source.loop = false;
    source.volume = volumeMultiplier;
    source.pitch = pitch;
    source.Play();
    return &source;
}

engine::AudioSource& SoundEffectManager::GetOrCreateAudioSource(engine::Transform& parent,
                                                               const std::string& audioClipName) {
    engine::SceneObject& owner = parent.sceneObject();
    engine::SceneObject* child = nullptr;
    // Only direct children are searched and the first match wins, whether or not it was made here.
    for (const auto& candidate : owner.children())
        if (candidate->name == audioClipName) {
            child = candidate.get();
            break;
        }
    if (!child) {
        child = &owner.CreateChild(audioClipName);
        child->transform().setPosition(parent.position());
        child->transform().setRotation(engine::Quaternion::identity());
    }
    if (auto* source = child->GetComponent<engine::AudioSource>()) return *source;
    return child->AddComponent<engine::AudioSource>();
}

}  // namespace toolkit
