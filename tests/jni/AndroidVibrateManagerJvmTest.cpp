// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/base/Log.h"
#include "tests/jni/support/TestJvm.h"
#include "toolkit/Android/AndroidVibrateManager.h"

namespace {
using engine::JavaObject;
using toolkit::AndroidVibrateManager;

// Checks that vibration requests travel from the static AndroidVibrateManager through the Java
// bridge to the vibrator of the installed test activity. Initialize fetches a handle to that
// vibrator and later calls use it, so what the activity offers must be in place beforehand. The
// test vibrator records its calls as text, which shows both their order and their arguments.
class AndroidVibrateManagerJvmTest : public testing_jvm::JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        activity = Fixture().CallStatic<JavaObject>("install");
    }
    // Asks the activity for its present vibrator at every use. The calls are joined by "; ", and
    // the text is empty when there were none.
    std::string VibratorCalls() const { return activity.Call<JavaObject>("vibrator").Call<std::string>("calls"); }

    JavaObject activity;
};

TEST_F(AndroidVibrateManagerJvmTest, InitializeFindsTheActivitysVibratorService) {
    AndroidVibrateManager::Initialize();
    EXPECT_TRUE(AndroidVibrateManager::IsInitialized());
    EXPECT_TRUE(AndroidVibrateManager::HasVibrator());
    EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST_F(AndroidVibrateManagerJvmTest, RequestsReachTheVibratorWithTheirJavaTypes) {
    AndroidVibrateManager::Initialize();
    // A firework of strength 0.64 asks for 20 * 0.64 + 15 = 27.8 ms, truncated to 27.
    const float strength = 0.64f;
    AndroidVibrateManager::Vibrate(static_cast<std::int64_t>(20.0f * strength + 15.0f));
    AndroidVibrateManager::Vibrate({0, 50, 100}, -1);
    // 2 to the power of 33 is 8589934592, whose low 32 bits are all zero, so narrowing to an int
    // on the way would show up as vibrate(0).
    AndroidVibrateManager::Vibrate(std::int64_t{1} << 33);
    AndroidVibrateManager::Cancel();
    EXPECT_EQ(VibratorCalls(), "vibrate(27); vibrate([0, 50, 100], -1); vibrate(8589934592); cancel()");
}

TEST_F(AndroidVibrateManagerJvmTest, HasVibratorAsksTheDevice) {
    // Swapped in before Initialize, which takes its handle from the activity. The service is there
    // but reports no hardware, so being initialized does not imply having a vibrator.
    activity.Call("setVibrator", engine::JavaClass::Find("fireworks.test.RecordingVibrator").CallStatic("absent"));
    AndroidVibrateManager::Initialize();
    EXPECT_TRUE(AndroidVibrateManager::IsInitialized());
    EXPECT_FALSE(AndroidVibrateManager::HasVibrator());
}

TEST_F(AndroidVibrateManagerJvmTest, NothingReachesTheVibratorBeforeInitialize) {
    EXPECT_FALSE(AndroidVibrateManager::HasVibrator());
    AndroidVibrateManager::Vibrate(25);
    AndroidVibrateManager::Cancel();
    EXPECT_EQ(VibratorCalls(), "");
}

TEST_F(AndroidVibrateManagerJvmTest, OffAndroidInitializeDoesNothing) {
    // The activity and its vibrator are still installed, so the platform alone must keep
    // Initialize from connecting.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    AndroidVibrateManager::Initialize();
    AndroidVibrateManager::Vibrate(25);
    EXPECT_FALSE(AndroidVibrateManager::IsInitialized());
    EXPECT_EQ(VibratorCalls(), "");
    EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST_F(AndroidVibrateManagerJvmTest, NoServiceLogsOneInfoLineAndVibratesNever) {
    // A missing service is an expected state: it gives an info line, not a warning or an
    // exception.
    activity.Call("setVibrator", nullptr);
    AndroidVibrateManager::Initialize();
    EXPECT_FALSE(AndroidVibrateManager::IsInitialized());
    ASSERT_EQ(engine::Log::Entries().size(), 1u);
    EXPECT_EQ(engine::Log::Entries()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(engine::Log::Entries()[0].message, "CorvelAndroidVibratorBridge: Failed to setup the CorvelAndroidVibrator.");
    // There is no vibrator left to ask; the test would fail here only if the call threw.
    AndroidVibrateManager::Vibrate(25);
}

TEST_F(AndroidVibrateManagerJvmTest, InitializingAgainReplacesTheHandle) {
    AndroidVibrateManager::Initialize();
    // This activity has a vibrator of its own, while the fixture's handle still refers to the
    // first one. The request for 30 ms must show up on the second alone.
    const auto second = Fixture().CallStatic<JavaObject>("install");
    AndroidVibrateManager::Initialize();
    AndroidVibrateManager::Vibrate(30);
    EXPECT_EQ(VibratorCalls(), "");
    EXPECT_EQ(second.Call<JavaObject>("vibrator").Call<std::string>("calls"), "vibrate(30)");
}

TEST_F(AndroidVibrateManagerJvmTest, JavaErrorsDuringInitializeReachTheCaller) {
    Fixture().CallStatic("uninstall");
    // Unlike AndroidScreenLock::Initialize, which turns Java errors into warnings, this one lets
    // them out, so its caller has to be ready for a JavaException.
    EXPECT_THROW(AndroidVibrateManager::Initialize(), engine::JavaException);
    EXPECT_FALSE(AndroidVibrateManager::IsInitialized());
}

}  // namespace
