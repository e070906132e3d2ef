// SPDX-License-Identifier: GPL-3.0-or-later
// The screen-pinning setting on a desktop: the child lock the backend installs, driven by the
// same bridge and screens as App Pinning on a phone.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/store/PreferenceStore.h"
#include "engine/platform/ScreenLock.h"
#include "engine/platform/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GUI/DialogConfirmController.h"
#include "game/GameStates/SettingsState.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/support/ScreensFixture.h"

namespace {

namespace Paths = game::ScenePaths;
using engine::Vector2;
using game::AndroidScreenLock;
using game::SettingsManager;

// Checks that the screen-pinning setting is offered, confirmed and stored on a desktop, and that
// play then locks and unlocks the screen through the installed engine::ScreenLock. A recording
// lock takes the place of a real one and logs its calls, and the fixture installs it for the
// length of each test. The tests work the screens by clicks, wheel turns and corner taps, then
// compare the log, the stored setting and the dialog texts. Where the Android plugin is present,
// the log has to stay empty.
struct RecordingLock : engine::ScreenLock {
    void Lock() override {
        locked = true;
        calls.emplace_back("lock");
    }
    void Unlock() override {
        locked = false;
        calls.emplace_back("unlock");
    }
    bool IsLocked() const override { return locked; }
    bool locked = false;
    // Keeps order and repeats, so a second lock or a stray unlock shows up, which the flag alone
    // would hide.
    std::vector<std::string> calls;
};

// Y grows upwards, so the top corners have the larger value.
const Vector2 kTopLeft{160, 630}, kTopRight{1120, 630}, kBottomRight{1120, 90}, kBottomLeft{160, 90};
const std::string kConfirmDialog = "DialogConfirmTemplate(Clone)";
const std::string kInfoDialog = "DialogTemplate(Clone)";

class DesktopLockTest : public testing_support::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // Installed before a test calls Start, so the lock is already there when the screens come
        // up.
        engine::ScreenLock::Install(&lock);
    }
    void TearDown() override {
        // The lock is a member of this fixture and was handed over by address, so it is taken out
        // before the fixture goes away.
        engine::ScreenLock::Install(nullptr);
        ScreensFixture::TearDown();
    }
    // A failed ASSERT leaves only this helper; the calling test carries on after it.
    void Play() {
        Click(Paths::kPlayButton);
        ASSERT_EQ(State(), "PlayState");
    }
    // The order matters as much as the places: these four taps, one after another, are what leaves
    // play for the menu.
    void CornersClockwise() {
        for (const Vector2 at : {kTopLeft, kTopRight, kBottomRight, kBottomLeft}) Tap(at);
    }
    RecordingLock lock;
};

TEST_F(DesktopLockTest, TheSettingsOfferItAndStoreItOnceItsConfirmationIsReadAndConfirmed) {
    SeenThisVersion();
    Start();  // a desktop: no Java side, no plugin
    auto& toggle = Get<engine::Toggle>(Paths::kScreenPinningToggle);
    EXPECT_TRUE(toggle.interactable);
    EXPECT_FALSE(toggle.isOn());
    Click(Paths::kSettingsButton);
    Click(Paths::kScreenPinningToggle);
    ASSERT_NE(World().ActiveScene()->Find(kConfirmDialog), nullptr);
    // The click on the toggle only opens the question; nothing is stored before the confirmation.
    EXPECT_FALSE(SettingsManager::ScreenPinningMode());
    auto& bar = Get<engine::Scrollbar>(kConfirmDialog + "/Panel/Scrollbar Vertical");
    const Vector2 view = CentreOf(Object(kConfirmDialog + "/Panel/Scroll View"));
    // The pointer has to be over the text, or the wheel would not scroll it.
    engine::Input::Enqueue(engine::InputEvent::MouseMove(view.x, view.y));
    // A bar value of 0 is the end of the text. The limit of 200 turns keeps the test from hanging
    // if the text does not scroll.
    for (int i = 0; i < 200 && bar.value() > 0; ++i) {
        engine::Input::Enqueue(engine::InputEvent::MouseWheel(0, -1));
        Step(1);
    }
    Click(kConfirmDialog + "/Panel/ConfirmButton");
    EXPECT_TRUE(SettingsManager::ScreenPinningMode());
    EXPECT_TRUE(lock.calls.empty()) << "the settings screen only stores the choice";
}

