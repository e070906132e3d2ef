// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/toolkit/Audio/AudioTestSupport.h"
#include "toolkit/Audio/AudioManager.h"
#include "toolkit/Audio/AudioRandomizer.h"
#include "toolkit/Audio/AudioSourceExtension.h"
#include "toolkit/Audio/ButtonSoundEffectController.h"
#include "toolkit/Audio/PlayAudioAndDestroyController.h"
#include "toolkit/Audio/SoundEffectManager.h"
#include "toolkit/Timing/AutoBehaviour.h"

namespace {
using engine::AudioSource;
using toolkit::AudioManager;
using toolkit::SoundEffectManager;
namespace AudioSourceExtension = toolkit::AudioSourceExtension;

// Checks the helpers built around AudioManager: one child source per clip, button sounds, random
// clip and pitch, objects that go away with their sound, and volume fades. Each test builds its
// objects in the world of the base fixture, sets a component's fields inside a batch, and then
// steps the world or feeds it input events. The effect is read back from the sources' clip, pitch,
// volume and playing state. Whether the sound mute and the sound volume apply differs from helper
// to helper, so several tests switch the mute on just to pin that down.
class SoundHelpersTest : public audio_test::AudioTest {
protected:
    // Fields a scene sets are set inside the batch, before the behaviour awakes.
    template <class T, class Setup>
    T& AddInBatch(engine::SceneObject& object, Setup setup) {
        world.world.BeginBatch();
        T& behaviour = object.AddComponent<T>();
        setup(behaviour);
        world.world.EndBatch();
        return behaviour;
    }
};

// --- SoundEffectManager --------------------------------------------------------------------------

TEST_F(SoundHelpersTest, EachClipGetsOneChildUnderTheParentAtItsPositionUnrotatedAndReusedForTheNextPlay) {
    auto& parent = world.scene.CreateObject("Button");
    parent.transform().localPosition = {2, 3, 1};
    // The parent is moved and turned, so the child's unrotated world rotation below cannot simply
    // be inherited.
    parent.transform().localRotation = engine::Quaternion::EulerZ(40);
    const auto click = MakeClip("Click");
    const auto hover = MakeClip("Hover");

    AudioSource* first = SoundEffectManager::PlaySound(parent.transform(), click, 1.2f, 0.7f);
    ASSERT_NE(first, nullptr);
    // Moves playback on, so that the restart shows as a position back at 0.
    PlayFor(500);
    ASSERT_GT(first->positionSamples(), 0.0);
    AudioSource* again = SoundEffectManager::PlaySound(parent.transform(), click);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->positionSamples(), 0.0);  // restarted, cutting the earlier playback
    ASSERT_EQ(parent.childCount(), 1u);
    engine::SceneObject* child = parent.GetChild(0);
    // The child is named after the clip, and that name is how the next play finds it again.
    EXPECT_EQ(child->name, "Click");
    EXPECT_EQ(&first->sceneObject(), child);
    const engine::Vector3 at = child->transform().position();
    EXPECT_NEAR(at.x, 2, 1e-5);
    EXPECT_NEAR(at.y, 3, 1e-5);
    EXPECT_NEAR(at.z, 1, 1e-5);
    const engine::Quaternion turn = child->transform().rotation();
    EXPECT_NEAR(turn.z, 0, 1e-5);
    // A quaternion and its negative are the same rotation, so w may be 1 or -1.
    EXPECT_NEAR(std::abs(turn.w), 1, 1e-5);

    // Another clip gets a child of its own, so it does not cut off the first sound; both are
    // playing afterwards.
    AudioSource* other = SoundEffectManager::PlaySound(parent.transform(), hover, 0.9f, 0.4f);
    EXPECT_NE(other, first);
    EXPECT_EQ(parent.childCount(), 2u);
    EXPECT_EQ(other->sceneObject().name, "Hover");
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(other->isPlaying());
    EXPECT_EQ(other->clip, hover);
    EXPECT_FALSE(other->loop);
    EXPECT_FLOAT_EQ(other->volume, 0.4f);
    EXPECT_FLOAT_EQ(other->pitch, 0.9f);
}

TEST_F(SoundHelpersTest, SoundEffectsIgnoreTheSoundMuteAndTheSoundVolume) {
    AudioManager::SetIsSoundMuted(true);
    AudioManager::SetSoundVolume(0.1f);
    auto& parent = world.scene.CreateObject("Button");
    AudioSource* source = SoundEffectManager::PlaySound(parent.transform(), MakeClip("Click"), 1, 0.7f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->mute);
    // 0.7 as passed in, not 0.1 x 0.7 = 0.07. A caller that wants the mute or the sound volume
    // respected has to see to it itself.
    EXPECT_FLOAT_EQ(source->volume, 0.7f);
}

