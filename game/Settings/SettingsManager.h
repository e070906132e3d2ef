// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's persisted choices, each bound to one key of the preference store. It holds no
// state and caches nothing: every read goes to the store and every write straight into it.
// The keys are fixed, since stored preferences from earlier runs must still be found.
#include <string>
#include <string_view>

namespace game {

class SettingsManager {
public:
    SettingsManager() = delete;

    static constexpr std::string_view VIBRATE_KEY = "VIBRATE";
    static constexpr std::string_view FIREWORKS_SHOW_MODE_KEY = "FireworksShowMode";
    static constexpr std::string_view SCREEN_PINNING_MODE_KEY = "ScreenPinningMode";
    static constexpr std::string_view LAST_VERSION_RAN_KEY = "LastVersionRan";
    static constexpr std::string_view BEDTIME_MINUTES_KEY = "BedtimeMinutes";

    // Bedtime: minutes of play before the sky goes calm, 0 for off (the default). Only these are
    // offered; any other stored number reads as off.
    static constexpr int kBedtimeChoices[] = {0, 5, 10, 20};
    static int BedtimeMinutes();
    static void SetBedtimeMinutes(int minutes);

    // Each switch reads true exactly when the stored integer is 1 (any other number is false) and
    // stores 1 or 0. Absent, vibration and the show are on and screen pinning is off.
    static bool Vibrate();
    static void SetVibrate(bool value);
    static bool FireworksShowMode();
    static void SetFireworksShowMode(bool value);
    static bool ScreenPinningMode();
    static void SetScreenPinningMode(bool value);

    // The application version stored as the last one that ran; empty when none is stored.
    static std::string LastVersionRan();
    static void SetLastVersionRan(std::string_view version);

    // Writes every pending change of the preference store to disk now.
    static void Save();
};

}  // namespace game
