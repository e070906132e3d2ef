// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Audio/AudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/core/Object.h"
#include "engine/store/PreferenceStore.h"
#include "engine/base/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "tests/toolkit/Audio/AudioTestSupport.h"

namespace {
using engine::AudioSource;
using engine::PreferenceStore;
using toolkit::AudioManager;

// Drives AudioManager's static calls against a small world, a preference store and WAV files, and
// checks what lands on audio sources, in scene roots, in the log and in the store. The base
// fixture resets the manager and the store around each test, so volumes start at 0.6 for sounds
// and 0.5 for music, and a test that needs named tracks registers them first. Sounds play on a
// source the test hands in or on a temporary copy in the scene, while music without a given source
// plays on one object in the persistent scene. PlayFor moves playback on without a world step, and
// world steps age the temporary copies.
class AudioManagerTest : public audio_test::AudioTest {
protected:
    // Asks whether the persistent scene exists before touching it, so a test can also use this to
    // show that no music object was made.
    engine::SceneObject* MusicObject() {
        if (!world.world.HasPersistentScene()) return nullptr;
        return world.world.PersistentScene().Find("MusicSource");
    }
    // Has no such check, so call it only once something has been put in the persistent scene.
    engine::Scene& Persistent() { return world.world.PersistentScene(); }
};

// --- The mute switches ---------------------------------------------------------------------

struct MuteSwitch {
    // Must be the very key the three functions use, since the tests also write and read it
    // directly in the store.
    const char* key;
    bool (*get)();
    void (*set)(bool);
    void (*toggle)();
};
// Both switches go through the same checks, and the key printed with a failure tells which one
// broke.
const MuteSwitch kMuteSwitches[] = {
    {"IsMusicMuted", &AudioManager::IsMusicMuted, &AudioManager::SetIsMusicMuted, &AudioManager::ToggleMusicMute},
    {"IsSoundMuted", &AudioManager::IsSoundMuted, &AudioManager::SetIsSoundMuted, &AudioManager::ToggleSoundMute},
};

TEST_F(AudioManagerTest, AMuteSwitchIsOnOnlyWhenItsKeyHoldsExactlyOne) {
    // Only a stored 1 mutes. The rows with 2 and -1 would fail if the getter merely tested for a
    // value other than zero.
    const struct {
        std::optional<std::int32_t> stored;
        bool muted;
    } cases[] = {{std::nullopt, false}, {1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& s : kMuteSwitches)
        for (const auto& c : cases) {
            // Clears what the previous row stored, otherwise the absent case would read an old
            // value.
            PreferenceStore::DeleteAll();
            // Goes round the setter on purpose: the getter has to read the store at each call, and
            // a value cached inside the manager would fail here.
            if (c.stored) PreferenceStore::SetInt(s.key, *c.stored);
            EXPECT_EQ(s.get(), c.muted) << s.key << " = " << (c.stored ? std::to_string(*c.stored) : "absent");
        }
}

TEST_F(AudioManagerTest, SettingAndTogglingWritesOneOrZeroWithoutFlushingAndLastsIntoTheNextRun) {
    for (const auto& s : kMuteSwitches) {
        // Saving first leaves no pending changes, so the flag checked after set(true) can only
        // come from the setter.
        PreferenceStore::Save();
        s.set(true);
        // The fallback 99 is a value no setter writes, so a missing key fails here and at the 0
        // check below instead of passing for 0.
        EXPECT_EQ(PreferenceStore::GetInt(s.key, 99), 1) << s.key;
        EXPECT_TRUE(PreferenceStore::HasUnsavedChanges()) << s.key << ": the setter must not flush";
        s.set(false);
        EXPECT_EQ(PreferenceStore::GetInt(s.key, 99), 0) << s.key;
        // Goes from 0 to 1, which also leaves both switches on for the reopening below.
        s.toggle();
        EXPECT_EQ(PreferenceStore::GetInt(s.key, 99), 1) << s.key;
        EXPECT_TRUE(s.get()) << s.key;
    }
    // Both are muted now; the next run reads the same from the file.
    ASSERT_TRUE(PreferenceStore::Close());
    // No Save follows the last toggle of the second switch, so its 1 can reach the file only
    // through Close.
    ASSERT_TRUE(PreferenceStore::Open(prefs.String()));
    for (const auto& s : kMuteSwitches) {
        EXPECT_TRUE(s.get()) << s.key;
        s.toggle();
        EXPECT_FALSE(s.get()) << s.key;
    }
    // The two switches are separate keys.
    AudioManager::SetIsMusicMuted(true);
    // The loop above left both switches off, so a key shared by the two would show up here as
    // muted sounds.
    EXPECT_FALSE(AudioManager::IsSoundMuted());
}

TEST_F(AudioManagerTest, SoundsPlayWithoutAStoredSwitchAndWithTwoButNotWithOne) {
    AudioManager::SetTracks(audio_test::kGameTracks);
    // PlaySound follows the same rule as the getter: only a stored 1 silences it, and 2 or 0 lets
    // the sound through.
    const struct {
        std::optional<std::int32_t> stored;
        bool plays;
    } cases[] = {{std::nullopt, true}, {2, true}, {0, true}, {1, false}};
    for (const auto& c : cases) {
        PreferenceStore::DeleteAll();
        if (c.stored) PreferenceStore::SetInt("IsSoundMuted", *c.stored);
        // A new source for each row, so that isPlaying cannot be left over from the row before.
        AudioSource& source = NewSource();
        AudioManager::PlaySound("Explode", source);
        EXPECT_EQ(source.isPlaying(), c.plays) << (c.stored ? std::to_string(*c.stored) : "absent");
    }
}

TEST_F(AudioManagerTest, WhileSoundsAreMutedNoPlaySoundTouchesASourceOrCreatesAnObjectButUnknownNamesStillLog) {
    AudioManager::SetTracks(audio_test::kGameTracks);
    AudioManager::SetIsSoundMuted(true);
    AudioSource& source = NewSource();
    const auto ownClip = MakeClip("Own");
    // Clip, loop, volume and pitch all differ from what PlaySound would write (no loop, volume
    // 0.6, pitch 1.1), so even one stray assignment is noticed at the end.
    source.clip = ownClip;
    source.loop = true;
    source.volume = 0.25f;
    source.pitch = 1.75f;
    // Counted after the speaker was made, so only a template or a copy created by the calls below
    // could raise it.
    const std::size_t roots = world.scene.roots().size();

    // The four calls cover a named clip on a source, the clip a source already holds, a kept sound
    // at a position and a sound without a position.
    AudioManager::PlaySound("Explode", source, 1.1f, 1);
    AudioManager::PlaySound(source, 1.1f, 1);
    AudioManager::PlaySound("Explode", engine::Vector3{1, 2, 0}, 1.1f, 1, true);
    AudioManager::PlaySound("Explode");
    EXPECT_TRUE(engine::Log::Entries().empty());

    // The mute does not hide a wrong name: each of the two requests adds its own line, which makes
    // 2.
    AudioManager::PlaySound("Nope", source);
    AudioManager::PlaySound("Nope", engine::Vector3{1, 2, 0});
    EXPECT_EQ(InfoLines(MissingLine("Nope")), 2u);

    EXPECT_EQ(source.clip, ownClip);
    EXPECT_TRUE(source.loop);
    EXPECT_FLOAT_EQ(source.volume, 0.25f);
    EXPECT_FLOAT_EQ(source.pitch, 1.75f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(world.scene.roots().size(), roots);
    // The kept sound above would have put its copy in the persistent scene, not in the one whose
    // roots were counted. That scene may exist, but it must be empty.
    EXPECT_FALSE(world.world.HasPersistentScene() && !world.world.PersistentScene().roots().empty());
}

// --- The track table -------------------------------------------------------------------------

TEST_F(AudioManagerTest, TheGameTracksPlayTheirClipsOnASourceAtTheSoundVolumeAndTheGivenPitch) {
    AudioManager::SetTracks(audio_test::kGameTracks);
    for (const auto& [name, path] : audio_test::kGameTracks) {
        AudioSource& source = NewSource();
        // The source starts out looping, muted and already playing the wanted clip, so each of
        // these has to be actively reset by PlaySound.
        source.loop = true;
        source.mute = true;
        source.clip = Load(path);
        source.Play();
        PlayFor(1000);  // a sound starts from the beginning, also on a source already playing it
        AudioManager::PlaySound(name, source, 1.1f, 1);
        // Compares pointers, not contents, so it relies on the loader giving the same clip object
        // for the same path each time.
        EXPECT_EQ(source.clip, Load(path)) << name;
        EXPECT_FALSE(source.loop) << name;
        EXPECT_FALSE(source.mute) << name;
        // The default sound volume 0.6 times the multiplier 1.
        EXPECT_FLOAT_EQ(source.volume, 0.6f) << name;
        EXPECT_FLOAT_EQ(source.pitch, 1.1f) << name;
        EXPECT_TRUE(source.isPlaying()) << name;
        EXPECT_EQ(source.positionSamples(), 0.0) << name;
    }
    // The clip the source already holds, scaled by the multiplier.
    AudioSource& held = NewSource();
    held.clip = Load("Audio/Firework Explode Immediate");
    AudioManager::PlaySound(held, 0.75f, 0.5f);
    EXPECT_EQ(held.clip, Load("Audio/Firework Explode Immediate"));
    // 0.6 x 0.5 = 0.3: the multiplier scales the sound volume and not the volume the source had
    // before.
    EXPECT_FLOAT_EQ(held.volume, 0.3f);
    EXPECT_FLOAT_EQ(held.pitch, 0.75f);
    EXPECT_TRUE(held.isPlaying());
    EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST_F(AudioManagerTest, AnUnregisteredNameLoadsAsItsOwnPathOnceAndAMissingOneLogsAtEveryRequestUntilItAppears) {
    AudioSource& source = NewSource();
    // This name is in no track table, so it is taken as a resource path and loaded on the spot.
    AudioManager::PlaySound("Audio/Firework Explode Immediate", source);
    EXPECT_EQ(source.clip, Load("Audio/Firework Explode Immediate"));
    EXPECT_TRUE(source.isPlaying());

    AudioSource& other = NewSource();
    engine::Log::Clear();
    // A failed lookup is not remembered: three requests try three times and leave three lines.
    for (int i = 0; i < 3; ++i) AudioManager::PlaySound("Audio/Later", other);
    EXPECT_EQ(InfoLines(MissingLine("Audio/Later")), 3u);
    EXPECT_EQ(engine::Log::Entries().size(), 3u) << "the loader adds nothing of its own";
    EXPECT_FALSE(other.isPlaying());

    // Tried again at each request: once the file is there, it plays and is kept.
    WriteClip("Audio/Later");
    engine::Log::Clear();
    AudioManager::PlaySound("Audio/Later", other);
    EXPECT_TRUE(other.isPlaying());
    ASSERT_TRUE(other.clip);
    // A loaded clip is named after the last part of its path, so "Audio/Later" gives "Later".
    // PlayMusic depends on this name to recognise a track.
    EXPECT_EQ(other.clip->name(), "Later");
    EXPECT_EQ(InfoLines(MissingLine("Audio/Later")), 0u);
}

TEST_F(AudioManagerTest, ANameRegisteredWithAPathThatDoesNotLoadIsLookedUpAsAPathOfItsOwn) {
    engine::Log::Clear();
    AudioManager::SetTracks({{"Boom", "Audio/Missing"}});
    // AddTracks takes either paths or clips, so the type is spelled out to pick the overload for
    // paths.
    AudioManager::AddTracks(AudioManager::TrackPaths{{"Bang", "Audio/Missing too"}});
    EXPECT_TRUE(engine::Log::Entries().empty()) << "reported when asked for, not when registered";
    AudioSource& source = NewSource();
    // Two lookups fail here, first the registered path "Audio/Missing" and then "Boom" itself as a
    // path, yet only one line is logged, and it names the track and not the path.
    AudioManager::PlaySound("Boom", source);
    AudioManager::PlaySound("Boom", source);
    EXPECT_EQ(InfoLines(MissingLine("Boom")), 2u);
    EXPECT_EQ(engine::Log::Entries().size(), 2u) << "one line a request, and no warning";
    EXPECT_FALSE(source.isPlaying());

    WriteClip("Boom");  // a resource named like the track, at the top of the assets folder
    AudioManager::PlaySound("Boom", source);
    // The name is still registered with the path that does not load, so this clip can only come
    // from the second lookup.
    EXPECT_EQ(source.clip, Load("Boom"));
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioManagerTest, AddTracksKeepsClipsAlreadyPresentAndSkipsEmptyEntries) {
    AudioManager::SetTracks({{"Explode", "Audio/Firework Explode 1short2"}});
    // "Explode" is already in the table and keeps its first clip, while "Second" is new and gets
    // added.
    AudioManager::AddTracks(AudioManager::TrackPaths{{"Explode", "Audio/Firework Explode Immediate"},
                                                     {"Second", "Audio/Firework Explode Immediate"}});
    const auto fresh = MakeClip("Fresh");
    // Clips are registered under their own names. The null entry has to be passed over, and the
    // clips named "Explode" and "Second" are new objects, so the pointer comparison below would
    // reveal that one had replaced an earlier entry.
    AudioManager::AddTracks(AudioManager::AudioClipList{nullptr, MakeClip("Explode"), MakeClip("Second"), fresh});

    const struct {
        const char* name;
        std::shared_ptr<engine::AudioClip> clip;
    } expected[] = {
        {"Explode", Load("Audio/Firework Explode 1short2")},
        {"Second", Load("Audio/Firework Explode Immediate")},
        {"Fresh", fresh},
    };
    for (const auto& e : expected) {
        AudioSource& source = NewSource();
        AudioManager::PlaySound(e.name, source);
        EXPECT_EQ(source.clip, e.clip) << e.name;
    }
    EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST_F(AudioManagerTest, AnAudioManagerBehaviourRegistersItsClipsOnCreationAndSetTracksDropsThem) {
    AudioManager::SetTracks({{"Explode", "Audio/Firework Explode 1short2"}});
    const auto sceneClip = MakeClip("SceneSound");
    // The batch holds back the component's awakening until EndBatch, so AudioClips is filled by
    // the time it registers its clips. Without it an empty list would be registered.
    world.world.BeginBatch();
    auto& manager = world.scene.CreateObject("AudioManager").AddComponent<AudioManager>();
    // The second clip clashes with a track that is already registered, and the earlier one must
    // win, as with AddTracks.
    manager.AudioClips = {sceneClip, MakeClip("Explode")};
    world.world.EndBatch();

    AudioSource& source = NewSource();
    AudioManager::PlaySound("SceneSound", source);
    EXPECT_EQ(source.clip, sceneClip);
    AudioManager::PlaySound("Explode", source);
    EXPECT_EQ(source.clip, Load("Audio/Firework Explode 1short2"));

    // SetTracks replaces the whole table. The manager object is still in the scene, but its clips
    // are not registered again.
    AudioManager::SetTracks(audio_test::kGameTracks);
    AudioSource& after = NewSource();
    AudioManager::PlaySound("SceneSound", after);
    EXPECT_FALSE(after.isPlaying());
    EXPECT_EQ(InfoLines(MissingLine("SceneSound")), 1u);
}

// --- Music -------------------------------------------------------------------------------------

TEST_F(AudioManagerTest, MusicGoesOnWithTheSameTrackUnlessRestartedOrStoppedAndAlwaysTakesTheNewSettings) {
    AudioManager::SetTracks(audio_test::kGameTracks);
    // startsOver is the expected outcome: playback goes on only if the same track is still playing
    // and no restart is asked for.
    const struct {
        const char* what;
        bool restart;
        bool stopFirst;
        const char* track;
        bool startsOver;
    } cases[] = {
        {"same track", false, false, "Explode", false},
        {"same track, restart", true, false, "Explode", true},
        {"same track, stopped", false, true, "Explode", true},
        {"another track", false, false, "Explode2", true},
    };
    for (const auto& c : cases) {
        AudioSource& source = NewSource();
        AudioManager::PlayMusic("Explode", &source);
        EXPECT_TRUE(source.isPlaying()) << c.what;
        EXPECT_TRUE(source.loop) << c.what;
        // 1500 of the clip's 4000 samples: far enough for a restart to show, and too short for the
        // looping clip to come round to its beginning.
        PlayFor(1500);
        const double played = source.positionSamples();
        ASSERT_GT(played, 0.0) << c.what;
        if (c.stopFirst) source.Stop();
        // Kept so that the row that goes on can show its clip was left in place.
        const auto before = source.clip;

        // Loop, volume and pitch all differ from the first call, so a row that merely goes on must
        // still take the new settings.
        AudioManager::PlayMusic(c.track, &source, false, c.restart, 0.5f, 1.25f);
        EXPECT_TRUE(source.isPlaying()) << c.what;
        // Exact comparison works because nothing is rendered between reading the position and this
        // check.
        EXPECT_EQ(source.positionSamples(), c.startsOver ? 0.0 : played) << c.what;
        EXPECT_EQ(source.clip, c.startsOver ? Load(audio_test::kGameTracks.at(c.track)) : before) << c.what;
        EXPECT_FALSE(source.loop) << c.what;
        EXPECT_FALSE(source.mute) << c.what;
        // The default music volume 0.5 times the multiplier 0.5.
        EXPECT_FLOAT_EQ(source.volume, 0.25f) << c.what;
        EXPECT_FLOAT_EQ(source.pitch, 1.25f) << c.what;
    }
}

TEST_F(AudioManagerTest, TheSameTrackIsKnownByTheClipsNameNotByTheClipObject) {
    AudioManager::SetTracks(audio_test::kGameTracks);
    AudioSource& source = NewSource();
    // Bears the name the "Explode" track's clip gets from its file, but is a different object.
    const auto lookAlike = MakeClip("Firework Explode 1short2");
    source.clip = lookAlike;
    source.Play();
    PlayFor(700);
    const double played = source.positionSamples();
    ASSERT_GT(played, 0.0);
    AudioManager::PlayMusic("Explode", &source);
    // The names match, so PlayMusic leaves the source's own clip and position alone. Comparing
    // objects would have swapped the clip and started over.
    EXPECT_EQ(source.clip, lookAlike);
    EXPECT_EQ(source.positionSamples(), played);
}

TEST_F(AudioManagerTest, TheDefaultMusicSourceIsOneObjectKeptAcrossSceneLoads) {
    AudioManager::SetTracks(audio_test::kGameTracks);
    AudioManager::PlayMusic("Explode");
    engine::SceneObject* music = MusicObject();
    ASSERT_NE(music, nullptr);
    auto* source = music->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(music->GetComponents<AudioSource>().size(), 1u);
    EXPECT_EQ(source->clip, Load("Audio/Firework Explode 1short2"));
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    // The object has to be in the persistent scene and not in the loaded one, or the unload below
    // would take the music with it.
    EXPECT_EQ(CountRoots(world.scene, "MusicSource"), 0u);

    // A Ref turns false once its target is destroyed, whereas the plain pointer could not be
    // checked after the unload.
    engine::Ref<AudioSource> kept(source);
    world.world.UnloadScene(world.scene);
    world.world.CreateScene("Next");
    world.world.Step(0.125f);
    AudioManager::PlayMusic("Explode2");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->clip, Load("Audio/Firework Explode Immediate"));
    // The second PlayMusic found the existing object again instead of adding another.
    EXPECT_EQ(CountRoots(Persistent(), "MusicSource"), 1u);
}

TEST_F(AudioManagerTest, MusicStartedWhileMutedPlaysSilentlyAndUnmutingMakesItAudibleWhereItIs) {
    AudioManager::SetTracks(audio_test::kGameTracks);
    AudioManager::SetIsMusicMuted(true);
    AudioManager::PlayMusic("Explode");
    auto* source = MusicObject()->GetComponent<AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    // Muted music does start, and only the source's mute flag keeps it silent. That is what lets
    // unmuting pick it up in the middle.
    EXPECT_TRUE(source->mute);
    // The position moves on under mute: 2000 samples is half of the clip.
    PlayFor(2000);
    const double played = source->positionSamples();
    ASSERT_GT(played, 0.0);

    AudioManager::SetIsMusicMuted(false);
    // The setter reaches the running music source at once, with no new PlayMusic call.
    EXPECT_FALSE(source->mute);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->positionSamples(), played);
    AudioManager::ToggleMusicMute();
    EXPECT_TRUE(source->mute);
}

TEST_F(AudioManagerTest, SetMusicVolumeGivesTheMusicSourceThePlainVolumeAndSoundVolumeOnlyTheNextSounds) {
    AudioManager::SetTracks(audio_test::kGameTracks);
    AudioManager::PlayMusic("Explode", true, false, 0.5f);
    auto* music = MusicObject()->GetComponent<AudioSource>();
    // 0.5 x 0.5 = 0.25, the music volume with the multiplier of this call.
    EXPECT_FLOAT_EQ(music->volume, 0.25f);
    AudioManager::SetMusicVolume(0.8f);
    EXPECT_FLOAT_EQ(AudioManager::MusicVolume, 0.8f);
    // Exactly 0.8, not 0.8 x 0.5 = 0.4: the setter writes the plain volume, and the multiplier
    // given to PlayMusic is lost.
    EXPECT_FLOAT_EQ(music->volume, 0.8f);

    AudioSource& playing = NewSource();
    AudioManager::PlaySound("Explode", playing, 1, 0.5f);
    AudioManager::SetSoundVolume(0.4f);
    EXPECT_FLOAT_EQ(AudioManager::SoundVolume, 0.4f);
    // Still 0.6 x 0.5 from when it was started, since a sound that is already playing is not
    // adjusted.
    EXPECT_FLOAT_EQ(playing.volume, 0.3f);
    AudioSource& next = NewSource();
    AudioManager::PlaySound("Explode", next, 1, 0.5f);
    // The next sound uses the new volume: 0.4 x 0.5 = 0.2.
    EXPECT_FLOAT_EQ(next.volume, 0.2f);
}

TEST_F(AudioManagerTest, SetMusicVolumeBeforeAnyMusicCreatesTheMusicSource) {
    // The source is made on demand, so a volume set before the first track has somewhere to go.
    AudioManager::SetMusicVolume(0.7f);
    ASSERT_NE(MusicObject(), nullptr);
    EXPECT_FLOAT_EQ(MusicObject()->GetComponent<AudioSource>()->volume, 0.7f);
}

TEST_F(AudioManagerTest, StopMusicWithoutASourceCreatesTheMusicSourceAndStopsIt) {
    AudioManager::StopMusic();
    engine::SceneObject* music = MusicObject();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->GetComponent<AudioSource>(), nullptr);
    EXPECT_FALSE(music->GetComponent<AudioSource>()->isPlaying());

    AudioManager::SetTracks(audio_test::kGameTracks);
    AudioManager::PlayMusic("Explode");
    AudioSource& own = NewSource();
    AudioManager::PlayMusic("Explode2", &own);
    // With a source given, only that source stops, and the default music source plays on until
    // StopMusic is called without one.
    AudioManager::StopMusic(&own);
    EXPECT_FALSE(own.isPlaying());
    EXPECT_TRUE(music->GetComponent<AudioSource>()->isPlaying());
    AudioManager::StopMusic();
    EXPECT_FALSE(music->GetComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(CountRoots(Persistent(), "MusicSource"), 1u);

    AudioSource& sound = NewSource();
    AudioManager::PlaySound("Explode", sound);
    AudioManager::StopSound(sound);
    EXPECT_FALSE(sound.isPlaying());
}

TEST_F(AudioManagerTest, AnUnknownMusicTrackLogsAndCreatesNothing) {
    AudioManager::PlayMusic("Nope");
    EXPECT_EQ(InfoLines(MissingLine("Nope")), 1u);
    // The clip is looked up before the music source is created, so a wrong name leaves no empty
    // object behind.
    EXPECT_EQ(MusicObject(), nullptr);
}

// --- Positional sounds ---------------------------------------------------------------------------

TEST_F(AudioManagerTest, APositionalSoundPlaysOnACopyOfTheIdleTemplateThatLivesForTheClipsLengthWhateverThePitch) {
    AudioManager::SetTracks(audio_test::kGameTracks);
    // At pitch 0.5 the half-second clip would take 1 s to play and at 2 only 0.25 s, yet each copy
    // must live for exactly 0.5 s.
    for (const float pitch : {0.5f, 1.0f, 2.0f}) {
        AudioManager::PlaySound("Explode", engine::Vector3{1, 2, 3}, pitch, 0.5f);
        // Finds the copy of this round only because the previous one was destroyed by the last
        // step of its round.
        engine::SceneObject* copy = world.scene.Find("TempAudioSource(Clone)");
        ASSERT_NE(copy, nullptr) << pitch;
        engine::Ref<engine::SceneObject> alive(copy);
        EXPECT_EQ(copy->transform().position(), (engine::Vector3{1, 2, 3})) << pitch;
        EXPECT_EQ(copy->transform().rotation(), engine::Quaternion::identity()) << pitch;
        auto* source = copy->GetComponent<AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->clip, Load("Audio/Firework Explode 1short2")) << pitch;
        EXPECT_TRUE(source->isPlaying()) << pitch;
        EXPECT_FLOAT_EQ(source->volume, 0.3f) << pitch;
        EXPECT_FLOAT_EQ(source->pitch, pitch);

        // Steps of 0.125 s are exact in binary, so three of them stay below the lifetime of 0.5 s
        // and the fourth lands right on it.
        world.Step(3, 0.125f);  // 0.375 s
        EXPECT_TRUE(alive) << pitch;
        world.Step(1, 0.125f);  // the clip's 0.5 s
        EXPECT_FALSE(alive) << pitch;
    }
    // One template for all of them, left idle.
    EXPECT_EQ(CountRoots(world.scene, "TempAudioSource"), 1u);
    auto* idle = world.scene.Find("TempAudioSource")->GetComponent<AudioSource>();
    ASSERT_NE(idle, nullptr);
    // The clip is set on the copy and never on the template, which would otherwise hand an old
    // clip on to later copies.
    EXPECT_EQ(idle->clip, nullptr);
    EXPECT_FALSE(idle->isPlaying());
}

TEST_F(AudioManagerTest, ANameWithVariantsPlaysAnyOfThemAtRandomNeverTheSameTwiceInARowOnASourceOrACopy) {
    AudioManager::SetTracks(audio_test::kGameTracks);
    // A variant may be a registered track name, like the first two, or a plain resource path, like
    // the third.
    AudioManager::SetVariants("Bang", {"Explode", "Explode2", "Audio/Firework Explode Immediate2"});
    const std::shared_ptr<engine::AudioClip> clips[] = {Load("Audio/Firework Explode 1short2"),
                                                        Load("Audio/Firework Explode Immediate"),
                                                        Load("Audio/Firework Explode Immediate2")};
    int played[3] = {0, 0, 0};
    std::shared_ptr<engine::AudioClip> last;
    for (int i = 0; i < 60; ++i) {
        std::shared_ptr<engine::AudioClip> clip;
        // Alternates between a given source and a positional copy, so the rule against repeats
        // must hold across both kinds of call and not for each on its own.
        if (i % 2 == 0) {
            AudioSource& source = NewSource();
            AudioManager::PlaySound("Bang", source, 0.8f);
            EXPECT_TRUE(source.isPlaying());
            clip = source.clip;
        } else {
            AudioManager::PlaySound("Bang", engine::Vector3{});
            engine::SceneObject* copy = world.scene.Find("TempAudioSource(Clone)");
            ASSERT_NE(copy, nullptr);
            clip = copy->GetComponent<AudioSource>()->clip;
            // Removed before the next round, so that Find cannot return this old copy again.
            engine::Destroy(copy);
            world.Step(1, 0.01f);
        }
        const auto at = std::find(std::begin(clips), std::end(clips), clip);
        ASSERT_NE(at, std::end(clips)) << i;
        ++played[at - std::begin(clips)];
        // Before the first play last is null, so the first clip passes whatever it is.
        EXPECT_NE(clip, last) << i;
        last = clip;
    }
    // 60 plays over three clips make 20 each on average, so 10 leaves wide room for chance while
    // still catching a variant that is hardly ever picked.
    for (int v = 0; v < 3; ++v) EXPECT_GE(played[v], 10) << v;

    // Muted: nothing chosen, nothing drawn. Without its variants the name is a plain track again.
    AudioManager::SetIsSoundMuted(true);
    // A muted request must not use up a random number either, so the count of draws has to stay
    // the same over both calls.
    const std::uint64_t draws = engine::Random::DrawCount();
    AudioSource& muted = NewSource();
    AudioManager::PlaySound("Bang", muted);
    AudioManager::PlaySound("Bang", engine::Vector3{});
    EXPECT_EQ(engine::Random::DrawCount(), draws);
    EXPECT_EQ(muted.clip, nullptr);
    AudioManager::SetIsSoundMuted(false);
    AudioManager::SetVariants("Explode", {"Explode2"});
    // An empty list takes the variants away again. "Explode" then plays its own track, clips[0],
    // and not the "Explode2" it stood for a moment ago.
    AudioManager::SetVariants("Explode", {});
    AudioSource& plain = NewSource();
    AudioManager::PlaySound("Explode", plain);
    EXPECT_EQ(plain.clip, clips[0]);
}

TEST_F(AudioManagerTest, APositionlessSoundPlaysAtTheMainCamera) {
    AudioManager::SetTracks(audio_test::kGameTracks);
    // The number after the name is the pitch, since this overload takes no position.
    AudioManager::PlaySound("Explode2", 1.5f);
    engine::SceneObject* copy = world.scene.Find("TempAudioSource(Clone)");
    ASSERT_NE(copy, nullptr);
    // Where the fixture's camera stands.
    EXPECT_EQ(copy->transform().position(), (engine::Vector3{0, 0, -10}));
    EXPECT_EQ(copy->GetComponent<AudioSource>()->clip, Load("Audio/Firework Explode Immediate"));
    EXPECT_FLOAT_EQ(copy->GetComponent<AudioSource>()->pitch, 1.5f);
}

TEST_F(AudioManagerTest, AKeptPositionalSoundOutlivesASceneChangeAndTheTemplateIsMadeAgainInTheNextScene) {
    AudioManager::SetTracks(audio_test::kGameTracks);
    // The last argument decides where the copy lives: true puts it in the persistent scene, false
    // in the current one. Both copies have the same name, so they are looked up scene by scene.
    AudioManager::PlaySound("Explode", engine::Vector3{}, 1, 1, true);
    AudioManager::PlaySound("Explode", engine::Vector3{}, 1, 1, false);
    ASSERT_EQ(CountRoots(Persistent(), "TempAudioSource(Clone)"), 1u);
    engine::Ref<engine::SceneObject> kept(Persistent().Find("TempAudioSource(Clone)"));
    engine::Ref<engine::SceneObject> dropped(world.scene.Find("TempAudioSource(Clone)"));
    ASSERT_TRUE(dropped);
    // Only the copy is kept; its template stays behind in the ordinary scene.
    EXPECT_EQ(CountRoots(Persistent(), "TempAudioSource"), 0u);

    world.world.UnloadScene(world.scene);
    engine::Scene& next = world.world.CreateScene("Next");
    world.Step(1, 0.125f);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
    // With the step above this makes 4 x 0.125 = 0.5 s: being kept saves a copy from the unload
    // but does not lengthen its life.
    world.Step(3, 0.125f);
    EXPECT_FALSE(kept);

    AudioManager::PlaySound("Explode", engine::Vector3{});
    // The old template went with its scene, so the manager has to notice that and build a new one
    // instead of copying a destroyed object.
    EXPECT_EQ(CountRoots(next, "TempAudioSource"), 1u);
    EXPECT_EQ(CountRoots(next, "TempAudioSource(Clone)"), 1u);
}

TEST_F(AudioManagerTest, AnUnknownPositionalSoundLogsAndCreatesNothing) {
    AudioManager::PlaySound("Nope", engine::Vector3{}, 1, 1, true);
    AudioManager::PlaySound("Nope");
    EXPECT_EQ(InfoLines(MissingLine("Nope")), 2u);
    // The name is checked before anything is built, so not even the template appears.
    EXPECT_EQ(world.scene.Find("TempAudioSource"), nullptr);
    EXPECT_EQ(world.scene.Find("TempAudioSource(Clone)"), nullptr);
}

}  // namespace