TEST_F(SoundHelpersTest, OnlyADirectChildCountsAndAChildWithoutASourceGetsOne) {
    auto& parent = world.scene.CreateObject("Panel");
    // The name matches, but this is a grandchild: a search through the whole subtree would wrongly
    // play on it.
    auto& nested = parent.CreateChild("Row").CreateChild("Click");
    AudioSource& made = SoundEffectManager::GetOrCreateAudioSource(parent.transform(), "Click");
    EXPECT_NE(&made.sceneObject(), &nested);
    EXPECT_EQ(made.sceneObject().parent(), &parent);
    EXPECT_EQ(nested.GetComponent<AudioSource>(), nullptr);

    // Right name but no source yet: the component is added to this child instead of making a
    // second "Hover".
    auto& bare = parent.CreateChild("Hover");
    AudioSource& attached = SoundEffectManager::GetOrCreateAudioSource(parent.transform(), "Hover");
    EXPECT_EQ(&attached.sceneObject(), &bare);
    // "Row", the new "Click" and "Hover".
    EXPECT_EQ(parent.childCount(), 3u);
    EXPECT_EQ(&SoundEffectManager::GetOrCreateAudioSource(parent.transform(), "Hover"), &attached);
}

// --- ButtonSoundEffectController -----------------------------------------------------------------

// A button in the middle of a canvas with its sounds, reached by pointers as a player's are.
class ButtonSoundsTest : public SoundHelpersTest {
protected:
    // The base set-up runs first, because the canvas and the button are built in the world it
    // prepares.
    void SetUp() override {
        SoundHelpersTest::SetUp();
        auto& canvasObject = world.scene.CreateObject("Canvas");
        canvas = &canvasObject.AddComponent<engine::Canvas>();
        canvasObject.AddComponent<engine::RectTransform>();
        buttonObject = &canvasObject.CreateChild("Button");
        buttonObject->AddComponent<engine::RectTransform>().setSizeDelta({200, 100});
        buttonObject->AddComponent<engine::Image>();
        button = &buttonObject->AddComponent<engine::Button>();
    }
    toolkit::ButtonSoundEffectController& AddSounds(std::shared_ptr<engine::AudioClip> enter,
                                                    std::shared_ptr<engine::AudioClip> click) {
        return AddInBatch<toolkit::ButtonSoundEffectController>(*buttonObject, [&](auto& b) {
            b.MouseEnterAudioClip = std::move(enter);
            b.MouseClickAudioClip = std::move(click);
        });
    }
    // Worked out afresh at each call from the current layout, in the screen coordinates the input
    // events use.
    engine::Vector2 Centre() const {
        return canvas->ScreenRectOf(*buttonObject->GetComponent<engine::RectTransform>()).center();
    }
    // Queued input takes effect during a step, so each helper below steps after every event.
    void Step() { world.world.Step(1.0f / 60); }
    void MouseTo(engine::Vector2 at) {
        engine::Input::Enqueue(engine::InputEvent::MouseMove(at.x, at.y));
        Step();
    }
    // Press and release fall into separate frames, as with a real click.
    void MouseClick() {
        const engine::Vector2 at = Centre();
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, true, at.x, at.y));
        Step();
        engine::Input::Enqueue(engine::InputEvent::Mouse(0, false, at.x, at.y));
        Step();
    }
    // Began and Ended carry the same finger number, which ties them together as one touch.
    void Tap() {
        const engine::Vector2 at = Centre();
        engine::Input::Enqueue(engine::InputEvent::TouchAt(1, engine::TouchPhase::Began, at.x, at.y));
        Step();
        engine::Input::Enqueue(engine::InputEvent::TouchAt(1, engine::TouchPhase::Ended, at.x, at.y));
        Step();
    }
    // The source a clip plays on, under the button; nullptr while it never played.
    AudioSource* SourceOf(const std::string& clipName) const {
        // Relies on each clip playing on a child that bears its name.
        engine::SceneObject* child = buttonObject->Find(clipName);
        return child ? child->GetComponent<AudioSource>() : nullptr;
    }

    // These three point at objects owned by the world, are filled by SetUp and must not be deleted
    // here.
    engine::Canvas* canvas = nullptr;
    engine::SceneObject* buttonObject = nullptr;
    engine::Button* button = nullptr;
};

