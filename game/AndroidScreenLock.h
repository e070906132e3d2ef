// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pins the app to the screen with Android's App Pinning through the app's screen-lock plugin
// (com.quillora.corvelandroidscreenlock.ScreenLock), reached over the engine's Java bridge.
// Every call into the plugin is guarded: a failure is logged as a warning and the app goes on
// unpinned. Without the plugin (no Java VM, no plugin class) the calls do nothing and log
// nothing, unless the backend installed a desktop lock (engine/platform/ScreenLock.h): then Lock, Unlock
// and IsLocked go to it, and HasScreenLock is true. Whether the app is pinned is the plugin's
// (or the desktop lock's) state; nothing is cached here.
// Main thread only.
#include <string_view>

#include "engine/java/JavaBridge.h"

namespace game {

class AndroidScreenLock {
public:
    static constexpr std::string_view PLUGIN_CLASS = "com.quillora.corvelandroidscreenlock.ScreenLock";

    // Connects to the plugin and hands it the host activity; logs a warning for each failure.
    static void Initialize();
    static bool IsInitialized();
    static bool HasScreenLock();
    static void Lock();
    static void Unlock();
    // False without the plugin (and no desktop lock), or when asking the plugin fails.
    static bool IsLocked();

    // Tests: back to not connected.
    static void ResetForTests();

private:
    static engine::JavaObject ScreenLockInstance;
};

}  // namespace game
