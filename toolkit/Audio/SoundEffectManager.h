// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays a clip on a child object of a given parent, one child per clip name, made with its
// audio source on first use and reused afterwards: a clip played again restarts on its own
// source, different clips play side by side. It plays on the source directly, so the audio
// manager's sound mute and sound volume do not apply. Main thread only.
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace toolkit {

class SoundEffectManager : public engine::Behaviour {
public:
    // The clip once from the start at volume volumeMultiplier; returns the source it plays on
    // (nullptr, playing nothing, without a clip).
    static engine::AudioSource* PlaySound(engine::Transform& parent,
                                          const std::shared_ptr<engine::AudioClip>& audioClip, float pitch = 1,
                                          float volumeMultiplier = 1);
    // The audio source of parent's direct child named audioClipName. A missing child is made at
    // the parent's world position with no rotation of its own in the world; a child without a
    // source gets one.
    static engine::AudioSource& GetOrCreateAudioSource(engine::Transform& parent, const std::string& audioClipName);
};

}  // namespace toolkit
