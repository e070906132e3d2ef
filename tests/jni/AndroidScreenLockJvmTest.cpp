// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "game/AndroidScreenLock.h"
#include "tests/jni/support/TestJvm.h"

namespace {
using engine::JavaObject;
using engine::Log;
using engine::LogLevel;
using game::AndroidScreenLock;

// Drives the game's static AndroidScreenLock calls through the Java bridge to the screen-lock
// plugin, with a test activity that counts the pin and unpin calls reaching it. A request goes
// from AndroidScreenLock to the plugin, which posts the work to the activity's UI thread, and it
// waits there until a test calls RunUiThread. Tests therefore look at the counters, IsLocked and
// the log at chosen points of that path. The later tests pause, resume or unpin the activity to
// see how the plugin copes by itself.
class AndroidScreenLockJvmTest : public testing_jvm::JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        // Initialize needs an installed activity: after "uninstall" the plugin refuses setActivity
        // for want of one.
        activity = Fixture().CallStatic<JavaObject>("install");
    }
    // Runs what the plugin posted to the activity's UI thread.
    void RunUiThread() const { activity.Call("runUiThread"); }
    int StartLockTaskCalls() const { return activity.Call<std::int32_t>("startLockTaskCalls"); }
    int StopLockTaskCalls() const { return activity.Call<std::int32_t>("stopLockTaskCalls"); }
    // Keeps log order but drops the other levels, so tests that must rule out any further line
    // also check Log::Entries().
    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (const auto& entry : Log::Entries())
            if (entry.level == LogLevel::Warning) out.push_back(entry.message);
        return out;
    }
    // Brings a test to a connected plugin with no UI work waiting and an empty log, so later
    // counts hold only what the test itself causes.
    void ConnectAndClearLog() {
        AndroidScreenLock::Initialize();
        RunUiThread();
        Log::Clear();
    }

    JavaObject activity;
};

TEST_F(AndroidScreenLockJvmTest, InitializeConnectsToThePluginWithoutAWord) {
    AndroidScreenLock::Initialize();
    EXPECT_TRUE(AndroidScreenLock::IsInitialized());
    EXPECT_TRUE(AndroidScreenLock::HasScreenLock());
    EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(AndroidScreenLockJvmTest, LockPinsOnTheUiThreadAndUnlockUnpins) {
    ConnectAndClearLog();
    AndroidScreenLock::Lock();
    EXPECT_EQ(StartLockTaskCalls(), 0);  // posted, not yet run
    RunUiThread();
    EXPECT_EQ(StartLockTaskCalls(), 1);
    EXPECT_TRUE(AndroidScreenLock::IsLocked());
    AndroidScreenLock::Unlock();
    RunUiThread();
    EXPECT_EQ(StopLockTaskCalls(), 1);
    EXPECT_FALSE(AndroidScreenLock::IsLocked());
    EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(AndroidScreenLockJvmTest, AMissingPluginClassGivesBothWarningsAndLeavesNothingToCall) {
    UseBridgeWithoutPlugin();
    // Installs an activity again after the change of bridge, so that the plugin class is what
    // Initialize fails to find.
    Fixture().CallStatic("install");
    AndroidScreenLock::Initialize();
    const auto warnings = Warnings();
    // The first warning carries the Java error, the second follows because no plugin handle was
    // obtained. When only setActivity fails, the handle exists and the second warning is absent.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0],
              "AndroidScreenLock: Failed to setup the AndroidLockTask. "
              "java.lang.ClassNotFoundException: com.quillora.corvelandroidscreenlock.ScreenLock");
    EXPECT_EQ(warnings[1], "AndroidScreenLock: Failed to setup the bridge to the Corvel activity.");
    EXPECT_FALSE(AndroidScreenLock::HasScreenLock());
    EXPECT_FALSE(AndroidScreenLock::IsInitialized());

    Log::Clear();
    // Without a plugin handle these calls are silent no-ops, so a game on such a device does not
    // fill its log.
    AndroidScreenLock::Lock();
    AndroidScreenLock::Unlock();
    EXPECT_FALSE(AndroidScreenLock::IsLocked());
    EXPECT_TRUE(Log::Entries().empty());
}

TEST_F(AndroidScreenLockJvmTest, AThrowingLockGivesOneWarningAndTheAppCarriesOn) {
    ConnectAndClearLog();
    // The plugin now throws inside the lock call itself, not in the posted work, which is why the
    // warning is there without RunUiThread.
    activity.Call("setGone", true);
    AndroidScreenLock::Lock();
    const auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "AndroidScreenLock: Lock() Failed. java.lang.IllegalStateException: the activity is gone");
    EXPECT_EQ(Log::Entries().size(), 1u);
    EXPECT_FALSE(AndroidScreenLock::IsLocked());

    activity.Call("setGone", false);
    AndroidScreenLock::Lock();
    RunUiThread();
    EXPECT_TRUE(AndroidScreenLock::IsLocked());
    // The log was not cleared in between, so a count still at 1 shows that the second, successful
    // lock added nothing.
    EXPECT_EQ(Log::Entries().size(), 1u);
}