TEST_F(ButtonSoundsTest, TheMouseEnteringPlaysAtAVariedPitchAndAClickAtOneAtTheSoundVolume) {
    const auto clip = MakeClip("Tick");  // one clip for both: the click must reset the pitch
    AddSounds(clip, clip);
    Step();
    // Start outside the expected range on the wrong sides, so the first pitch replaces both.
    float low = 2, high = 0;
    for (int i = 0; i < 200; ++i) {
        // Entering only happens on the way in, so the pointer has to leave the button before each
        // round.
        MouseTo({10, 10});  // off the button
        MouseTo(Centre());
        const AudioSource* source = SourceOf("Tick");
        ASSERT_NE(source, nullptr) << i;
        ASSERT_TRUE(source->isPlaying());
        ASSERT_GE(source->pitch, 0.9f);
        ASSERT_LE(source->pitch, 1.1f);
        ASSERT_FLOAT_EQ(source->volume, AudioManager::SoundVolume);
        low = std::min(low, source->pitch);
        high = std::max(high, source->pitch);
    }
    // Shows that the range is really used. If the pitches are spread evenly, a tenth of them fall
    // below 0.92, and 200 draws without one is practically impossible.
    EXPECT_LT(low, 0.92f);
    EXPECT_GT(high, 1.08f);

    int clicks = 0;
    button->onClick.Add([&clicks] { ++clicks; });
    MouseClick();
    EXPECT_EQ(clicks, 1);  // the button hears it too
    // Both sounds use the same clip and so the same name, which gives them a single shared child.
    ASSERT_EQ(buttonObject->childCount(), 1u);
    // Entering left this same source at a varied pitch, so a click that did not set the pitch
    // would keep that one.
    EXPECT_EQ(SourceOf("Tick")->pitch, 1.0f);
    EXPECT_FLOAT_EQ(SourceOf("Tick")->volume, AudioManager::SoundVolume);
    EXPECT_TRUE(SourceOf("Tick")->isPlaying());
}

TEST_F(ButtonSoundsTest, AFingerTapPlaysEachClipOnItsOwnChildAndAnEmptyClipPlaysNothing) {
    const auto enter = MakeClip("Enter");
    const auto click = MakeClip("Click");
    auto& sounds = AddSounds(enter, click);
    Step();
    // A finger landing counts as entering and lifting it as a click, so one tap plays both clips.
    Tap();
    ASSERT_NE(SourceOf("Enter"), nullptr);
    ASSERT_NE(SourceOf("Click"), nullptr);
    EXPECT_EQ(SourceOf("Enter")->clip, enter);
    EXPECT_EQ(SourceOf("Click")->clip, click);
    EXPECT_TRUE(SourceOf("Click")->isPlaying());

    // Only a click sound, as the toy's buttons have: the touch landing is silent.
    SourceOf("Enter")->Stop();
    // Both sources stay under the button after the tap, so they are stopped to keep the first
    // tap's sounds out of the checks below.
    SourceOf("Click")->Stop();
    // Changed on the live component: the clip is read when the event comes, not stored at the
    // start.
    sounds.MouseEnterAudioClip = nullptr;
    Step();
    engine::Input::Enqueue(engine::InputEvent::TouchAt(2, engine::TouchPhase::Began, Centre().x, Centre().y));
    Step();
    // With no enter clip the landing is silent, and the click sound waits for the finger to lift.
    EXPECT_FALSE(SourceOf("Enter")->isPlaying());
    EXPECT_FALSE(SourceOf("Click")->isPlaying());
    engine::Input::Enqueue(engine::InputEvent::TouchAt(2, engine::TouchPhase::Ended, Centre().x, Centre().y));
    Step();
    EXPECT_FALSE(SourceOf("Enter")->isPlaying());
    EXPECT_TRUE(SourceOf("Click")->isPlaying());
}

TEST_F(ButtonSoundsTest, NothingPlaysWhileSoundsAreMutedOrTheButtonDoesNotAnswer) {
    AddSounds(MakeClip("Enter"), MakeClip("Click"));
    Step();
    AudioManager::SetIsSoundMuted(true);
    Tap();
    MouseClick();
    // Not even a child is made. The controller itself has to check the mute, since
    // SoundEffectManager plays regardless.
    EXPECT_EQ(buttonObject->childCount(), 0u);
    AudioManager::SetIsSoundMuted(false);
    button->interactable = false;
    Tap();
    MouseClick();
    EXPECT_EQ(buttonObject->childCount(), 0u);
    button->interactable = true;
    Tap();
    // The same tap now makes both children, which proves that the zeros above came from the mute
    // and the disabled button and not from input that missed.
    EXPECT_EQ(buttonObject->childCount(), 2u);
}

