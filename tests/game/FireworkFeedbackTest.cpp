// SPDX-License-Identifier: GPL-3.0-or-later
// A firework's bang and vibration, observed on its audio source and through a Java bridge of our
// own that stands in for an Android vibrator and records each request with the game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/audio/Audio.h"
#include "engine/java/JavaBridge.h"
#include "engine/store/PreferenceStore.h"
#include "engine/assets/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/FireworkController.h"
#include "game/GameStates/GameStateManager.h"
#include "game/RoundFirework.h"
#include "game/Settings/SettingsManager.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"
#include "tests/support/WavFile.h"
#include "toolkit/Android/AndroidVibrateManager.h"
#include "toolkit/Audio/AudioManager.h"

namespace {
using engine::JavaBridge;
using engine::JavaClass;
using engine::JavaException;
using engine::JavaObject;
using engine::JavaRef;
using engine::JavaValue;
using game::FireworkController;
using game::SettingsManager;
using toolkit::AudioManager;

// The player class, its activity and the activity's vibrator, just enough for the vibrate manager.
class FakeVibratorBridge : public JavaBridge {
public:
    // One request to vibrate, with the game time at which it arrived.
    struct Vibration {
        std::int64_t milliseconds;
        double time;
    };
    // In order of arrival. Tests that run several cases clear it before each one.
    std::vector<Vibration> vibrations;

