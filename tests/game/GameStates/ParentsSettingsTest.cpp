// SPDX-License-Identifier: GPL-3.0-or-later
// The settings a parent adds for the child: the sound's volume slider and the bedtime choice,
// reached through the menu and worked with taps and drags as a finger would.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/Backdrop.h"
#include "engine/store/PreferenceStore.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/FireworkController.h"
#include "game/FireworksShowController.h"
#include "game/GUI/DialogController.h"
#include "game/GUI/Look.h"
#include "game/GUI/Slider.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/support/ScreensFixture.h"
#include "toolkit/Audio/AudioManager.h"

namespace {

namespace Paths = game::ScenePaths;
using game::SettingsManager;
using toolkit::AudioManager;

class ParentsSettingsTest : public testing_support::ScreensFixture {
protected:
    struct Size {
        int width, height;
    };
    std::string SettingsFile() {
        std::ifstream in(engine::PreferenceStore::FilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void OpenSettings() {
        SeenThisVersion();
        Start();
        Click(Paths::kSettingsButton);
        ASSERT_EQ(State(), "SettingsState");
    }
    game::Slider& Slider() { return Get<game::Slider>(Paths::kVolumeSlider); }
    engine::Rect RectOf(const char* path) {
        const engine::SceneObject& object = Object(path);
        return engine::Canvas::Of(object)->ScreenRectOf(*object.GetComponent<engine::RectTransform>());
    }
    // Where the knob's centre is for a value: the knob stays inside the row at both ends.
    engine::Vector2 KnobCentreFor(float value) {
        const engine::Rect row = RectOf(Paths::kVolumeSlider);
        const float knob = row.height;  // a round knob as tall as the row
        return {row.xMin() + knob / 2 + value * (row.width - knob), row.center().y};
    }
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 12) {
        const int id = nextFinger++;
        engine::Input::Enqueue(engine::InputEvent::TouchAt(id, engine::TouchPhase::Began, from.x, from.y));
        Step(1);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            engine::Input::Enqueue(engine::InputEvent::TouchAt(id, engine::TouchPhase::Moved, from.x + (to.x - from.x) * t,
                                                               from.y + (to.y - from.y) * t));
            Step(1);
        }
        engine::Input::Enqueue(engine::InputEvent::TouchAt(id, engine::TouchPhase::Ended, to.x, to.y));
        Step(1);
    }
};

TEST_F(ParentsSettingsTest, ATapOnTheVolumeSliderSetsTheVolumeWhereTheFingerIsAndStoresItAtOnce) {
    for (const Size size : {Size{1280, 720}, Size{720, 1280}}) {
        engine::Screen::SetSize(size.width, size.height);
        OpenSettings();
        EXPECT_EQ(Slider().value(), 1) << "full volume when nothing is stored";
        const struct {
            float at;  // the tap, as a share of the knob's travel
            int percent;
        } cases[] = {{0.5f, 50}, {0, 0}, {0.25f, 25}, {1, 100}, {0.8f, 80}};
        for (const auto& c : cases) {
            Tap(KnobCentreFor(c.at));
            EXPECT_EQ(AudioManager::SoundVolumePercent(), c.percent) << c.at << " at " << size.width;
            EXPECT_EQ(engine::PreferenceStore::GetInt("SoundVolume", -1), c.percent) << c.at;
            // The knob went to the finger.
            const engine::Rect knob =
                engine::Canvas::Of(Object(Paths::kVolumeSlider))->ScreenRectOf(*Slider().knob());
            EXPECT_NEAR(knob.center().x, KnobCentreFor(static_cast<float>(c.percent) / 100).x, 1.5f) << c.at;
        }
        // The row's very ends, under the knob's outer half: the ends of the scale.
        const engine::Rect row = RectOf(Paths::kVolumeSlider);
        Tap({row.xMin() + 2, row.center().y});
        EXPECT_EQ(AudioManager::SoundVolumePercent(), 0);
        Tap({row.xMax() - 2, row.center().y});
        EXPECT_EQ(AudioManager::SoundVolumePercent(), 100);
        engine::PreferenceStore::DeleteAll();
    }
}

TEST_F(ParentsSettingsTest, TheKnobFollowsADragAndTheVolumeIsKeptWhenTheScreenIsLeftAndEntered) {
    OpenSettings();
    // From the knob at full volume, dragged to a fifth, past the left end and back a little.
    Drag(KnobCentreFor(1), KnobCentreFor(0.2f));
    EXPECT_EQ(AudioManager::SoundVolumePercent(), 20);
    Drag(KnobCentreFor(0.2f), KnobCentreFor(-1));
    EXPECT_EQ(AudioManager::SoundVolumePercent(), 0) << "held at the end";
    Drag(KnobCentreFor(0), KnobCentreFor(0.6f));
    EXPECT_EQ(AudioManager::SoundVolumePercent(), 60);
    // The sound switch is left as it was.
    EXPECT_FALSE(AudioManager::IsSoundMuted());
    Click(Paths::kSettingsBackButton);
    EXPECT_NE(SettingsFile().find("SoundVolume"), std::string::npos) << "flushed as the screen is left";
    Start();  // the app started again shows it
    EXPECT_FLOAT_EQ(Slider().value(), 0.6f);
}

TEST_F(ParentsSettingsTest, AStoredVolumeOutOfRangeReadsClampedAndBangsPlayAtTheirShare) {
    const struct {
        int stored, read;
    } cases[] = {{100, 100}, {50, 50}, {0, 0}, {-20, 0}, {250, 100}};
    for (const auto& c : cases) {
        engine::PreferenceStore::SetInt("SoundVolume", c.stored);
        EXPECT_EQ(AudioManager::SoundVolumePercent(), c.read) << c.stored;
        OpenSettings();
        engine::AudioSource& source = Object(Paths::kSettingsPanel).AddComponent<engine::AudioSource>();
        AudioManager::AddTracks(AudioManager::TrackPaths{{"Tone", "Audio/Firework Explode 1short2"}});
        AudioManager::PlaySound("Tone", source, 1, 0.5f);
        EXPECT_FLOAT_EQ(source.volume, AudioManager::SoundVolume * 0.5f * static_cast<float>(c.read) / 100) << c.stored;
    }
}

TEST_F(ParentsSettingsTest, BedtimeIsOffUntilChosenAndTheChosenButtonLightsUp) {
    OpenSettings();
    auto lit = [&](int index) {
        return Get<engine::Image>(Paths::kBedtimeChoices[index]).color == game::Look::kWarm;
    };
    EXPECT_EQ(SettingsManager::BedtimeMinutes(), 0);
    EXPECT_TRUE(lit(0));
    const int minutes[] = {0, 5, 10, 20};
    for (int index : {2, 1, 3, 0, 3}) {
        ASSERT_TRUE(ScrollIntoView(Paths::kBedtimeChoices[index]));
        Click(Paths::kBedtimeChoices[index]);
        EXPECT_EQ(SettingsManager::BedtimeMinutes(), minutes[index]) << index;
        for (int other = 0; other < 4; ++other) EXPECT_EQ(lit(other), other == index) << index << " " << other;
    }
    Click(Paths::kSettingsBackButton);
    Start();
    EXPECT_TRUE(lit(3)) << "shown again after a new start";
    // A stored number that is not one of the choices reads as off.
    engine::PreferenceStore::SetInt("BedtimeMinutes", 7);
    EXPECT_EQ(SettingsManager::BedtimeMinutes(), 0);
}

TEST_F(ParentsSettingsTest, TheBedtimesInformationSaysWhatHappens) {
    OpenSettings();
    ASSERT_TRUE(ScrollIntoView(Paths::kBedtimeInfoButton));
    Click(Paths::kBedtimeInfoButton);
    const auto& text = Get<engine::Text>("DialogTemplate(Clone)/Panel/Scroll View/DialogText").text;
    EXPECT_NE(text.find("Bedtime"), std::string::npos) << text;
    EXPECT_NE(text.find("minutes"), std::string::npos) << text;
}

// Play with five minutes to bedtime and the show off, resting as the window loop does.
TEST_F(ParentsSettingsTest, AtBedtimeTheSkyDimsAndTheBangsGoQuietAndLeavingPlayBringsTheDayBack) {
    SettingsManager::SetBedtimeMinutes(5);
    SettingsManager::SetFireworksShowMode(false);
    SeenThisVersion();
    Start();
    const auto& sky = Get<engine::Backdrop>("Main Camera");
    const engine::Color dayTop = sky.topColor;
    Click(Paths::kPlayButton);
    ASSERT_EQ(State(), "PlayState");
    const double start = engine::Time::time();
    auto& show = Get<game::FireworksShowController>(Paths::kPlayPanel);
    // Through the rests to the minute mark: the loop is woken for it, not before.
    while (show.bedtime() == game::FireworksShowController::Bedtime::Counting && engine::Time::time() < start + 400) {
        if (World().IsAtRest()) World().PassRest(World().SecondsUntilDue());
        Step(1);
    }
    EXPECT_NEAR(engine::Time::time() - start, 300, 0.1);
    EXPECT_EQ(show.bedtime(), game::FireworksShowController::Bedtime::Finale);
    Step(6 * 64);
    ASSERT_EQ(show.bedtime(), game::FireworksShowController::Bedtime::Asleep);
    EXPECT_NEAR(sky.topColor.b, dayTop.b * game::FireworksShowController::kAsleepSkyLevel, 1e-4f) << "the sky dimmed";
    EXPECT_TRUE(game::FireworkController::Bedtime.small);
    EXPECT_FLOAT_EQ(game::FireworkController::Bedtime.soundLevel, game::FireworksShowController::kAsleepSoundLevel);
    // The four corners, clockwise, back to the menu: the day again.
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    for (engine::Vector2 corner : {engine::Vector2{2, h - 2}, {w - 2, h - 2}, {w - 2, 2}, {2, 2}}) Tap(corner);
    ASSERT_EQ(State(), "MenuState");
    EXPECT_EQ(sky.topColor.b, dayTop.b);
    EXPECT_FALSE(game::FireworkController::Bedtime.small);
    EXPECT_EQ(game::FireworkController::Bedtime.soundLevel, 1);
    EXPECT_EQ(show.bedtime(), game::FireworksShowController::Bedtime::Off);
}

}  // namespace
