// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// On creation plays its object's audio source with a clip drawn from AudioClips (the source's
// own clip when the list is empty) and, when asked, a pitch drawn from [PitchMinimum,
// PitchMaximum], so that repeated sounds do not all sound alike. It plays on the source
// directly: the audio manager's sound mute and volume do not apply. The object must carry an
// audio source.
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"

namespace toolkit {

class AudioRandomizer : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> AudioClips;
    bool IsPitchRandom = true;
    float PitchMinimum = 0.9f;
    float PitchMaximum = 1.1f;

    void Awake() override;
};

}  // namespace toolkit