TEST_F(DesktopLockTest, ItLocksOnlyInPlayWithTheSettingOnAndTheCornersUnlockIt) {
    for (const bool setting : {true, false}) {
        // Both passes share one fixture, so the calls of the first would otherwise count in the
        // second.
        lock.calls.clear();
        SeenThisVersion();
        SettingsManager::SetScreenPinningMode(setting);
        Start();
        EXPECT_FALSE(lock.locked) << "not in the menu";
        for (const char* screen : {"SettingsState", "CreditsState", "MenuState"}) {
            Machine().SwitchState(screen);
            EXPECT_FALSE(lock.locked) << screen;
        }
        // The flag could have gone on and off again between two checks; the empty log rules that
        // out.
        EXPECT_TRUE(lock.calls.empty());
        Play();
        EXPECT_EQ(lock.locked, setting);
        EXPECT_EQ(AndroidScreenLock::IsLocked(), setting);
        CornersClockwise();
        EXPECT_EQ(State(), "MenuState");
        EXPECT_FALSE(lock.locked);
        EXPECT_FALSE(AndroidScreenLock::IsLocked());
        // With the setting off not even an unlock is expected, although the same corners are
        // tapped.
        const std::vector<std::string> calls = setting ? std::vector<std::string>{"lock", "unlock"}
                                                       : std::vector<std::string>{};
        EXPECT_EQ(lock.calls, calls);
    }
}

TEST_F(DesktopLockTest, WhereThePluginIsThereItPinsAndTheDesktopLockIsLeftAlone) {
    UseDevice(true, true);
    SeenThisVersion();
    SettingsManager::SetScreenPinningMode(true);
    Start();
    Play();
    EXPECT_EQ(bridge->lockCalls, (std::vector<std::string>{"lock"}));
    EXPECT_TRUE(AndroidScreenLock::IsLocked());
    CornersClockwise();
    EXPECT_EQ(bridge->lockCalls, (std::vector<std::string>{"lock", "unlock"}));
    // The desktop lock is installed here as well, so its empty log shows that the plugin is chosen
    // over it.
    EXPECT_TRUE(lock.calls.empty());
}

