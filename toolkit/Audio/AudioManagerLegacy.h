// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The older, smaller audio manager: a fixed table of the three explosion sounds, loaded by
// Initialize (which must run before the first PlaySound), one mute switch persisted as "IsMuted"
// (an integer, muted only when it is exactly 1; separate from AudioManager's switches), one
// sound volume, and playback on a source the caller supplies. No lazy loading, no per-call
// volume, no music; an unknown name or the mute makes PlaySound return without a word.
// Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"

namespace toolkit {

class AudioManagerLegacy : public engine::Behaviour {
public:
    static constexpr std::string_view IS_MUTED_KEY = "IsMuted";

    static bool IsMuted;
    static float SoundVolume;

    // Reads the stored mute switch and loads the table afresh.
    static void Initialize();
    static void PlaySound(const std::string& audioName, engine::AudioSource& source, float pitch = 1);
    static void StopSound(engine::AudioSource& source);
    static void SetSoundVolume(float volume);
    // Sets IsMuted and stores it (without flushing the store).
    static void Mute(bool mute);
    static void ToggleMute();

    // Tests: no table, not muted, volume 1.
    static void ResetForTests();

private:
    static std::optional<std::map<std::string, std::shared_ptr<engine::AudioClip>>> AudioClips;
};

}  // namespace toolkit
