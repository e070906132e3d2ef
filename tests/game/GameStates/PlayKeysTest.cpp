// SPDX-License-Identifier: GPL-3.0-or-later
// Keys in play: a child banging on the keyboard gets fireworks and nothing else.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "game/FireworkController.h"
#include "game/GUI/DialogConfirmController.h"
#include "game/GUI/DialogController.h"
#include "game/GameController.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/support/ScreensFixture.h"
#include "toolkit/Audio/AudioManager.h"
#include "toolkit/Extensions/CameraExtension.h"

namespace {

namespace Paths = game::ScenePaths;
using engine::InputEvent;
using engine::KeyCode;
using game::SettingsManager;

// Works play through the engine's input queue: a key change is enqueued, one frame is stepped so
// that the game can read it, and the test compares LaunchedCount() with a value taken earlier. The
// count is static, not tied to a scene, so the tests check differences rather than totals.
class PlayKeysTest : public testing_support::ScreensFixture {
protected:
    // The order matters: the show setting and the seen version are stored before Start(), because
    // a What's New dialog would keep the click from the Play button. A failing ASSERT here leaves
    // just this helper, and the calling test runs on.
    void Play() {
        SettingsManager::SetFireworksShowMode(false);  // only the keys launch
        SeenThisVersion();
        Start();
        Click(Paths::kPlayButton);
        ASSERT_EQ(State(), "PlayState");
    }
    static long long Launched() { return game::FireworkController::LaunchedCount(); }
    // The key stays down afterwards, so the same key needs a Release() before it can count as a
    // new press.
    void Press(KeyCode key) {
        engine::Input::Enqueue(InputEvent::KeyChange(key, true));
        Step(1);
    }
    void Release(KeyCode key) {
        engine::Input::Enqueue(InputEvent::KeyChange(key, false));
        Step(1);
    }
    // Looks at the active scene's roots, not at their children, and takes the x and y of the world
    // position. A firework already removed from the scene is not listed.
    std::vector<engine::Vector2> FireworkPlaces() {
        std::vector<engine::Vector2> places;
        for (const auto& root : World().ActiveScene()->roots())
            if (root->GetComponent<game::FireworkController>()) places.push_back(root->transform().position().xy());
        return places;
    }
};

TEST_F(PlayKeysTest, EachPressLaunchesOneFireworkInTheVisibleSkyAndAHeldKeyNoMore) {
    Play();
    const long long before = Launched();
    Press(KeyCode::A);
    EXPECT_EQ(Launched(), before + 1);
    Step(40);  // held: the backend drops the auto-repeat, and holding is no press
    EXPECT_EQ(Launched(), before + 1);
    Release(KeyCode::A);
    EXPECT_EQ(Launched(), before + 1) << "letting go launches nothing";
    Press(KeyCode::A);
    EXPECT_EQ(Launched(), before + 2);
    // A fist: several keys in one frame, one of them without a code of its own.
    engine::Input::Enqueue(InputEvent::KeyChange(KeyCode::Space, true));
    engine::Input::Enqueue(InputEvent::KeyChange(KeyCode::Other, true));
    engine::Input::Enqueue(InputEvent::KeyChange(KeyCode::Escape, true));
    Step(1);
    // One for the first A, one for the second and three for the fist make 5. The second A is still
    // held and adds nothing.
    EXPECT_EQ(Launched(), before + 5);

    const engine::Rect sky = toolkit::CameraExtension::VisibleWorldRect(*engine::Camera::main());
    const auto places = FireworkPlaces();
    // The first firework is 44 frames old by now and must still be in the scene, or the places
    // below would cover fewer than were launched.
    ASSERT_EQ(places.size(), 5u);
    // A set drops equal pairs, so two fireworks at exactly the same point would leave it smaller
    // than the list.
    std::set<std::pair<float, float>> distinct;
    for (const engine::Vector2 at : places) {
        EXPECT_TRUE(sky.Contains(at)) << at.x << ", " << at.y;
        distinct.insert({at.x, at.y});
    }
    EXPECT_EQ(distinct.size(), places.size()) << "each at a place of its own";
}

TEST_F(PlayKeysTest, TheKeysTheToyUsesLaunchNothing) {
    // The arrows and P stand in the quiet list of the first case and in the launching list of the
    // second, so the same five keys are shown to change with the mode. Q and Escape launch even in
    // desktop mode.
    const struct {
        const char* label;
        bool desktopMode, development;
        std::vector<KeyCode> quiet, launching;
    } cases[] = {
        {"desktop mode in a development run", true, true,
         {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::P},
         {KeyCode::Q, KeyCode::Escape}},
        {"a tablet's keyboard", false, false, {},
         {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::P}},
    };
    for (const auto& c : cases) {
        // Mode and platform are set before Play() starts the scene, so the whole run sees them.
        game::GameController::IsEditor = c.desktopMode;
        engine::Application::SetPlatform(c.development ? engine::RuntimePlatform::LinuxEditor
                                                       : engine::RuntimePlatform::LinuxPlayer);
        Play();
        for (const KeyCode key : c.quiet) {
            const long long before = Launched();
            Press(key);
            Release(key);
            EXPECT_EQ(Launched(), before) << c.label << ": key " << static_cast<int>(key);
        }
        for (const KeyCode key : c.launching) {
            const long long before = Launched();
            Press(key);
            Release(key);
            EXPECT_EQ(Launched(), before + 1) << c.label << ": key " << static_cast<int>(key);
        }
    }
    // The flag is static and outlives the test, so a later test in the same process would
    // otherwise start in desktop mode.
    game::GameController::IsEditor = false;
}

TEST_F(PlayKeysTest, NoKeyLeavesPlayOpensAnythingOrChangesASettingAndOutsidePlayKeysLaunchNothing) {
    Play();
    const bool vibrate = SettingsManager::Vibrate(), show = SettingsManager::FireworksShowMode(),
               pinning = SettingsManager::ScreenPinningMode(), muted = toolkit::AudioManager::IsSoundMuted();
    const long long before = Launched();
    int keys = 0;
    // Walks the integers strictly between None and Count, which takes in new key codes by itself.
    // The key count rises with the loop, so the expected launches follow the size of the enum.
    for (int k = static_cast<int>(KeyCode::None) + 1; k < static_cast<int>(KeyCode::Count); ++k, ++keys) {
        Press(static_cast<KeyCode>(k));
        Release(static_cast<KeyCode>(k));
    }
    EXPECT_EQ(Launched(), before + keys);
    EXPECT_EQ(State(), "PlayState");
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    // The || gives 0 or 1, so a root with either kind of dialog adds one.
    int dialogs = 0;
    for (const auto& root : World().ActiveScene()->roots())
        dialogs += root->GetComponent<game::DialogController>() || root->GetComponent<game::DialogConfirmController>();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(SettingsManager::Vibrate(), vibrate);
    EXPECT_EQ(SettingsManager::FireworksShowMode(), show);
    EXPECT_EQ(SettingsManager::ScreenPinningMode(), pinning);
    EXPECT_EQ(toolkit::AudioManager::IsSoundMuted(), muted);

    Machine().SwitchState("MenuState");
    // Taken after the switch, so that nothing launched during play is in the comparison.
    const long long inMenu = Launched();
    Press(KeyCode::A);
    Press(KeyCode::Other);
    EXPECT_EQ(Launched(), inMenu);
}

}  // namespace
