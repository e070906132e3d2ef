// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the audio tests share: a world with a camera, a preference store and an assets folder of
// their own, the game's three explosion tracks as real WAV files, and the audio services reset.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"
#include "tests/support/WavFile.h"
#include "toolkit/Audio/AudioManager.h"
#include "toolkit/Audio/AudioManagerLegacy.h"

namespace audio_test {

inline const toolkit::AudioManager::TrackPaths kGameTracks = {
    {"Explode", "Audio/Firework Explode 1short2"},
    {"Explode2", "Audio/Firework Explode Immediate"},
    {"Explode3", "Audio/Firework Explode Immediate2"},
};

// Half a second at 8 kHz: a length that adds up exactly with steps of 1/8 s.
constexpr int kRate = 8000;
constexpr int kHalfSecond = 4000;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PreferenceStore::ResetForTests();
        engine::PreferenceStore::Open(prefs.String());
        engine::Resources::SetAssetsFolder(assets.String());
        toolkit::AudioManager::ResetForTests();
        toolkit::AudioManagerLegacy::ResetForTests();
        for (const auto& [name, path] : kGameTracks) WriteClip(path);
        world.AddCamera();
    }
    void TearDown() override {
        toolkit::AudioManager::ResetForTests();
        toolkit::AudioManagerLegacy::ResetForTests();
        engine::PreferenceStore::ResetForTests();
    }

    void WriteClip(const std::string& path, int frames = kHalfSecond) {
        testing_support::WriteToneWav(testing_support::WavResource(assets.Path(), path), frames, kRate);
    }
    // Lets the world's mixer play what was started for about clipSamples samples of a kRate clip
    // at pitch 1, as a sound card would between two frames.
    void PlayFor(int clipSamples) {
        engine::AudioMixer& mixer = world.world.Audio();
        mixer.SendCommands();
        const int frames = clipSamples * (engine::AudioMixer::kOutputRate / kRate);
        std::vector<float> out(static_cast<std::size_t>(frames) * engine::AudioMixer::kChannels);
        mixer.Render(out.data(), frames);
        mixer.ReceiveEvents();
    }
    static std::shared_ptr<engine::AudioClip> Load(const std::string& path) {
        return engine::Resources::LoadAudioClip(path);
    }
    // A clip made in memory, named as a scene would name it.
    static std::shared_ptr<engine::AudioClip> MakeClip(const std::string& name, int frames = kHalfSecond) {
        return std::make_shared<engine::AudioClip>(name, std::vector<float>(static_cast<std::size_t>(frames), 0.25f),
                                                   kRate);
    }
    engine::AudioSource& NewSource(const std::string& name = "Speaker") {
        return world.scene.CreateObject(name).AddComponent<engine::AudioSource>();
    }
    static std::size_t InfoLines(const std::string& message) {
        std::size_t count = 0;
        for (const auto& e : engine::Log::Entries())
            if (e.level == engine::LogLevel::Info && e.message == message) ++count;
        return count;
    }
    static std::string MissingLine(const std::string& name) {
        std::string line = "AudioManager: Could not find clip \"";
        line += name;
        line += '"';
        return line;
    }
    static std::size_t CountRoots(const engine::Scene& scene, const std::string& name) {
        std::size_t count = 0;
        for (const auto& root : scene.roots())
            if (root->name == name) ++count;
        return count;
    }

    testing_support::TestWorld world;
    testing_support::TempFolder prefs;
    testing_support::TempFolder assets;
};

}  // namespace audio_test
