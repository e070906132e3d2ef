// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Android/AndroidVibrateManager.h"

#include "engine/platform/Application.h"
#include "engine/base/Log.h"

namespace toolkit {

// Reaches the Android vibrator through one shared Java handle, which is the only state here.
// Initialize fills it by going from the player class to the activity and on to the service; after
// that each request tests the handle and makes a single Java call by method name.
engine::JavaObject AndroidVibrateManager::VibratorInstance;

void AndroidVibrateManager::Initialize() {
    if (engine::Application::platform() != engine::RuntimePlatform::Android) return;
    auto player = engine::JavaClass::Find(engine::JavaBridge::kPlayerClass);
    const auto activity = player.GetStatic<engine::JavaObject>("currentActivity");
    // The service's name is read from the activity's inherited constant, so it is not spelled out
    // here.
    const auto serviceName = activity.GetStatic<std::string>("VIBRATOR_SERVICE");
    VibratorInstance = activity.Call<engine::JavaObject>("getSystemService", serviceName);
    player.Release();
    if (!VibratorInstance) engine::Log::Info("CorvelAndroidVibratorBridge: Failed to setup the CorvelAndroidVibrator.");
}

bool AndroidVibrateManager::IsInitialized() { return static_cast<bool>(VibratorInstance); }

bool AndroidVibrateManager::HasVibrator() {
    // The handle is tested first, so an empty one gives false without a Java call.
    return VibratorInstance && VibratorInstance.Call<bool>("hasVibrator");
}

// The duration is 64 bits wide to match the long that Android's vibrate method takes.
void AndroidVibrateManager::Vibrate(std::int64_t durationMilliseconds) {
    if (VibratorInstance) VibratorInstance.Call("vibrate", durationMilliseconds);
}

void AndroidVibrateManager::Vibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat) {
    if (VibratorInstance) VibratorInstance.Call("vibrate", pattern, repeat);
}

void AndroidVibrateManager::Cancel() {
    if (VibratorInstance) VibratorInstance.Call("cancel");
}

void AndroidVibrateManager::ResetForTests() { VibratorInstance.Release(); }

}  // namespace toolkit