// --- AudioRandomizer -----------------------------------------------------------------------------

TEST_F(SoundHelpersTest, ARandomizerWithTheDefaultsPlaysARandomClipAtARandomPitchEvenWhileSoundsAreMuted) {
    AudioManager::SetIsSoundMuted(true);
    const std::vector<std::shared_ptr<engine::AudioClip>> clips = {MakeClip("A"), MakeClip("B"), MakeClip("C")};
    std::set<const engine::AudioClip*> picked;
    float low = 2, high = 0;
    for (int i = 0; i < 100; ++i) {
        auto& object = world.scene.CreateObject("Pop");
        auto& source = object.AddComponent<AudioSource>();
        source.volume = 0.42f;
        // The randomizer starts the sound as soon as the batch ends, so the checks below need no
        // world step.
        AddInBatch<toolkit::AudioRandomizer>(object, [&](auto& r) { r.AudioClips = clips; });
        ASSERT_TRUE(source.isPlaying());
        ASSERT_GE(source.pitch, 0.9f);
        ASSERT_LE(source.pitch, 1.1f);
        ASSERT_FLOAT_EQ(source.volume, 0.42f);  // its own volume, not the sound volume
        ASSERT_NE(std::find(clips.begin(), clips.end(), source.clip), clips.end());
        picked.insert(source.clip.get());
        low = std::min(low, source.pitch);
        high = std::max(high, source.pitch);
    }
    // Each of the three clips came up at least once; with an even choice, 100 draws would
    // practically never miss one.
    EXPECT_EQ(picked.size(), clips.size());
    // Looser limits than in the button test because there are only half as many draws: a quarter
    // of the range lies beyond each.
    EXPECT_LT(low, 0.95f);
    EXPECT_GT(high, 1.05f);
}

TEST_F(SoundHelpersTest, ARandomizerKeepsThePitchWhenNotRandomAndTheClipWhenItsListIsEmpty) {
    auto& object = world.scene.CreateObject("Pop");
    auto& source = object.AddComponent<AudioSource>();
    const auto own = MakeClip("Own");
    source.clip = own;
    source.pitch = 1.7f;
    // The clip list stays empty and the pitch is fixed, so the source plays just as it was set up.
    AddInBatch<toolkit::AudioRandomizer>(object, [](auto& r) { r.IsPitchRandom = false; });
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip, own);
    EXPECT_FLOAT_EQ(source.pitch, 1.7f);

    auto& ranged = world.scene.CreateObject("Ranged");
    auto& rangedSource = ranged.AddComponent<AudioSource>();
    rangedSource.clip = own;
    AddInBatch<toolkit::AudioRandomizer>(ranged, [](auto& r) {
        // Lies wholly above the default range of 0.9 to 1.1, so a randomizer that ignored these
        // fields could not pass.
        r.PitchMinimum = 2.0f;
        r.PitchMaximum = 2.5f;
    });
    EXPECT_GE(rangedSource.pitch, 2.0f);
    EXPECT_LE(rangedSource.pitch, 2.5f);
}

// --- PlayAudioAndDestroyController -----------------------------------------------------------------

TEST_F(SoundHelpersTest, APlayAndDestroyObjectPlaysThroughTheAudioManagerAndGoesWithItsClipMutedOrNot) {
    for (const bool muted : {false, true}) {
        AudioManager::SetIsSoundMuted(muted);
        auto& object = world.scene.CreateObject("Pop");
        engine::Ref<engine::SceneObject> alive(&object);
        auto& source = object.AddComponent<AudioSource>();
        source.clip = MakeClip("Pop");  // half a second
        // Unlike the 0.3 that playing would set, so it shows whether the source was touched.
        source.volume = 0.9f;
        AddInBatch<toolkit::PlayAudioAndDestroyController>(object, [](auto& c) {
            c.PitchMin = 0.8f;
            c.PitchMax = 1.2f;
            c.Volume = 0.5f;
        });
        EXPECT_FALSE(source.isPlaying()) << muted << ": before its first frame";

        world.Step(1, 0.125f);  // Start, at 0.125 s
        EXPECT_EQ(source.isPlaying(), !muted) << muted;
        if (muted) {
            // Muted, AudioManager leaves the source alone and it keeps its own volume.
            EXPECT_FLOAT_EQ(source.volume, 0.9f);
        } else {
            EXPECT_FLOAT_EQ(source.volume, 0.3f);  // 0.6 x 0.5
            EXPECT_GE(source.pitch, 0.8f);
            EXPECT_LE(source.pitch, 1.2f);
        }
        // Counted from Start, not from creation: these three steps reach 0.375 s, and the next one
        // reaches the clip's 0.5 s.
        world.Step(3, 0.125f);
        EXPECT_TRUE(alive) << muted;
        world.Step(1, 0.125f);  // half a second after its Start
        // Goes after the same time when muted, so the lifetime comes from the clip's length and
        // not from waiting until the source falls silent.
        EXPECT_FALSE(alive) << muted;
    }
}