    // The lookup runs from the player class to its currentActivity, from there to the service name
    // and getSystemService, and ends at vibrate on the vibrator. Names outside that path throw, so
    // an unexpected call shows up instead of passing quietly. shared_from_this requires the bridge
    // to be owned by a shared_ptr.
    JavaClass FindClass(std::string_view name) override {
        if (name != kPlayerClass) throw JavaException("no class " + std::string(name));
        return JavaClass(shared_from_this(), Make("player"));
    }
    // An object's class answers for the object's static fields.
    JavaClass ClassOf(const JavaRef& object) override { return JavaClass(shared_from_this(), Make(NameOf(object))); }
    JavaValue GetStaticField(const JavaRef& owner, std::string_view field) override {
        if (NameOf(owner) == "player" && field == "currentActivity")
            return JavaObject(shared_from_this(), Make("activity"));
        // Reached through ClassOf, which gives the class the same name as its object, so the
        // activity's class also answers to "activity".
        if (NameOf(owner) == "activity" && field == "VIBRATOR_SERVICE") return std::string("vibrator");
        throw JavaException("no field " + std::string(field));
    }
    // Nothing on the path to the vibrator is a static method, so any such call is an error.
    JavaValue CallStatic(const JavaRef&, std::string_view method, std::span<const JavaValue>) override {
        throw JavaException("no static method " + std::string(method));
    }
    JavaValue Call(const JavaRef& object, std::string_view method, std::span<const JavaValue> args) override {
        if (NameOf(object) == "activity" && method == "getSystemService")
            return JavaObject(shared_from_this(), Make("vibrator"));
        // Just the form with a single duration is accepted; a call with more arguments ends in the
        // exception below.
        if (NameOf(object) == "vibrator" && method == "vibrate" && args.size() == 1) {
            // The duration arrives as a whole number, so any fraction was already dropped by the
            // caller. The time is read during the call, which lets tests check when the vibration
            // fell due.
            vibrations.push_back({args[0].As<std::int64_t>(), engine::Time::time()});
            return {};
        }
        throw JavaException("no method " + std::string(method));
    }

private:
    struct Named : JavaRef {
        explicit Named(std::string n) : name(std::move(n)) {}
        std::string name;
    };
    static std::shared_ptr<const JavaRef> Make(std::string name) { return std::make_shared<Named>(std::move(name)); }
    // The cast is unchecked and holds because the references this bridge hands out come from Make.
    // Do not pass it references from another bridge.
    static const std::string& NameOf(const JavaRef& ref) { return static_cast<const Named&>(ref).name; }
};

constexpr float kFrame = 1.0f / 64;  // adds up exactly

// Preferences, audio tracks, the current bridge, the platform and the vibrate manager are all
// static, so SetUp puts each into a known state and TearDown undoes what other tests could notice.
class FireworkFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PreferenceStore::ResetForTests();
        // A store in a temporary folder keeps settings saved by one test, such as the vibrate
        // switch, from reaching the next.
        engine::PreferenceStore::Open(prefs.String());
        engine::Resources::SetAssetsFolder(assets.String());
        for (const char* path : {"Audio/Firework Explode 1short2", "Audio/Firework Explode Immediate",
                                 "Audio/Firework Explode Immediate2"})
            testing_support::WriteToneWav(testing_support::WavResource(assets.Path(), path), 4000, 8000);
        AudioManager::ResetForTests();
        // With a single track behind "Explode" the clip a firework plays is known in advance.
        AudioManager::SetTracks({{"Explode", "Audio/Firework Explode 1short2"}});
        engine::JavaBridge::SetCurrent(bridge);
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        // Comes after the bridge and the platform are set, since this is where the manager looks
        // for the vibrator.
        toolkit::AndroidVibrateManager::Initialize();
        // If the manager were not connected, the cases that expect no vibration would pass for the
        // wrong reason.
        ASSERT_TRUE(toolkit::AndroidVibrateManager::IsInitialized());
        game::RegisterRoundFirework();
        FireworkController::ResetLastColor();
        world.AddCamera();
    }
    void TearDown() override {
        // The manager lets go of the fake before the bridge is taken away.
        toolkit::AndroidVibrateManager::ResetForTests();
        engine::JavaBridge::SetCurrent(nullptr);
        engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
        AudioManager::ResetForTests();
        engine::PreferenceStore::ResetForTests();
    }

    // The two pointers are good until the firework is destroyed; startTime is a copy and stays
    // usable afterwards.
    struct Launched {
        engine::SceneObject* object;
        FireworkController* firework;
        double startTime;
    };
    // Launches a firework and runs the frame in which it starts.
    Launched LaunchAndStart() {
        engine::SceneObject* object =
            engine::Instantiate(engine::Resources::LoadTemplate(game::kRoundFireworkPath), engine::Vector3{});
        world.Step(1, kFrame);
        // Start ran within the step above, so the time read here is that of the starting frame,
        // from which the vibration's delay counts.
        return {object, object->GetComponent<FireworkController>(), engine::Time::time()};
    }
    // At 64 frames a second 0.33 s is 21.12 frames, so the vibration comes 22 frames after the
    // start, at 0.34375 s, inside the window of one frame checked here.
    static void ExpectDueAfter(double vibrationTime, double startTime) {
        // The first frame at least 0.33 s of game time after the start.
        EXPECT_GE(vibrationTime - startTime, 0.33 - 1e-6);
        EXPECT_LT(vibrationTime - startTime, 0.33 + kFrame);
    }

    testing_support::TestWorld world;
    testing_support::TempFolder prefs;
    testing_support::TempFolder assets;
    // The test keeps its own handle to read the recorded vibrations, while JavaBridge::SetCurrent
    // gets the same object.
    std::shared_ptr<FakeVibratorBridge> bridge = std::make_shared<FakeVibratorBridge>();
};

// Pitch falls as 1.1 - 0.5 * strength and length grows as 20 * strength + 15. The case 0.99 gives
// 34.8 ms, which must become 34: it tells truncation from rounding, which the whole-numbered cases
// cannot.
TEST_F(FireworkFeedbackTest, StrengthZeroAndOneGiveTheEndsOfThePitchAndVibrationRanges) {
    const struct {
        float strength;
        float pitch;
        std::int64_t milliseconds;
    } cases[] = {{0.0f, 1.1f, 15}, {1.0f, 0.6f, 35}, {0.5f, 0.85f, 25}, {0.99f, 0.605f, 34}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(FireworkController::ExplosionPitch(c.strength), c.pitch) << c.strength;
        EXPECT_EQ(static_cast<std::int64_t>(FireworkController::VibrationLengthFor(c.strength)), c.milliseconds)
            << c.strength;
    }
}