TEST_F(AndroidScreenLockJvmTest, AFailedSetActivityKeepsThePluginForLaterCalls) {
    // The plugin class can still be found, but there is no activity to hand to it.
    Fixture().CallStatic("uninstall");
    AndroidScreenLock::Initialize();
    auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "AndroidScreenLock: Failed to setup the AndroidLockTask. "
              "java.lang.IllegalArgumentException: ScreenLock: setActivity() needs an activity");
    EXPECT_TRUE(AndroidScreenLock::HasScreenLock());

    Log::Clear();
    AndroidScreenLock::Lock();
    AndroidScreenLock::Unlock();
    // This query has to come before the warnings are read again, as it logs the third of them:
    // Lock, Unlock and IsLocked give one each.
    EXPECT_FALSE(AndroidScreenLock::IsLocked());
    warnings = Warnings();
    const std::string notSet = "java.lang.IllegalStateException: ScreenLock: setActivity() has not been called";
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0], "AndroidScreenLock: Lock() Failed. " + notSet);
    EXPECT_EQ(warnings[1], "AndroidScreenLock: Unlock() Failed. " + notSet);
    EXPECT_EQ(warnings[2], "AndroidScreenLock: IsLocked() Failed. " + notSet);
}

TEST_F(AndroidScreenLockJvmTest, UnlockWhenNotPinnedDoesNothing) {
    ConnectAndClearLog();
    AndroidScreenLock::Unlock();
    RunUiThread();
    EXPECT_EQ(StopLockTaskCalls(), 0);
    EXPECT_FALSE(AndroidScreenLock::IsLocked());
    EXPECT_TRUE(Log::Entries().empty());
}

// The plugin itself, through the same bridge.

TEST_F(AndroidScreenLockJvmTest, ALockRequestedWhilePausedIsCarriedOutOnResume) {
    ConnectAndClearLog();
    activity.Call("pause");
    AndroidScreenLock::Lock();
    RunUiThread();
    // The posted work has run, yet a paused activity is not pinned; the plugin keeps the request
    // for later.
    EXPECT_EQ(StartLockTaskCalls(), 0);
    EXPECT_FALSE(AndroidScreenLock::IsLocked());
    activity.Call("resume");
    // RunUiThread is not called after the resume, so the resume itself carries out the kept
    // request.
    EXPECT_EQ(StartLockTaskCalls(), 1);
    EXPECT_TRUE(AndroidScreenLock::IsLocked());
}

TEST_F(AndroidScreenLockJvmTest, WhilePausedTheLatestRequestWins) {
    ConnectAndClearLog();
    activity.Call("pause");
    AndroidScreenLock::Lock();
    AndroidScreenLock::Unlock();
    RunUiThread();
    activity.Call("resume");
    // The unlock replaces the waiting lock. Were both kept and played back in order, the count
    // would be 1.
    EXPECT_EQ(StartLockTaskCalls(), 0);
    EXPECT_FALSE(AndroidScreenLock::IsLocked());
}

TEST_F(AndroidScreenLockJvmTest, ALockTheSystemRefusesIsTriedAgainOnResume) {
    ConnectAndClearLog();
    activity.Call("setRefusingLockTask", true);
    AndroidScreenLock::Lock();
    RunUiThread();
    EXPECT_FALSE(AndroidScreenLock::IsLocked());
    EXPECT_TRUE(Log::Entries().empty());  // the plugin copes on its own; the game sees no failure

    activity.Call("setRefusingLockTask", false);
    // A pause and resume is what makes the plugin try again; no second Lock is sent from the game.
    activity.Call("pause");
    activity.Call("resume");
    EXPECT_TRUE(AndroidScreenLock::IsLocked());
}

TEST_F(AndroidScreenLockJvmTest, IsLockedFollowsTheSystemWhenTheUserUnpins) {
    ConnectAndClearLog();
    AndroidScreenLock::Lock();
    RunUiThread();
    ASSERT_TRUE(AndroidScreenLock::IsLocked());
    constexpr std::int32_t kLockTaskModeNone = 0;
    // Changes the system's state behind the plugin's back, so IsLocked must ask the system and not
    // remember the last Lock.
    activity.Call("setLockTaskModeState", kLockTaskModeNone);
    EXPECT_FALSE(AndroidScreenLock::IsLocked());
    // Pinning again after the user's own unpin works as the first time.
    AndroidScreenLock::Lock();
    RunUiThread();
    // One start from before the unpin and one from now. A plugin that still believed itself pinned
    // would leave this at 1.
    EXPECT_EQ(StartLockTaskCalls(), 2);
    EXPECT_TRUE(AndroidScreenLock::IsLocked());
}

}  // namespace
