// The screen-pinning setting on a desktop: the child lock the backend installs, driven by the
// same bridge and screens as App Pinning on a phone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ScreenLock.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Toggle.h"
#include "game/GUI/DialogConfirmController.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/support/ScreensFixture.h"

namespace {

namespace Paths = game::ScenePaths;
using engine::Vector2;
using game::AndroidScreenLock;
using game::SettingsManager;

// Keeps both the current state and the ordered list of calls, because the state alone can't tell a
// lock that was never touched from one that was locked and released again: both end with locked
// false.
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
    std::vector<std::string> calls;
};

// Centres of the four corner areas on a 1280 x 720 screen, with y growing upwards. Each area is a
// quarter of the screen each way, 320 x 180, so its centre lies 160 and 90 in from the edges: 1280
// - 160 = 1120 and 720 - 90 = 630.
const Vector2 kTopLeft{160, 630}, kTopRight{1120, 630}, kBottomRight{1120, 90}, kBottomLeft{160, 90};
const std::string kConfirmDialog = "DialogConfirmTemplate(Clone)";

class DesktopLockTest : public testing_support::ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // The engine is handed the address of a member of this fixture, so TearDown has to take it
        // out again before the fixture object is gone.
        engine::ScreenLock::Install(&lock);
    }
    void TearDown() override {
        engine::ScreenLock::Install(nullptr);
        ScreensFixture::TearDown();
    }
    void Play() {
        Click(Paths::kPlayButton);
        ASSERT_EQ(State(), "PlayState");
    }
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
    EXPECT_FALSE(SettingsManager::ScreenPinningMode());
    auto& bar = Get<engine::Scrollbar>(kConfirmDialog + "/Panel/Scrollbar Vertical");
    const Vector2 view = CentreOf(Object(kConfirmDialog + "/Panel/Scroll View"));
    engine::Input::Enqueue(engine::InputEvent::MouseMove(view.x, view.y));
    // The wheel events carry no position, so the pointer was put over the scroll view first. The
    // bar reaches 0 at the end of the text. The limit of 200 ends the loop if the text does not
    // scroll.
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
        // The recorder lives through both passes. Without this, the calls of the first pass would
        // still be listed when the second expects none.
        lock.calls.clear();
        SeenThisVersion();
        SettingsManager::SetScreenPinningMode(setting);
        Start();
        EXPECT_FALSE(lock.locked) << "not in the menu";
        for (const char* screen : {"SettingsState", "CreditsState", "MenuState"}) {
            Machine().SwitchState(screen);
            EXPECT_FALSE(lock.locked) << screen;
        }
        EXPECT_TRUE(lock.calls.empty());
        Play();
        EXPECT_EQ(lock.locked, setting);
        EXPECT_EQ(AndroidScreenLock::IsLocked(), setting);
        CornersClockwise();
        EXPECT_EQ(State(), "MenuState");
        EXPECT_FALSE(lock.locked);
        EXPECT_FALSE(AndroidScreenLock::IsLocked());
        // With the setting off the list must be empty, so leaving play may not send an unlock that
        // had no lock before it.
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
    // The recorder is still installed here, so an empty list shows that the plugin was chosen over
    // it, not that there was nothing to call.
    EXPECT_TRUE(lock.calls.empty());
}

}  // namespace