TEST_F(FireworkFeedbackTest, EachFireworkBangsOnItsOwnSourceDeeperTheStrongerAndVibratesForItsTruncatedLength) {
    // Clips are compared by pointer below, which relies on Resources returning the same clip for
    // the same path.
    const auto explode = engine::Resources::LoadAudioClip("Audio/Firework Explode 1short2");
    // A length of 34.2 becomes 34 either way, whereas 34.8 becomes 34 when truncated and 35 when
    // rounded. At least one draw must be of the second kind for the length check to mean anything.
    bool sawAFractionOfAHalfOrMore = false;
    for (int i = 0; i < 40; ++i) {
        bridge->vibrations.clear();
        const Launched f = LaunchAndStart();
        const float s = f.firework->strength();
        auto* source = f.object->GetComponent<engine::AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->clip, explode);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_FALSE(source->loop);
        EXPECT_FLOAT_EQ(source->volume, 0.6f);
        EXPECT_FLOAT_EQ(source->pitch, 1.1f - 0.5f * s) << s;

        // Exactly the 22 frames after which the vibration is due.
        world.Step(22, kFrame);
        ASSERT_EQ(bridge->vibrations.size(), 1u) << i;
        const float length = 20 * s + 15;
        EXPECT_EQ(bridge->vibrations[0].milliseconds, static_cast<std::int64_t>(length)) << s;
        sawAFractionOfAHalfOrMore |= length - std::floor(length) >= 0.5f;
        ExpectDueAfter(bridge->vibrations[0].time, f.startTime);
        engine::Destroy(f.object);
        // Lets the destroyed firework go before the next round begins.
        world.Step(1, kFrame);
    }
    EXPECT_TRUE(sawAFractionOfAHalfOrMore) << "no case told truncation from rounding";
}

TEST_F(FireworkFeedbackTest, VibrationIsDecidedAtTheStartWhateverTheSwitchSaysLater) {
    // Both directions are needed: switched on too late must give nothing, and switched off too
    // late must still give one vibration.
    const struct {
        bool atStart;
        bool afterwards;
        bool vibrates;
    } cases[] = {{false, true, false}, {true, false, true}};
    for (const auto& c : cases) {
        bridge->vibrations.clear();
        SettingsManager::SetVibrate(c.atStart);
        const Launched f = LaunchAndStart();
        // Only two frames past the start, so the switch changes while the vibration is still
        // waiting.
        world.Step(2, kFrame);
        SettingsManager::SetVibrate(c.afterwards);
        // Another 0.625 s, well beyond the 0.33 s delay, so a vibration that is going to come has
        // come.
        world.Step(40, kFrame);
        EXPECT_EQ(bridge->vibrations.size(), c.vibrates ? 1u : 0u) << "on at the start: " << c.atStart;
        engine::Destroy(f.object);
        world.Step(1, kFrame);
    }
}

TEST_F(FireworkFeedbackTest, FireworksInQuickSuccessionEachVibrateTheirOwnLengthAfterTheirOwnStartEvenWhenGone) {
    std::vector<Launched> launched;
    for (int i = 0; i < 3; ++i) {
        launched.push_back(LaunchAndStart());
        // Launches are five frames apart, so the third starts about 0.16 s after the first and all
        // three waits overlap.
        world.Step(4, kFrame);
    }
    std::vector<std::int64_t> lengths;
    // Read before the first firework is destroyed, as its pointer is no use afterwards.
    for (const auto& f : launched) lengths.push_back(static_cast<std::int64_t>(f.firework->vibrationMilliseconds()));
    // The first one is gone before its vibration is due.
    engine::Destroy(launched[0].object);
    // The first firework is 14 frames old here, about 0.22 s, so its vibration is still to come.
    // Forty more frames cover the youngest one's 22 as well.
    world.Step(40, kFrame);

    ASSERT_EQ(bridge->vibrations.size(), 3u);
    // Equal delays keep the vibrations in launch order, so entry i belongs to firework i. Just the
    // copied startTime is read, not the pointers.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bridge->vibrations[i].milliseconds, lengths[i]) << i;
        ExpectDueAfter(bridge->vibrations[i].time, launched[i].startTime);
    }
}

