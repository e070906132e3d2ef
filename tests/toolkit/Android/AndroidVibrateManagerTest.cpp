// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Android/AndroidVibrateManager.h"

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/java/JavaBridge.h"
#include "engine/base/Log.h"

namespace {
using engine::Application;
using engine::RuntimePlatform;
using toolkit::AndroidVibrateManager;

// Without a Java VM (desktop builds); the same service against a real JVM is in the JNI tests.
class AndroidVibrateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bridge, the vibration service and the log are reached through static calls, so what
        // one test leaves in them would carry over into the next.
        engine::JavaBridge::SetCurrent(nullptr);
        AndroidVibrateManager::ResetForTests();
        // Cleared last, so that the log check in a test sees only what the test itself caused, not
        // messages from the two resets.
        engine::Log::Clear();
    }
    void TearDown() override {
        // Each test picks its own platform; putting Headless back keeps that choice from leaking
        // into later tests.
        Application::SetPlatform(RuntimePlatform::Headless);
        AndroidVibrateManager::ResetForTests();
    }
};

TEST_F(AndroidVibrateManagerTest, OnADesktopEverythingIsAQuietNoOp) {
    Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    // Called both before and after Initialize, as neither order may log or throw on a desktop.
    AndroidVibrateManager::Vibrate(25);
    AndroidVibrateManager::Initialize();
    AndroidVibrateManager::Vibrate(25);
    AndroidVibrateManager::Vibrate({0, 50}, -1);
    AndroidVibrateManager::Cancel();
    EXPECT_FALSE(AndroidVibrateManager::IsInitialized());
    EXPECT_FALSE(AndroidVibrateManager::HasVibrator());
    EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST_F(AndroidVibrateManagerTest, OnAndroidWithoutAJavaVmInitializeThrowsToItsCaller) {
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_THROW(AndroidVibrateManager::Initialize(), engine::JavaException);
    EXPECT_FALSE(AndroidVibrateManager::IsInitialized());
    EXPECT_FALSE(AndroidVibrateManager::HasVibrator());
    // Has no expectation of its own: an exception escaping from this call would fail the test.
    AndroidVibrateManager::Vibrate(25);
}

}  // namespace
