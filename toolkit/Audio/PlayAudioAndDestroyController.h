// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For a short-lived sound object: before its first frame it plays its audio source's clip
// through the audio manager (silent while sounds are muted, at the sound volume x Volume) at a
// pitch drawn from [PitchMin, PitchMax], and destroys its object once the clip's length has
// passed, muted or not. The object must carry an audio source with a clip.
#include "engine/core/Behaviour.h"

namespace toolkit {

class PlayAudioAndDestroyController : public engine::Behaviour {
public:
    float PitchMin = 1;
    float PitchMax = 1;
    float Volume = 1;

    void Start() override;
};

}  // namespace toolkit