// --- FadeOut -----------------------------------------------------------------------------------------

class FadeOutTest : public SoundHelpersTest {
protected:
    AudioSource& PlayingSource(float volume = 0.8f) {
        AudioSource& source = NewSource("Music");
        // 80000 samples at 8000 a second last 10 s, longer than any test here runs, so a source
        // that stops was stopped by the fade and not by the end of its clip.
        source.clip = MakeClip("Song", 80000);
        source.volume = volume;
        source.Play();
        return source;
    }
    // Frames of a quarter second: elapsed times add up exactly.
    void Frames(int count) { world.Step(count, 0.25f); }
};

TEST_F(FadeOutTest, WithTheDefaultsTheVolumeFallsOverThreeSecondsOnTheSourcesAutoBehaviourThenTheSourceStops) {
    AudioSource& source = PlayingSource(0.8f);
    int called = 0;
    auto state = AudioSourceExtension::FadeOut(source, nullptr, 0, 3, true, [&] { ++called; });
    // With no host given, the fade adds an AutoBehaviour to the source's own object to run on.
    EXPECT_NE(source.sceneObject().GetComponent<toolkit::AutoBehaviour>(), nullptr);
    EXPECT_EQ(state->Source.Get(), &source);
    EXPECT_TRUE(state->IsFading);
    EXPECT_FLOAT_EQ(source.volume, 0.8f);  // the first step ran inside the call, at elapsed 0

    for (int frame = 1; frame <= 11; ++frame) {
        Frames(1);
        // A straight line down from the starting volume: after frame 4, 1 s of 3 has passed and
        // 0.8 x 2/3 = 0.533 is left.
        ASSERT_NEAR(source.volume, 0.8f * (1 - 0.25f * static_cast<float>(frame) / 3), 1e-5) << frame;
        ASSERT_TRUE(source.isPlaying()) << frame;
        ASSERT_TRUE(state->IsFading) << frame;
    }
    Frames(1);  // 3 s
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(state->IsFading);
    EXPECT_EQ(called, 1);
    // The step that reaches 3 s ends the fade before writing a volume, so the value of frame 11
    // stays: 0.8 x (1 - 2.75 / 3) = 0.067.
    EXPECT_NEAR(source.volume, 0.8f / 12, 1e-5);  // the last frame's volume, not 0
    // Further frames must not call the callback a second time.
    Frames(4);
    EXPECT_EQ(called, 1);
}

