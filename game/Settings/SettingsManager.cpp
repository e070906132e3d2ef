// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Settings/SettingsManager.h"

#include "engine/store/PreferenceStore.h"

namespace game {
namespace {
using engine::PreferenceStore;

// Typed access to the integers and strings of the preference store. The switches go through one
// pair of helpers, so they share a single encoding, while the version string passes straight
// through. A setter hands its value to the store, and Save is the separate step that writes
// pending changes to disk.
bool ReadSwitch(std::string_view key, bool whenAbsent) { return PreferenceStore::GetInt(key, whenAbsent ? 1 : 0) == 1; }
void WriteSwitch(std::string_view key, bool value) { PreferenceStore::SetInt(key, value ? 1 : 0); }
}  // namespace

bool SettingsManager::Vibrate() { return ReadSwitch(VIBRATE_KEY, true); }
void SettingsManager::SetVibrate(bool value) { WriteSwitch(VIBRATE_KEY, value); }

bool SettingsManager::FireworksShowMode() { return ReadSwitch(FIREWORKS_SHOW_MODE_KEY, true); }
void SettingsManager::SetFireworksShowMode(bool value) { WriteSwitch(FIREWORKS_SHOW_MODE_KEY, value); }

bool SettingsManager::ScreenPinningMode() { return ReadSwitch(SCREEN_PINNING_MODE_KEY, false); }
void SettingsManager::SetScreenPinningMode(bool value) { WriteSwitch(SCREEN_PINNING_MODE_KEY, value); }

std::string SettingsManager::LastVersionRan() { return PreferenceStore::GetString(LAST_VERSION_RAN_KEY, ""); }
void SettingsManager::SetLastVersionRan(std::string_view version) { PreferenceStore::SetString(LAST_VERSION_RAN_KEY, version); }

int SettingsManager::BedtimeMinutes() {
    const int stored = PreferenceStore::GetInt(BEDTIME_MINUTES_KEY, 0);
    // The setter stores its number unchecked, so the check is made here on reading: a stored 10 is
    // returned, while a stored 7 matches no choice and comes back as 0.
    for (int choice : kBedtimeChoices)
        if (stored == choice) return stored;
    return 0;
}
void SettingsManager::SetBedtimeMinutes(int minutes) { PreferenceStore::SetInt(BEDTIME_MINUTES_KEY, minutes); }

void SettingsManager::Save() { PreferenceStore::Save(); }

}  // namespace game
