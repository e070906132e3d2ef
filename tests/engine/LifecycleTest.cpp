// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Time.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace {

// One log shared by the behaviours of a test, so the order of calls between different objects can
// be compared and not just the order within one.
std::vector<std::string> g_calls;

// Logs its hooks under a label. It overrides neither FixedUpdate nor OnGUI, so those never appear
// in the log with a label.
class Recorder : public engine::Behaviour {
public:
    explicit Recorder(std::string label) : label_(std::move(label)) {}
    void Awake() override { g_calls.push_back(label_ + ".Awake"); }
    void Start() override { g_calls.push_back(label_ + ".Start"); }
    void Update() override { g_calls.push_back(label_ + ".Update"); }
    void LateUpdate() override { g_calls.push_back(label_ + ".LateUpdate"); }
    void OnDestroy() override { g_calls.push_back(label_ + ".OnDestroy"); }

private:
    std::string label_;
};

// Destroys another object in its Update: the other one must still be usable this frame.
class Destroyer : public engine::Behaviour {
public:
    // A raw pointer that dangles once the frame in which Update ran is over, so a test may step
    // only once with it set.
    engine::SceneObject* victim = nullptr;
    bool victimStillThere = false;
    void Update() override {
        engine::Destroy(victim);
        victimStillThere = victim->GetComponent<Recorder>() != nullptr;
    }
};

// Overrides some of the per-frame hooks and leaves the rest to their defaults.
class LateAndFixed : public engine::Behaviour {
public:
    void FixedUpdate() override { g_calls.push_back("FixedUpdate"); }
    void LateUpdate() override { g_calls.push_back("LateUpdate"); }
    void OnGUI() override { g_calls.push_back("OnGUI"); }
};
// Overrides nothing; it only takes up places in the world's lists.
class Quiet : public engine::Behaviour {};

class LifecycleTest : public ::testing::Test {
protected:
    // The log outlives each fixture, so entries of an earlier test have to go first.
    void SetUp() override { g_calls.clear(); }
    testing_support::TestWorld world;
};

TEST_F(LifecycleTest, ATemplateInstanceAwakesAllBeforeAnyStartsAndStartsBeforeItsFirstUpdate) {
    // The function builds the object tree, parent before child, and that order shows up again in
    // each pass.
    engine::Resources::RegisterTemplate("Test/Pair", [](engine::SceneObject& root) {
        root.AddComponent<Recorder>("a");
        root.CreateChild("child").AddComponent<Recorder>("b");
    });
    engine::Instantiate(engine::Resources::LoadTemplate("Test/Pair"), {1, 2, 0});
    // Both Awakes have run when Instantiate returns, before a step. Start waits for the next
    // frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "b.Awake"}));
    world.world.Step(0.1f);
    // Each pass goes through all behaviours before the next pass begins, so b has started before a
    // gets its first Update.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "b.Awake", "a.Start", "b.Start", "a.Update", "b.Update",
                                                 "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndRefsThenTestFalse) {
    auto& victim = world.scene.CreateObject("victim");
    victim.AddComponent<Recorder>("v");
    auto& destroyer = world.scene.CreateObject("destroyer").AddComponent<Destroyer>();
    destroyer.victim = &victim;
    // Unlike the raw pointer beside it, a Ref can still be tested after its object is gone.
    engine::Ref<engine::SceneObject> ref(&victim);
    world.world.Step(0.1f);
    EXPECT_TRUE(destroyer.victimStillThere);
    EXPECT_FALSE(ref);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "v.OnDestroy"), g_calls.end());
    EXPECT_EQ(world.scene.Find("victim"), nullptr);
}

TEST_F(LifecycleTest, ADelayedDestroyWaitsForItsGameTime) {
    auto& object = world.scene.CreateObject("timed");
    engine::Ref<engine::SceneObject> ref(&object);
    engine::Destroy(&object, 0.5f);
    // Four steps make 0.4 seconds, short of the 0.5 asked for. The fifth reaches it, and the
    // object is gone when that step returns.
    world.Step(4, 0.1f);
    EXPECT_TRUE(ref);
    world.Step(1, 0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, AnInactiveObjectAwakesWhenFirstActivatedAndIsNotUpdatedMeanwhile) {
    auto& object = world.scene.CreateObject("sleeper");
    // Switched off before the component is added, so the Recorder is never part of an active
    // object until SetActive(true).
    object.SetActive(false);
    object.AddComponent<Recorder>("s");
    world.Step(2, 0.1f);
    EXPECT_TRUE(g_calls.empty());
    object.SetActive(true);
    world.world.Step(0.1f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"s.Awake", "s.Start", "s.Update", "s.LateUpdate"}));
}

