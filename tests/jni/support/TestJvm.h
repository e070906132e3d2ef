// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One JVM per test process (a JVM cannot be started twice in a process), started on first use,
// and fresh JNI bridges over it. Each bridge finds classes through a class loader of its own, so
// every test starts on fresh Java statics (the plugin's singleton, the player's activity).
#include <gtest/gtest.h>

#include <memory>

#include "engine/java/JavaBridge.h"
#include "engine/jni/JniBridge.h"

namespace testing_jvm {

JavaVM* Vm();

enum class Plugin { Present, Missing };
// A bridge over the stand-ins, the test classes and (unless Missing) the screen-lock plugin.
std::shared_ptr<engine::JniBridge> NewBridge(Plugin plugin = Plugin::Present);

// Installs a fresh bridge as the current one, runs on Android, and clears the log and the
// services; undoes it all afterwards.
class JvmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Switches the current bridge to one that cannot see the plugin class.
    void UseBridgeWithoutPlugin();
    // fireworks.test.Fixture of the current bridge.
    engine::JavaClass Fixture() const;

    std::shared_ptr<engine::JniBridge> bridge;
};

}  // namespace testing_jvm
