// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Audio/AudioManagerLegacy.h"

#include "engine/store/PreferenceStore.h"
#include "engine/assets/Resources.h"

namespace toolkit {

// Plays named sounds from a static table on whatever source the caller passes in. Initialize fills
// the table and reads the stored mute switch; PlaySound looks a name up and writes clip, volume
// and pitch to the source before starting it. Mute and volume are read only at that moment, so
// Mute and SetSoundVolume leave a sound that is already playing as it is.
bool AudioManagerLegacy::IsMuted = false;
float AudioManagerLegacy::SoundVolume = 1;
std::optional<std::map<std::string, std::shared_ptr<engine::AudioClip>>> AudioManagerLegacy::AudioClips;

void AudioManagerLegacy::Initialize() {
    IsMuted = engine::PreferenceStore::HasKey(IS_MUTED_KEY) && engine::PreferenceStore::GetInt(IS_MUTED_KEY) == 1;
    AudioClips.emplace();
    // A missing explosion is silent here, as an unknown name is: nothing to report.
    (*AudioClips)["Explode"] = engine::Resources::LoadAudioClip("Audio/Firework Explode 1short2", false);
    (*AudioClips)["Explode2"] = engine::Resources::LoadAudioClip("Audio/Firework Explode Immediate", false);
    (*AudioClips)["Explode3"] = engine::Resources::LoadAudioClip("Audio/Firework Explode Immediate2", false);
}

void AudioManagerLegacy::PlaySound(const std::string& audioName, engine::AudioSource& source, float pitch) {
    // Before Initialize or after ResetForTests there is no table, and the lookup below would
    // dereference an empty optional.
    if (!AudioClips) return;
    const auto it = AudioClips->find(audioName);
    if (it == AudioClips->end() || IsMuted) return;
    source.clip = it->second;
    source.loop = false;
    // False at this point, since a muted call has returned above; it clears a mute left on a
    // reused source.
    source.mute = IsMuted;
    source.volume = SoundVolume;
    source.pitch = pitch;
    source.Play();
}

void AudioManagerLegacy::StopSound(engine::AudioSource& source) { source.Stop(); }

void AudioManagerLegacy::SetSoundVolume(float volume) { SoundVolume = volume; }

void AudioManagerLegacy::Mute(bool mute) {
    IsMuted = mute;
    engine::PreferenceStore::SetInt(IS_MUTED_KEY, mute ? 1 : 0);
}

void AudioManagerLegacy::ToggleMute() { Mute(!IsMuted); }

void AudioManagerLegacy::ResetForTests() {
    AudioClips.reset();
    IsMuted = false;
    SoundVolume = 1;
}

}  // namespace toolkit