// The passes stop calling a hook a behaviour leaves to its default; the ones it overrides go on,
// also once behaviours before it have gone and the world's lists have closed up.
TEST_F(LifecycleTest, TheHooksABehaviourOverridesRunEveryFrameBesideOnesLeftToTheirDefaults) {
    // Made first, so these stand ahead of the recording behaviours, which have to move up when
    // these are destroyed.
    std::vector<engine::SceneObject*> before;
    for (int i = 0; i < 3; ++i) {
        before.push_back(&world.scene.CreateObject("quiet"));
        before.back()->AddComponent<Quiet>();
    }
    auto& object = world.scene.CreateObject("late");
    auto& late = object.AddComponent<LateAndFixed>();
    object.AddComponent<Recorder>("r");
    // One frame of 0.02 seconds holds a single fixed step. OnGUI appears twice because the GUI
    // pass runs a layout and then a repaint event. LateAndFixed has no Update of its own, so only
    // r's is logged.
    const std::vector<std::string> frame{"FixedUpdate", "r.Update", "LateUpdate", "r.LateUpdate", "OnGUI", "OnGUI"};
    world.world.Step(0.02f);
    // The first frame also holds Awake and Start, so it's thrown away and the second is compared.
    g_calls.clear();
    world.world.Step(0.02f);
    EXPECT_EQ(g_calls, frame);
    for (auto* quiet : before) engine::Destroy(quiet);
    late.Update();  // its default, called from outside a frame
    // The destroyed objects leave during this step. The two frames after it are compared, so a
    // hook lost while the lists close up would be missing there.
    world.world.Step(0.02f);
    g_calls.clear();
    world.Step(2, 0.02f);
    std::vector<std::string> twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    EXPECT_EQ(g_calls, twice);
    // One added later, in the place of those gone, gets every hook it has.
    g_calls.clear();
    world.scene.CreateObject("new").AddComponent<Recorder>("n");
    world.world.Step(0.02f);
    // The newcomer wakes and starts before the frame's FixedUpdate, then comes after r in each
    // pass because it was added later.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"n.Awake", "n.Start", "FixedUpdate", "r.Update", "n.Update",
                                                 "LateUpdate", "r.LateUpdate", "n.LateUpdate", "OnGUI", "OnGUI"}));
}

TEST_F(LifecycleTest, PathsFindNestedObjectsAndMissingPathsGiveNothing) {
    auto& canvas = world.scene.CreateObject("Canvas");
    auto& panel = canvas.CreateChild("PlayPanel");
    panel.CreateChild("Directions");
    EXPECT_EQ(world.scene.Find("Canvas/PlayPanel"), &panel);
    EXPECT_EQ(world.scene.Find("Canvas/PlayPanel/Directions")->name, "Directions");
    EXPECT_EQ(world.scene.Find("Canvas/Nope"), nullptr);
    EXPECT_EQ(world.scene.Find(""), nullptr);
    // The reverse of Find: joining the names from the root down gives a path that finds the same
    // object.
    EXPECT_EQ(panel.path(), "Canvas/PlayPanel");
}

TEST_F(LifecycleTest, AMissingTemplateIsLoggedOnceAndInstantiatesNothing) {
    EXPECT_EQ(engine::Resources::LoadTemplate("Nope/Missing"), nullptr);
    EXPECT_EQ(engine::Resources::LoadTemplate("Nope/Missing"), nullptr);
    // Two failed loads but one warning, so code that asks again each frame doesn't flood the log.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(engine::Log::Contains("Nope/Missing", engine::LogLevel::Warning));
    // A null template gives a null object, so the result of a failed load can be passed straight
    // on.
    EXPECT_EQ(engine::Instantiate(nullptr, {}), nullptr);
}

TEST_F(LifecycleTest, DamagedOrMissingAssetsAreLoggedOnceWithTheirPathAndGiveNothing) {
    testing_support::TempFolder assets;
    engine::Resources::SetAssetsFolder(assets.String());
    std::filesystem::create_directories(assets.Path() / "Audio");
    std::ofstream(assets.Path() / "Audio" / "Broken.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEjunkjunk";
    // Opening the stream is enough to create the file, with no bytes in it.
    std::ofstream(assets.Path() / "Audio" / "Empty.wav", std::ios::binary);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(engine::Resources::LoadAudioClip("Audio/Broken"), nullptr);
        EXPECT_EQ(engine::Resources::LoadAudioClip("Audio/Empty"), nullptr);
        EXPECT_EQ(engine::Resources::LoadAudioClip("Audio/Missing"), nullptr);
        EXPECT_EQ(engine::Resources::LoadText("Text/Missing"), nullptr);
    }
    // Four different paths asked for twice make eight failures, yet each path is reported once.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 4u);
    EXPECT_TRUE(engine::Log::Contains(assets.String() + "/Audio/Broken.wav", engine::LogLevel::Warning));
}

TEST_F(LifecycleTest, AStereoWavLoadsAsMonoWithItsLengthAndResourceName) {
    testing_support::TempFolder assets;
    engine::Resources::SetAssetsFolder(assets.String());
    std::filesystem::create_directories(assets.Path() / "Audio");
    // 16-bit stereo at 8000 Hz: 4000 frames, left 0.5, right 0 -> mono 0.25, half a second.
    std::string wav = "RIFF____WAVEfmt ";
    // WAV numbers are stored with the lowest byte first: 8000 is 0x1F40 and becomes the bytes 40
    // 1F 00 00.
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The format block in order: its size of 16, 1 for plain PCM, 2 channels, 8000 frames a
    // second, 32000 bytes a second, 4 bytes a frame and 16 bits a sample.
    wav += u32(16) + u16(1) + u16(2) + u32(8000) + u32(8000 * 4) + u16(4) + u16(16);
    wav += "data" + u32(4000 * 4);
    // 16384 is half of 32768, the full scale of a 16-bit sample, hence 0.5 on the left.
    for (int i = 0; i < 4000; ++i) wav += u16(16384) + u16(0);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // load below reads it.
    std::ofstream(assets.Path() / "Audio" / "Tone.wav", std::ios::binary) << wav;
    const auto clip = engine::Resources::LoadAudioClip("Audio/Tone");
    ASSERT_NE(clip, nullptr);
    // The name is the last part of the path, without folder or extension.
    EXPECT_EQ(clip->name(), "Tone");
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_FLOAT_EQ(clip->samples()[100], 0.25f);
    EXPECT_EQ(engine::Resources::LoadAudioClip("Audio/Tone"), clip);  // loaded once
}

}  // namespace
