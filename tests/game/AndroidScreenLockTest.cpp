// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/AndroidScreenLock.h"

#include <gtest/gtest.h>

#include "engine/java/JavaBridge.h"
#include "engine/base/Log.h"

namespace {
using engine::Log;
using game::AndroidScreenLock;

// Without a Java VM (desktop builds) the bridge runs as on a device without the plugin; the same
// paths against a real JVM are in the JNI tests.
class AndroidScreenLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::JavaBridge::SetCurrent(nullptr);
        AndroidScreenLock::ResetForTests();
        // Cleared last, so a test counts only the entries its own calls add.
        Log::Clear();
    }
    void TearDown() override { AndroidScreenLock::ResetForTests(); }
};

TEST_F(AndroidScreenLockTest, WithoutAJavaVmInitializeGivesBothWarnings) {
    AndroidScreenLock::Initialize();
    const auto& entries = Log::Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(entries[0].message,
              "AndroidScreenLock: Failed to setup the AndroidLockTask. JavaBridge: this build has no Java VM, so the "
              "Java class \"com.quillora.engine.EnginePlayer\" cannot be reached");
    EXPECT_EQ(entries[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(entries[1].message, "AndroidScreenLock: Failed to setup the bridge to the Corvel activity.");
    EXPECT_FALSE(AndroidScreenLock::HasScreenLock());
    EXPECT_FALSE(AndroidScreenLock::IsInitialized());
}

TEST_F(AndroidScreenLockTest, WithoutThePluginTheCallsDoNothingAndLogNothing) {
    AndroidScreenLock::Initialize();
    // Drops the two warnings from Initialize, so the last check sees just what the three calls
    // below log.
    Log::Clear();
    AndroidScreenLock::Lock();
    AndroidScreenLock::Unlock();
    EXPECT_FALSE(AndroidScreenLock::IsLocked());
    EXPECT_TRUE(Log::Entries().empty());
}

}  // namespace
