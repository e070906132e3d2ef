// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Named sounds and music for the whole application, through static calls.
//
// Names map to clips in one process-wide track table, filled from resource paths (SetTracks,
// AddTracks) or from clips that a scene supplies (the AudioClips of an AudioManager behaviour). A
// name that is not in the table, or whose entry holds no clip, is loaded as a resource path on
// its own on first use and cached; one that still does not load logs
//   AudioManager: Could not find clip "NAME"
// at every request, and nothing plays.
//
// Sounds play on a source the caller supplies, or on a short-lived copy of the idle template
// object "TempAudioSource" (made in the active scene on first use, again after a scene change)
// that is destroyed once the clip's own length has passed, whatever the pitch. Music plays on
// the source of the object "MusicSource", kept across scene loads.
//
// Two mute switches persist in the preference store as integers: "IsMusicMuted" and
// "IsSoundMuted", muted only when the stored value is exactly 1; the setters do not flush.
// While sounds are muted every PlaySound returns before touching a source or creating an object
// (an unknown name still logs first); music plays on while muted, silently. The player's sound
// volume, "SoundVolume" (whole percent), scales every sound from the next one on; the starting
// volumes themselves are not persisted. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace toolkit {

class AudioManager : public engine::Behaviour {
public:
    using TrackPaths = std::map<std::string, std::string>;  // name -> resource path
    using AudioClipList = std::vector<std::shared_ptr<engine::AudioClip>>;

    static constexpr std::string_view IS_MUSIC_MUTED_KEY = "IsMusicMuted";
    static constexpr std::string_view IS_SOUND_MUTED_KEY = "IsSoundMuted";
    // The player's sound volume in whole percent, 0 to 100 (100 when absent).
    static constexpr std::string_view SOUND_VOLUME_KEY = "SoundVolume";

    // Registered under their own names when this behaviour awakes.
    AudioClipList AudioClips;

    static float MusicVolume;
    static float SoundVolume;

    void Awake() override;

    // Empties the table (dropping every clip registered before, by any means), then loads each
    // path in the map's order; a path that does not load leaves an empty entry.
    static void SetTracks(const TrackPaths& tracks);
    // Loads and adds only the names not yet in the table; present names keep their clip.
    static void AddTracks(const TrackPaths& tracks);
    // Adds each clip under its own name, skipping empty entries and names already present.
    static void AddTracks(const AudioClipList& clips);
    // A sound asked for by name plays one of variants (track names or resource paths), chosen
    // at random and never the one it played last; an empty list makes the name plain again.
    // Music ignores it. While sounds are muted no variant is chosen (nothing is drawn).
    static void SetVariants(const std::string& name, std::vector<std::string> variants);

    // Music on the default music source, or on source when one is given. With restart false, a
    // source that is playing the same clip (by name) goes on from where it is, taking the new
    // loop, mute, volume and pitch; otherwise the clip starts over.
    static void PlayMusic(const std::string& audioName, bool repeat = true, bool restart = false,
                          float volumeMultiplier = 1, float pitch = 1);
    static void PlayMusic(const std::string& audioName, engine::AudioSource* source, bool repeat = true,
                          bool restart = false, float volumeMultiplier = 1, float pitch = 1);

    // A positional sound at the main camera's position.
    static void PlaySound(const std::string& audioName, float pitch = 1, float volumeMultiplier = 1,
                          bool dontDestoryOnLoad = false);
    // A positional sound on a copy of the template at position, kept across scene loads when asked.
    static void PlaySound(const std::string& audioName, engine::Vector3 position, float pitch = 1,
                          float volumeMultiplier = 1, bool dontDestoryOnLoad = false);
    // The named clip, once from the start, at SoundVolume x volumeMultiplier.
    static void PlaySound(const std::string& audioName, engine::AudioSource& source, float pitch = 1,
                          float volumeMultiplier = 1);
    // The clip the source already holds, with the same settings.
    static void PlaySound(engine::AudioSource& source, float pitch = 1, float volumeMultiplier = 1);

    // Stops source, or the default music source (created when needed) when none is given.
    static void StopMusic(engine::AudioSource* source = nullptr);
    static void StopSound(engine::AudioSource& source);

    // Sets MusicVolume and gives it to the default music source as it is: a track's own volume
    // multiplier is not applied again.
    static void SetMusicVolume(float volume);
    // Applies from the next sound on; sounds already playing keep their volume.
    static void SetSoundVolume(float volume);

    static bool IsMusicMuted();
    // Also mutes or unmutes the default music source at once.
    static void SetIsMusicMuted(bool value);
    static bool IsSoundMuted();
    // Stored only: sounds already playing go on audibly.
    static void SetIsSoundMuted(bool value);
    // The stored sound volume, clamped to 0..100; every sound from the next on plays at this
    // share of SoundVolume. Stored only, as the mute switch is: the setter does not flush.
    static int SoundVolumePercent();
    static void SetSoundVolumePercent(int percent);
    static void ToggleMusicMute();
    static void ToggleSoundMute();

    // Tests: an empty table, the starting volumes and no stored objects.
    static void ResetForTests();

private:
    static std::shared_ptr<engine::AudioClip> GetOrLoadClip(const std::string& audioName);
    static bool HasVariants(const std::string& audioName);
    static std::string ChooseVariant(const std::string& audioName);
    static engine::AudioSource* MusicSource();
    static engine::SceneObject* TempAudioSourceTemplate();

    static std::map<std::string, std::shared_ptr<engine::AudioClip>>& AudioClipDictionary();
    static engine::Ref<engine::SceneObject> _MusicObject;
    static engine::Ref<engine::AudioSource> _MusicSource;
    static engine::Ref<engine::SceneObject> _TempAudioSourceTemplate;
};

}  // namespace toolkit