TEST_F(FireworkFeedbackTest, WhileSoundsAreMutedAFireworkIsSilentButStillVibrates) {
    AudioManager::SetIsSoundMuted(true);
    const Launched f = LaunchAndStart();
    auto* source = f.object->GetComponent<engine::AudioSource>();
    EXPECT_FALSE(source->isPlaying());
    // Muted means the source was not even given a clip, rather than playing one at no volume.
    EXPECT_EQ(source->clip, nullptr);
    world.Step(22, kFrame);
    EXPECT_EQ(bridge->vibrations.size(), 1u);
}

TEST_F(FireworkFeedbackTest, TheGameStateManagerRegistersSixBangsAndExplodeIsAnyOfThemNeverTwiceInARow) {
    const char* const paths[] = {"Audio/Firework Explode 1short2", "Audio/Firework Explode Immediate",
                                 "Audio/Firework Explode Immediate2", "Audio/Firework Explode Crackle",
                                 "Audio/Firework Explode Rumble", "Audio/Firework Explode Snap"};
    for (const char* path : paths)
        testing_support::WriteToneWav(testing_support::WavResource(assets.Path(), path), 4000, 8000);
    // Drops the single track from SetUp, so that the tracks found below are those the manager
    // registers.
    AudioManager::ResetForTests();
    // No frame runs before the names are used, so the tracks must be registered as soon as the
    // component is added.
    world.scene.CreateObject("GamePlayScene").AddComponent<game::GameStateManager>();
    const char* const names[] = {"Explode2", "Explode3", "Explode4", "Explode5", "Explode6"};
    // The numbered names begin at the second file: "Explode2" is paths[1] and "Explode6" is
    // paths[5]. The first file has no numbered name and is reached through "Explode".
    for (std::size_t i = 0; i < 5; ++i) {
        auto& source = world.scene.CreateObject("Speaker").AddComponent<engine::AudioSource>();
        AudioManager::PlaySound(names[i], source);
        EXPECT_EQ(source.clip, engine::Resources::LoadAudioClip(paths[i + 1])) << names[i];
    }
    // The fireworks' own way: each plays "Explode".
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (const char* path : paths) clips.push_back(engine::Resources::LoadAudioClip(path));
    std::vector<int> played(6, 0);
    // Null at first, so the first bang has nothing to repeat.
    std::shared_ptr<engine::AudioClip> last;
    for (int i = 0; i < 60; ++i) {
        const Launched f = LaunchAndStart();
        const auto clip = f.object->GetComponent<engine::AudioSource>()->clip;
        const auto at = std::find(clips.begin(), clips.end(), clip);
        // Must stop the test on failure, because the position is used as an index into played.
        ASSERT_NE(at, clips.end()) << i;
        ++played[static_cast<std::size_t>(at - clips.begin())];
        EXPECT_NE(clip, last) << "the same bang twice in a row, at " << i;
        last = clip;
        engine::Destroy(f.object);
        world.Step(1, kFrame);
    }
    // Sixty launches give six variants ample chance, so a zero means one is left out of the draw.
    for (std::size_t v = 0; v < 6; ++v) EXPECT_GT(played[v], 0) << paths[v] << " never played";
}

// The argument is the place across the view, from 0 at the left edge to 1 at the right; the middle
// gives no pan, and a place beyond an edge, such as -3, gets that edge's pan.
TEST_F(FireworkFeedbackTest, ABangIsPannedByItsPlaceAcrossTheView) {
    EXPECT_FLOAT_EQ(FireworkController::ExplosionPan(0.5f), 0);
    EXPECT_FLOAT_EQ(FireworkController::ExplosionPan(0), -FireworkController::kPanWidth);
    EXPECT_FLOAT_EQ(FireworkController::ExplosionPan(1), FireworkController::kPanWidth);
    EXPECT_FLOAT_EQ(FireworkController::ExplosionPan(-3), -FireworkController::kPanWidth);
    // A NaN compares false with both limits, so clamping alone would not catch it; the expected
    // answer is the centre.
    EXPECT_FLOAT_EQ(FireworkController::ExplosionPan(std::nanf("")), 0);
}

}  // namespace
