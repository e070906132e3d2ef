// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Audio/AudioRandomizer.h"

#include "engine/base/Random.h"
#include "engine/core/SceneObject.h"
#include "toolkit/Collections/ListExtension.h"

namespace toolkit {

// Sets up the audio source on the same object and then starts it, so that the drawn clip and pitch
// are in place when Play runs.
void AudioRandomizer::Awake() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    if (!AudioClips.empty()) source->clip = ListExtension::RandomElement(AudioClips);
    if (IsPitchRandom) source->pitch = engine::Random::Range(PitchMinimum, PitchMaximum);
    source->Play();
}

}  // namespace toolkit
