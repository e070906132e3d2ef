// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Audio/AudioManager.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"
#include "engine/base/Random.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "toolkit/Collections/DictionaryExtensions.h"

namespace toolkit {
namespace {
// Turns a track name into a clip and plays it on an audio source. A sound request may first swap
// its name for a variant; then the clip table is asked, the resource loader fills a gap, and the
// source gets its mute, volume and pitch before it plays. Music skips the variants and uses one
// lasting source, while positional sounds use throwaway copies of a template. The clip and variant
// tables, the two base volumes and the references to the music and template objects are shared by
// all calls; the references are filled again when what they point to is gone.
constexpr float kStartingMusicVolume = 0.5f;
constexpr float kStartingSoundVolume = 0.6f;

void LogMissingClip(const std::string& audioName) {
    std::string line = "AudioManager: Could not find clip \"";
    line += audioName;
    line += '"';
    engine::Log::Info(line);
}

bool ReadSwitch(std::string_view key) {
    return engine::PreferenceStore::HasKey(key) && engine::PreferenceStore::GetInt(key) == 1;
}

// The settings every sound gets; only the clip differs between the ways of playing.
void PlayAsSound(engine::AudioSource& source, float pitch, float volumeMultiplier) {
    source.loop = false;
    // The callers have already returned if sounds are muted, so in practice this clears a mute
    // left on the source.
    source.mute = AudioManager::IsSoundMuted();
    // The player's percentage scales the product of the other two: 0.6 x 1 x 50 / 100 gives 0.3.
    source.volume = AudioManager::SoundVolume * volumeMultiplier * static_cast<float>(AudioManager::SoundVolumePercent()) / 100;
    source.pitch = pitch;
    source.Play();
}

// The engine has no object cloning: a copy of the template is a fresh object with an audio
// source that takes over the template source's settings.
engine::SceneObject* CopyOf(const engine::SceneObject& original, engine::Vector3 position) {
    engine::Scene* scene = engine::World::Current().ActiveScene();
    if (!scene) return nullptr;
    std::string name = original.name;
    name += "(Clone)";
    engine::SceneObject& copy = scene->CreateObject(std::move(name));
    copy.transform().localPosition = position;
    // The template's rotation is not taken over, nor is anything else but its name and audio
    // settings.
    copy.transform().localRotation = engine::Quaternion::identity();
    // Added even if the template has no source, because PlaySound uses the copy's source without a
    // null check.
    auto& source = copy.AddComponent<engine::AudioSource>();
    if (const auto* from = original.GetComponent<engine::AudioSource>()) {
        source.clip = from->clip;
        source.loop = from->loop;
        source.mute = from->mute;
        source.volume = from->volume;
        source.pitch = from->pitch;
        source.playOnAwake = from->playOnAwake;
    }
    return &copy;
}
}  // namespace

float AudioManager::MusicVolume = kStartingMusicVolume;
float AudioManager::SoundVolume = kStartingSoundVolume;
engine::Ref<engine::SceneObject> AudioManager::_MusicObject;
engine::Ref<engine::AudioSource> AudioManager::_MusicSource;
engine::Ref<engine::SceneObject> AudioManager::_TempAudioSourceTemplate;

std::map<std::string, std::shared_ptr<engine::AudioClip>>& AudioManager::AudioClipDictionary() {
    // Built on first use, so it is ready whichever static initialiser asks for it first.
    static std::map<std::string, std::shared_ptr<engine::AudioClip>> dictionary;
    return dictionary;
}

namespace {
// The alternatives for one name. last is the index of the latest choice, or -1 before the first,
// and must stay below the size of names.
struct Variants {
    std::vector<std::string> names;
    int last = -1;
};
std::map<std::string, Variants>& VariantTable() {
    static std::map<std::string, Variants> table;
    return table;
}
}  // namespace

void AudioManager::Awake() { AddTracks(AudioClips); }

void AudioManager::SetVariants(const std::string& name, std::vector<std::string> variants) {
    // An empty list is never stored, so ChooseVariant can count on at least one name. Setting a
    // list again also forgets the last choice.
    if (variants.empty()) VariantTable().erase(name);
    else VariantTable()[name] = Variants{std::move(variants), -1};
}

bool AudioManager::HasVariants(const std::string& audioName) { return VariantTable().contains(audioName); }

std::string AudioManager::ChooseVariant(const std::string& audioName) {
    const auto found = VariantTable().find(audioName);
    if (found == VariantTable().end()) return audioName;
    Variants& v = found->second;
    const int count = static_cast<int>(v.names.size());
    // The k-th of the others: uniform, and never the last one again.
    int pick = 0;
    // With no earlier choice every name is open; with a single name there is nothing to avoid, so
    // it repeats.
    if (v.last < 0 || count < 2) {
        pick = engine::Random::Range(0, count);
    } else {
        // Draws from one name fewer and steps over the last choice. With four names and last = 1,
        // the draws 0, 1 and 2 become 0, 2 and 3.
        pick = engine::Random::Range(0, count - 1);
        if (pick >= v.last) ++pick;
    }
    // Remembered at the moment of choosing, even if the clip then turns out not to load.
    v.last = pick;
    return v.names[static_cast<std::size_t>(pick)];
}

void AudioManager::SetTracks(const TrackPaths& tracks) {
    auto& dictionary = AudioClipDictionary();
    dictionary.clear();
    for (const auto& [name, path] : tracks)
        DictionaryExtensions::Set(dictionary, name, engine::Resources::LoadAudioClip(path, false));
}

void AudioManager::AddTracks(const TrackPaths& tracks) {
    auto& dictionary = AudioClipDictionary();
    // Presence goes by name alone: an entry left empty by a failed load counts as present and is
    // not loaded again here.
    for (const auto& [name, path] : tracks)
        if (!dictionary.contains(name)) dictionary[name] = engine::Resources::LoadAudioClip(path, false);
}

void AudioManager::AddTracks(const AudioClipList& clips) {
    auto& dictionary = AudioClipDictionary();
    // If two clips in the list share a name, the first one stays.
    for (const auto& clip : clips)
        if (clip && !dictionary.contains(clip->name())) dictionary[clip->name()] = clip;
}

std::shared_ptr<engine::AudioClip> AudioManager::GetOrLoadClip(const std::string& audioName) {
    auto& dictionary = AudioClipDictionary();
    // A missing name and an entry with an empty clip both come out as null here, so both go on to
    // the loader.
    if (auto clip = DictionaryExtensions::Get(dictionary, audioName)) return clip;
    // Any resource path plays as its own name; a failed load is tried again next time. The
    // caller reports a missing clip in its one line, so the loader stays quiet.
    auto clip = engine::Resources::LoadAudioClip(audioName, false);
    DictionaryExtensions::Set(dictionary, audioName, clip);
    return clip;
}

void AudioManager::PlayMusic(const std::string& audioName, bool repeat, bool restart, float volumeMultiplier,
                             float pitch) {
    PlayMusic(audioName, nullptr, repeat, restart, volumeMultiplier, pitch);
}

void AudioManager::PlayMusic(const std::string& audioName, engine::AudioSource* source, bool repeat, bool restart,
                             float volumeMultiplier, float pitch) {
    // Looked up before the source, so an unknown name neither creates the music object nor
    // disturbs what is playing.
    const auto clip = GetOrLoadClip(audioName);
    if (!clip) {
        LogMissingClip(audioName);
        return;
    }
    if (!source) source = MusicSource();
    if (!source) return;
    source->loop = repeat;
    // Music starts even while muted, so that unmuting makes it audible where it has got to.
    source->mute = IsMusicMuted();
    source->volume = MusicVolume * volumeMultiplier;
    source->pitch = pitch;
    // Tested after the settings are applied, so that they also reach a track that goes on. Clips
    // are compared by name, so a reloaded clip with the same name does not restart the music.
    if (!restart && source->isPlaying() && source->clip && source->clip->name() == clip->name()) return;
    source->clip = clip;
    source->Play();
}

void AudioManager::PlaySound(const std::string& audioName, float pitch, float volumeMultiplier,
                             bool dontDestoryOnLoad) {
    const engine::Camera* camera = engine::Camera::main();
    // Without a main camera the sound plays at the origin.
    const engine::Vector3 position = camera ? camera->transform().position() : engine::Vector3{};
    PlaySound(audioName, position, pitch, volumeMultiplier, dontDestoryOnLoad);
}

void AudioManager::PlaySound(const std::string& audioName, engine::Vector3 position, float pitch,
                             float volumeMultiplier, bool dontDestoryOnLoad) {
    // Must come before the choice: a muted request would otherwise use up a random draw and change
    // which variant is barred next.
    if (HasVariants(audioName) && IsSoundMuted()) return;
    const std::string chosen = ChooseVariant(audioName);
    const auto clip = GetOrLoadClip(chosen);
    if (!clip) {
        // Reports the chosen variant, not the name that was asked for.
        LogMissingClip(chosen);
        return;
    }
    // Plain names get this far while muted, so their clip is still looked up, cached or reported
    // missing; only the playing is dropped.
    if (IsSoundMuted()) return;
    const engine::SceneObject* original = TempAudioSourceTemplate();
    if (!original) return;
    engine::SceneObject* instance = CopyOf(*original, position);
    if (!instance) return;
    if (dontDestoryOnLoad) engine::World::Current().DontDestroyOnLoad(*instance);
    auto& source = *instance->GetComponent<engine::AudioSource>();
    source.clip = clip;
    PlayAsSound(source, pitch, volumeMultiplier);
    // The clip's own length, not stretched by the pitch.
    engine::Destroy(instance, clip->length());
}

void AudioManager::PlaySound(const std::string& audioName, engine::AudioSource& source, float pitch,
                             float volumeMultiplier) {
    // The same order of checks as for positional sounds, for the same reasons.
    if (HasVariants(audioName) && IsSoundMuted()) return;
    const std::string chosen = ChooseVariant(audioName);
    const auto clip = GetOrLoadClip(chosen);
    if (!clip) {
        LogMissingClip(chosen);
        return;
    }
    if (IsSoundMuted()) return;
    source.clip = clip;
    PlayAsSound(source, pitch, volumeMultiplier);
}

void AudioManager::PlaySound(engine::AudioSource& source, float pitch, float volumeMultiplier) {
    if (IsSoundMuted()) return;
    PlayAsSound(source, pitch, volumeMultiplier);
}

void AudioManager::StopMusic(engine::AudioSource* source) {
    if (!source) source = MusicSource();
    if (source) source->Stop();
}

void AudioManager::StopSound(engine::AudioSource& source) { source.Stop(); }

void AudioManager::SetMusicVolume(float volume) {
    MusicVolume = volume;
    if (auto* source = MusicSource()) source->volume = MusicVolume;
}

void AudioManager::SetSoundVolume(float volume) { SoundVolume = volume; }

bool AudioManager::IsMusicMuted() { return ReadSwitch(IS_MUSIC_MUTED_KEY); }

void AudioManager::SetIsMusicMuted(bool value) {
    engine::PreferenceStore::SetInt(IS_MUSIC_MUTED_KEY, value ? 1 : 0);
    // MusicSource creates the source if there is none, so the object may come into being here
    // before any music has played.
    if (auto* source = MusicSource()) source->mute = value;
}

bool AudioManager::IsSoundMuted() { return ReadSwitch(IS_SOUND_MUTED_KEY); }

void AudioManager::SetIsSoundMuted(bool value) { engine::PreferenceStore::SetInt(IS_SOUND_MUTED_KEY, value ? 1 : 0); }

int AudioManager::SoundVolumePercent() {
    // Clamped on reading as well as on writing, as the store may hold a value that did not come
    // through the setter: 150 reads as 100.
    return std::clamp(engine::PreferenceStore::GetInt(SOUND_VOLUME_KEY, 100), 0, 100);
}

void AudioManager::SetSoundVolumePercent(int percent) {
    engine::PreferenceStore::SetInt(SOUND_VOLUME_KEY, std::clamp(percent, 0, 100));
}

void AudioManager::ToggleMusicMute() { SetIsMusicMuted(!IsMusicMuted()); }

void AudioManager::ToggleSoundMute() { SetIsSoundMuted(!IsSoundMuted()); }

engine::AudioSource* AudioManager::MusicSource() {
    // The stored source is the quick way. If only the object is left, its source is looked up
    // again; if the object is gone too, both are made anew.
    if (auto* source = _MusicSource.Get()) return source;
    if (!_MusicObject) {
        // Made straight in the scene of kept objects: the music outlives every scene load.
        auto& object = engine::World::Current().PersistentScene().CreateObject("MusicSource");
        _MusicSource = &object.AddComponent<engine::AudioSource>();
        _MusicObject = &object;
    } else {
        // May find no source on the object; the result is then null, which the callers check for.
        _MusicSource = _MusicObject->GetComponent<engine::AudioSource>();
    }
    return _MusicSource.Get();
}

engine::SceneObject* AudioManager::TempAudioSourceTemplate() {
    // The template belongs to the scene that was active when it was made, so the reference comes
    // up empty once that scene's objects are gone.
    if (auto* original = _TempAudioSourceTemplate.Get()) return original;
    engine::Scene* scene = engine::World::Current().ActiveScene();
    // Null tells PlaySound to give up quietly, as there is no scene to hold the sound.
    if (!scene) return nullptr;
    auto& object = scene->CreateObject("TempAudioSource");
    object.AddComponent<engine::AudioSource>();
    _TempAudioSourceTemplate = &object;
    return &object;
}

// Forgets the music and template objects without destroying them, and leaves the mute switches and
// the volume percentage in the preference store as they are.
void AudioManager::ResetForTests() {
    AudioClipDictionary().clear();
    VariantTable().clear();
    MusicVolume = kStartingMusicVolume;
    SoundVolume = kStartingSoundVolume;
    _MusicObject.Reset();
    _MusicSource.Reset();
    _TempAudioSourceTemplate.Reset();
}

}  // namespace toolkit