// Away from Android the switch is our child lock, and its texts say what it does there and how
// a grown-up leaves, calmly; Android keeps its own texts word for word.
TEST_F(DesktopLockTest, ItsTextsTellWhatTheLockDoesHereAndTheWayOutAndAndroidKeepsItsOwn) {
    // Android comes last because nothing in the loop undoes UseDevice, and the desktop rows need
    // to run without it.
    const struct {
        const char* label;
        bool android;
        engine::RuntimePlatform platform;
    } cases[] = {
        {"a desktop", false, engine::RuntimePlatform::LinuxPlayer},
        {"a development run", false, engine::RuntimePlatform::LinuxEditor},
        {"Android", true, engine::RuntimePlatform::Android},
    };
    for (const auto& c : cases) {
        if (c.android) UseDevice(true, true);
        engine::Application::SetPlatform(c.platform);
        // Clears what the pass before stored, so the toggle starts off and the click on it asks
        // for confirmation.
        engine::PreferenceStore::DeleteAll();
        SeenThisVersion();
        Start();
        Click(Paths::kSettingsButton);
        Click(Paths::kScreenPinningInfoButton);
        // Taken as a copy, because the dialog is closed on the next line.
        const std::string info = Get<engine::Text>(kInfoDialog + "/Panel/Scroll View/DialogText").text;
        Click(kInfoDialog + "/Panel/CloseButton");
        Click(Paths::kScreenPinningToggle);
        const std::string confirm = Get<engine::Text>(kConfirmDialog + "/Panel/Scroll View/DialogText").text;
        if (c.android) {
            // Looks for the body within the text, so a heading or other words around it do no
            // harm.
            EXPECT_NE(info.find(game::SettingsState::kScreenPinningBody), std::string::npos) << c.label;
            EXPECT_NE(confirm.find(game::SettingsState::kScreenPinningConfirmBody), std::string::npos) << c.label;
            continue;
        }
        for (const std::string& text : {info, confirm}) {
            // The search minds capitals, here and in the list below: "PIN" is not found in "pin",
            // nor "Back" in "back".
            for (const char* said : {"child lock", "full screen", "keyboard", "pointer", "close", "tap or click",
                                     "four corners", "one after another", "clockwise", "starting at any corner"})
                EXPECT_NE(text.find(said), std::string::npos) << c.label << ": no \"" << said << "\" in " << text;
            for (const char* unsaid : {"Android", "PIN", "Back", "Overview", "Restart", "REALLY"})
                EXPECT_EQ(text.find(unsaid), std::string::npos) << c.label << ": \"" << unsaid << "\" in " << text;
            // No shouting: no word in capitals (a key name such as Ctrl+Alt+Del is no word in capitals).
            int capitals = 0;
            for (const char ch : text) {
                // Counts capitals in a row and starts again at any other character. "Ctrl+Alt+Del"
                // never gets past 1 and "OK" stops at 2, while a third capital fails. The cast is
                // needed because isupper is undefined for negative char values.
                capitals = std::isupper(static_cast<unsigned char>(ch)) ? capitals + 1 : 0;
                EXPECT_LT(capitals, 3) << c.label << ": " << text;
                // One failure per text is enough; without this each further capital in the run
                // would report again.
                if (capitals >= 3) break;
            }
        }
    }
}

// The desktop's confirmation, read to its end with the wheel, can be confirmed on every kind of screen.
TEST_F(DesktopLockTest, ItsConfirmationCanBeConfirmedOnEveryScreen) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{320, 480},   {390, 844},   {844, 390},   {1280, 720},  {768, 1024},
                          {1920, 1080}, {2400, 1080}, {2560, 1440}, {3840, 2160}, {500, 680}};
    for (const Size size : sizes) {
        const std::string label = std::to_string(size.width) + "x" + std::to_string(size.height);
        engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
        // Each pass ends with the setting on, so it is wiped before the next one, which needs the
        // question to be asked again.
        engine::PreferenceStore::DeleteAll();
        SeenThisVersion();
        engine::Screen::SetSize(size.width, size.height);
        Start();
        Click(Paths::kSettingsButton);
        Click(Paths::kScreenPinningToggle);
        auto& view = Get<engine::ScrollRect>(kConfirmDialog + "/Panel/Scroll View");
        const Vector2 over = CentreOf(Object(kConfirmDialog + "/Panel/Scroll View"));
        engine::Input::Enqueue(engine::InputEvent::MouseMove(over.x, over.y));
        // The normalized position is the share of the scroll range still below, so the product is
        // the distance to the end in pixels. With a range of 400 and a position of 0.001, 0.4
        // pixels remain and the loop stops. A range of 0 means there is nothing to scroll, and it
        // never starts.
        for (int i = 0; i < 100 && view.verticalNormalizedPosition() * view.ScrollRangePixels() >= 0.5f; ++i) {
            engine::Input::Enqueue(engine::InputEvent::MouseWheel(0, -1));
            Step(1);
        }
        // When the loop did not run, this is the step that takes in the queued mouse move.
        Step(1);
        Click(kConfirmDialog + "/Panel/ConfirmButton");
        EXPECT_TRUE(SettingsManager::ScreenPinningMode()) << label;
        // A click on a button that cannot be pressed yet would leave the dialog open, so its
        // absence shows that the click counted.
        EXPECT_EQ(World().ActiveScene()->Find(kConfirmDialog), nullptr) << label;
    }
}

}  // namespace
