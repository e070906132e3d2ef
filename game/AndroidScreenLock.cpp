// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/AndroidScreenLock.h"

#include <exception>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/ScreenLock.h"

namespace game {
namespace {
// Routes locking to one of two places: the Java plugin object when Initialize obtained one,
// otherwise the desktop lock if one is installed. The static handle makes that choice anew on
// every call, so Initialize has to run before the plugin can be used. Exceptions from the Java
// bridge end in this helper, which logs them, so callers see only a missing effect or false.
void Warn(std::string_view what, const std::exception& error) {
    engine::Log::Warning("AndroidScreenLock: " + std::string(what) + error.what());
}
}  // namespace

engine::JavaObject AndroidScreenLock::ScreenLockInstance;

void AndroidScreenLock::Initialize() {
    try {
        auto player = engine::JavaClass::Find(engine::JavaBridge::kPlayerClass);
        auto activity = player.GetStatic<engine::JavaObject>("currentActivity");
        auto plugin = engine::JavaClass::Find(PLUGIN_CLASS);
        // Of the handles fetched here only this one outlives the function; the two classes and the
        // activity are released once setActivity has been called.
        ScreenLockInstance = plugin.CallStatic<engine::JavaObject>("getInstance");
        ScreenLockInstance.Call("setActivity", activity);
        plugin.Release();
        activity.Release();
        player.Release();
    } catch (const std::exception& error) {
        Warn("Failed to setup the AndroidLockTask. ", error);
    }
    // Tests the handle, not the exception, so an empty instance that threw nothing is reported
    // too. A lookup that throws on the first call logs both warnings.
    if (!ScreenLockInstance) engine::Log::Warning("AndroidScreenLock: Failed to setup the bridge to the Corvel activity.");
}

bool AndroidScreenLock::IsInitialized() { return static_cast<bool>(ScreenLockInstance); }

bool AndroidScreenLock::HasScreenLock() {
    return static_cast<bool>(ScreenLockInstance) || engine::ScreenLock::Installed();
}

void AndroidScreenLock::Lock() {
    // With neither a plugin nor a desktop lock the call ends silently.
    if (!ScreenLockInstance) {
        if (engine::ScreenLock* desktop = engine::ScreenLock::Installed()) desktop->Lock();
        return;
    }
    try {
        ScreenLockInstance.Call("lock");
    } catch (const std::exception& error) {
        Warn("Lock() Failed. ", error);
    }
}

void AndroidScreenLock::Unlock() {
    if (!ScreenLockInstance) {
        if (engine::ScreenLock* desktop = engine::ScreenLock::Installed()) desktop->Unlock();
        return;
    }
    try {
        ScreenLockInstance.Call("unlock");
    } catch (const std::exception& error) {
        Warn("Unlock() Failed. ", error);
    }
}

bool AndroidScreenLock::IsLocked() {
    if (!ScreenLockInstance) {
        const engine::ScreenLock* desktop = engine::ScreenLock::Installed();
        return desktop && desktop->IsLocked();
    }
    try {
        return ScreenLockInstance.Call<bool>("isLocked");
    } catch (const std::exception& error) {
        Warn("IsLocked() Failed. ", error);
        // A failed query reads as unlocked, so false alone does not prove that the app is
        // unpinned; the warning tells the two apart.
        return false;
    }
}

void AndroidScreenLock::ResetForTests() { ScreenLockInstance.Release(); }

}  // namespace game
