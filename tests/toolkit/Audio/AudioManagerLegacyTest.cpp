// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Audio/AudioManagerLegacy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"
#include "tests/toolkit/Audio/AudioTestSupport.h"
#include "toolkit/Audio/AudioManager.h"

namespace {
using engine::AudioSource;
using engine::PreferenceStore;
using toolkit::AudioManagerLegacy;

// Adds nothing to the shared audio fixture, which supplies NewSource, Load, WriteClip and the
// assets folder; the class only gives these tests a suite name.
class AudioManagerLegacyTest : public audio_test::AudioTest {};

TEST_F(AudioManagerLegacyTest, InitializeLoadsTheThreeExplosionsAndTheyPlayAtTheLegacyVolumeAndTheGivenPitch) {
    AudioManagerLegacy::Initialize();
    AudioManagerLegacy::SetSoundVolume(0.3f);
    EXPECT_FLOAT_EQ(AudioManagerLegacy::SoundVolume, 0.3f);
    for (const auto& [name, path] : audio_test::kGameTracks) {
        AudioSource& source = NewSource();
        // Loop and mute start out true so that the checks for false below show PlaySound clearing
        // them, not just a source that never had them set.
        source.loop = true;
        source.mute = true;
        AudioManagerLegacy::PlaySound(name, source, 1.4f);
        EXPECT_EQ(source.clip, Load(path)) << name;
        EXPECT_FALSE(source.loop) << name;
        EXPECT_FALSE(source.mute) << name;
        EXPECT_FLOAT_EQ(source.volume, 0.3f) << name;
        EXPECT_FLOAT_EQ(source.pitch, 1.4f) << name;
        EXPECT_TRUE(source.isPlaying()) << name;
        AudioManagerLegacy::StopSound(source);
        EXPECT_FALSE(source.isPlaying()) << name;
    }
    // The audio manager's sound volume has no say here.
    toolkit::AudioManager::SetSoundVolume(0.9f);
    // A fresh source, so the 0.3 found on it must come from this call although the other manager
    // now stands at 0.9. Leaving out the pitch gives 1.0.
    AudioSource& source = NewSource();
    AudioManagerLegacy::PlaySound("Explode", source);
    EXPECT_FLOAT_EQ(source.volume, 0.3f);
    EXPECT_FLOAT_EQ(source.pitch, 1.0f);
}

TEST_F(AudioManagerLegacyTest, StoredAsOneIsMutedPlaysNothingAndLeavesTheSourceAlone) {
    // Only the exact value 1 under "IsMuted" mutes: 2 does not, although it is nonzero, and
    // neither does a 1 stored under "IsSoundMuted".
    const struct {
        const char* key;
        int value;
        bool muted;
    } cases[] = {{"IsMuted", 1, true}, {"IsMuted", 2, false}, {"IsMuted", 0, false}, {"IsSoundMuted", 1, false}};
    for (const auto& c : cases) {
        // Each row starts from an empty store, so the last one runs with no "IsMuted" key at all
        // instead of the 0 left by the row before.
        PreferenceStore::DeleteAll();
        PreferenceStore::SetInt(c.key, c.value);
        // Must come after SetInt, because the stored value is taken over into IsMuted here.
        AudioManagerLegacy::Initialize();
        EXPECT_EQ(AudioManagerLegacy::IsMuted, c.muted) << c.key << " = " << c.value;
        AudioSource& source = NewSource();
        // Values unlike the legacy volume and the 0.8 pitch passed below, so a muted call that
        // still wrote to the source would show.
        source.volume = 0.25f;
        source.pitch = 1.5f;
        AudioManagerLegacy::PlaySound("Explode", source, 0.8f);
        EXPECT_EQ(source.isPlaying(), !c.muted) << c.key << " = " << c.value;
        if (c.muted) {
            EXPECT_EQ(source.clip, nullptr);
            EXPECT_FLOAT_EQ(source.volume, 0.25f);
            EXPECT_FLOAT_EQ(source.pitch, 1.5f);
        }
    }
}

TEST_F(AudioManagerLegacyTest, ToggleMuteTwiceWritesOneThenZeroAndEndsAsItBegan) {
    EXPECT_FALSE(AudioManagerLegacy::IsMuted);
    AudioManagerLegacy::ToggleMute();
    EXPECT_TRUE(AudioManagerLegacy::IsMuted);
    // The fallback of 99 tells a missing key from a stored one; with a fallback of 0, the second
    // check below would pass even if nothing had been written.
    EXPECT_EQ(PreferenceStore::GetInt("IsMuted", 99), 1);
    AudioManagerLegacy::ToggleMute();
    EXPECT_FALSE(AudioManagerLegacy::IsMuted);
    EXPECT_EQ(PreferenceStore::GetInt("IsMuted", 99), 0);
    EXPECT_FALSE(PreferenceStore::HasKey("IsSoundMuted"));

    // Loads the clips first, so that the silence below comes from Mute(true) and not from a name
    // that was never loaded.
    AudioManagerLegacy::Initialize();
    AudioManagerLegacy::Mute(true);
    AudioSource& source = NewSource();
    AudioManagerLegacy::PlaySound("Explode", source);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioManagerLegacyTest, AMissingExplosionFileIsSilentAndLogsNothing) {
    // Removed before Initialize, so "Explode2" finds no clip while the other explosions still
    // load.
    std::filesystem::remove(testing_support::WavResource(assets.Path(), "Audio/Firework Explode Immediate"));
    engine::Log::Clear();
    AudioManagerLegacy::Initialize();
    AudioSource& source = NewSource();
    AudioManagerLegacy::PlaySound("Explode2", source);
    EXPECT_FALSE(source.isPlaying());
    // The same source then plays "Explode": one missing file neither stops the rest from loading
    // nor spoils the source.
    AudioManagerLegacy::PlaySound("Explode", source);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST_F(AudioManagerLegacyTest, AnUnknownNameOrAMissingTableDoesNothingAndLogsNothing) {
    AudioSource& source = NewSource();
    AudioManagerLegacy::PlaySound("Explode", source);  // before Initialize
    EXPECT_FALSE(source.isPlaying());
    AudioManagerLegacy::Initialize();
    // Cleared after Initialize, so the final check covers just the two unknown names below.
    engine::Log::Clear();
    // No lazy loading: a resource path is not a name here.
    AudioManagerLegacy::PlaySound("Audio/Firework Explode 1short2", source);
    AudioManagerLegacy::PlaySound("Nope", source);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.clip, nullptr);
    EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST_F(AudioManagerLegacyTest, TheTableHoldsWhatLoadedAtInitialize) {
    std::filesystem::remove(testing_support::WavResource(assets.Path(), "Audio/Firework Explode Immediate2"));
    AudioManagerLegacy::Initialize();
    // The file is back on disk, but only after Initialize has run: "Explode3" stays silent, which
    // shows that PlaySound does not look for the file again.
    WriteClip("Audio/Firework Explode Immediate2");
    AudioSource& source = NewSource();
    AudioManagerLegacy::PlaySound("Explode3", source);
    EXPECT_EQ(source.clip, nullptr);
    EXPECT_FALSE(source.isPlaying());

    // A second Initialize picks up the restored file, so the same call on the same source now
    // plays.
    AudioManagerLegacy::Initialize();
    AudioManagerLegacy::PlaySound("Explode3", source);
    EXPECT_EQ(source.clip, Load("Audio/Firework Explode Immediate2"));
    EXPECT_TRUE(source.isPlaying());
}

}  // namespace