TEST_F(FadeOutTest, TheDefaultArgumentsFadeForThreeSecondsAndStop) {
    AudioSource& source = PlayingSource(0.6f);
    auto state = AudioSourceExtension::FadeOut(source);
    // 11 x 0.25 = 2.75 s, the last frame before the default 3 s are over.
    Frames(11);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(state->IsFading);
    Frames(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(state->IsFading);
}

TEST_F(FadeOutTest, WithoutStopOnFinishedTheSourcePlaysOnAtTheLastSmallVolume) {
    AudioSource& source = PlayingSource(0.6f);
    int called = 0;
    auto state = AudioSourceExtension::FadeOut(source, nullptr, 0, 3, false, [&] { ++called; });
    Frames(16);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FALSE(state->IsFading);
    EXPECT_EQ(called, 1);
    // 0.6 / 12 = 0.05: the fade does not end in full silence, so a caller that keeps the source
    // playing still has a faint sound.
    EXPECT_NEAR(source.volume, 0.6f / 12, 1e-5);
}

TEST_F(FadeOutTest, ClearingAllThreeFlagsFreezesTheVolumeWithoutCallbackOrStop) {
    AudioSource& source = PlayingSource(0.9f);
    int called = 0;
    auto state = AudioSourceExtension::FadeOut(source, nullptr, 0, 3, true, [&] { ++called; });
    Frames(4);
    const float frozen = source.volume;
    // After 1 s of 3 a third of the volume is gone: 0.9 x 2/3 = 0.6.
    EXPECT_NEAR(frozen, 0.9f * (1 - 1.0f / 3), 1e-5);
    // IsFading ends the fading, while the callback and the stop each depend on a flag of their
    // own. All three must be cleared to abandon a fade without a trace.
    state->IsFading = false;
    state->CallCallback = false;
    state->ShouldStop = false;
    Frames(12);
    EXPECT_FLOAT_EQ(source.volume, frozen);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(state->IsFading);
}

TEST_F(FadeOutTest, ClearingOnlyIsFadingEndsTheFadeAtItsNextStepWithCallbackAndStop) {
    AudioSource& source = PlayingSource(0.9f);
    int called = 0;
    auto state = AudioSourceExtension::FadeOut(source, nullptr, 0, 3, true, [&] { ++called; });
    Frames(2);
    const float frozen = source.volume;
    state->IsFading = false;
    Frames(1);
    // The step that finds the flag cleared writes no volume, so it stays at 0.9 x (1 - 0.5 / 3) =
    // 0.75.
    EXPECT_FLOAT_EQ(source.volume, frozen);
    // ShouldStop and CallCallback were left set, so ending early still finishes like a complete
    // fade.
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(called, 1);
}

TEST_F(FadeOutTest, AWaitComesFirstAndTheFadeStartsFromTheVolumeAfterIt) {
    AudioSource& source = PlayingSource(0.8f);
    // One second of waiting, then a fade of two, with stopping left at its default.
    auto state = AudioSourceExtension::FadeOut(source, nullptr, 1.0f, 2.0f);
    source.volume = 0.5f;  // changed during the wait
    Frames(4);             // 1 s: the wait is over, the fade's first step writes its starting volume
    EXPECT_FLOAT_EQ(source.volume, 0.5f);
    Frames(4);  // 1 s into the fade of 2 s
    // Halfway through the fade: 0.5 x (1 - 1 / 2). Starting from the 0.8 of the call would have
    // given 0.4.
    EXPECT_NEAR(source.volume, 0.25f, 1e-5);
    EXPECT_TRUE(source.isPlaying());
    Frames(4);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(state->IsFading);
}

TEST_F(FadeOutTest, ClearingIsFadingDuringTheWaitEndsTheFadeWhenTheWaitIsOverWithTheVolumeUntouched) {
    AudioSource& source = PlayingSource(0.8f);
    int called = 0;
    auto state = AudioSourceExtension::FadeOut(source, nullptr, 1.0f, 2.0f, true, [&] { ++called; });
    // Cleared before the fading has begun; the end of the wait must not set it again.
    state->IsFading = false;
    // 0.75 s in, the wait is still running. It does not look at the flag, so neither the stop nor
    // the callback comes early.
    Frames(3);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(called, 0);
    Frames(1);
    // No step of the fade ran, so not even a starting volume was written.
    EXPECT_FLOAT_EQ(source.volume, 0.8f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(called, 1);
}

TEST_F(FadeOutTest, AFadeOnAGivenHostEndsWithItAndLeavesTheStateFading) {
    AudioSource& source = PlayingSource(0.8f);
    // The host sits on another object, so it can be destroyed while the source lives on.
    auto& host = world.scene.CreateObject("Host").AddComponent<toolkit::AutoBehaviour>();
    auto state = AudioSourceExtension::FadeOut(source, &host);
    EXPECT_EQ(source.sceneObject().GetComponent<toolkit::AutoBehaviour>(), nullptr);
    Frames(2);
    EXPECT_LT(source.volume, 0.8f);
    // Destroys only the component, not its object; that is enough to end what runs on it.
    engine::Destroy(&host);
    Frames(1);  // the host goes at the end of this frame
    const float reached = source.volume;
    // 5 s, well beyond what was left of the fade, so a fade that was still running would have
    // finished by now.
    Frames(20);
    EXPECT_FLOAT_EQ(source.volume, reached);
    EXPECT_TRUE(source.isPlaying());
    // The closing steps never ran, so the flag stays set. Code that waits for IsFading to clear
    // would wait forever once the host is gone.
    EXPECT_TRUE(state->IsFading);
}

}  // namespace
