// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the screens find their panels and widgets: the scene builds them at these paths and the
// states look them up there, so both name each one through the same constant.
namespace game::ScenePaths {

// A root object outside the canvas: it carries GameStateManager and the state machine, and
// StateButtonController looks the machine up here.
inline constexpr const char* kGamePlayScene = "GamePlayScene";
inline constexpr const char* kCanvas = "Canvas";

inline constexpr const char* kMenuPanel = "Canvas/MenuPanel";
// MenuState looks up neither this button nor the next two; it subscribes only to What's New and
// the privacy policy.
inline constexpr const char* kPlayButton = "Canvas/MenuPanel/PlayButton";
inline constexpr const char* kSettingsButton = "Canvas/MenuPanel/SettingsButton";
inline constexpr const char* kCreditsButton = "Canvas/MenuPanel/CreditsButton";
inline constexpr const char* kWhatsNewButton = "Canvas/MenuPanel/WhatsNewButton";
inline constexpr const char* kPrivacyPolicyButton = "Canvas/MenuPanel/PrivacyPolicyButton";

// PlayState looks this path up twice, for the CanvasGroup and for the FireworksShowController, so
// both components belong on this one object.
inline constexpr const char* kPlayPanel = "Canvas/PlayPanel";
inline constexpr const char* kDirections = "Canvas/PlayPanel/Directions";

inline constexpr const char* kSettingsPanel = "Canvas/SettingsPanel";
// The settings card scrolls its rows where they do not fit (a wide screen's 720 units of height).
inline constexpr const char* kTogglePanel = "Canvas/SettingsPanel/TogglePanel";
inline constexpr const char* kSettingsRows = "Canvas/SettingsPanel/TogglePanel/Rows";
inline constexpr const char* kSettingsScrollbar = "Canvas/SettingsPanel/TogglePanel/Scrollbar";
inline constexpr const char* kVibrateToggle = "Canvas/SettingsPanel/TogglePanel/Rows/VibrateToggle";
inline constexpr const char* kSoundToggle = "Canvas/SettingsPanel/TogglePanel/Rows/SoundToggle";
inline constexpr const char* kVolumeGroup = "Canvas/SettingsPanel/TogglePanel/Rows/VolumeGroup";
inline constexpr const char* kVolumeSlider = "Canvas/SettingsPanel/TogglePanel/Rows/VolumeGroup/VolumeSlider";
inline constexpr const char* kFireworksShowGroup = "Canvas/SettingsPanel/TogglePanel/Rows/FireworksShowGroup";
inline constexpr const char* kFireworksShowToggle =
    "Canvas/SettingsPanel/TogglePanel/Rows/FireworksShowGroup/FireworksShowToggle";
inline constexpr const char* kFireworksShowInfoButton =
    "Canvas/SettingsPanel/TogglePanel/Rows/FireworksShowGroup/FireworksShowInfoButton";
inline constexpr const char* kScreenPinningGroup = "Canvas/SettingsPanel/TogglePanel/Rows/ScreenPinningGroup";
inline constexpr const char* kScreenPinningToggle =
    "Canvas/SettingsPanel/TogglePanel/Rows/ScreenPinningGroup/ScreenPinningToggle";
inline constexpr const char* kScreenPinningInfoButton =
    "Canvas/SettingsPanel/TogglePanel/Rows/ScreenPinningGroup/ScreenPinningInfoButton";
inline constexpr const char* kBedtimeGroup = "Canvas/SettingsPanel/TogglePanel/Rows/BedtimeGroup";
inline constexpr const char* kBedtimeInfoButton = "Canvas/SettingsPanel/TogglePanel/Rows/BedtimeGroup/BedtimeInfoButton";
// The bedtime choices, in the order of SettingsManager::kBedtimeChoices: off, then minutes.
inline constexpr const char* kBedtimeChoices[] = {
    "Canvas/SettingsPanel/TogglePanel/Rows/BedtimeGroup/BedtimeOff",
    "Canvas/SettingsPanel/TogglePanel/Rows/BedtimeGroup/Bedtime5",
    "Canvas/SettingsPanel/TogglePanel/Rows/BedtimeGroup/Bedtime10",
    "Canvas/SettingsPanel/TogglePanel/Rows/BedtimeGroup/Bedtime20",
};
inline constexpr const char* kSettingsBackButton = "Canvas/SettingsPanel/BackButton";

inline constexpr const char* kCreditsPanel = "Canvas/CreditsPanel";
inline constexpr const char* kMerrowbellButton = "Canvas/CreditsPanel/Card/MerrowbellButton";
inline constexpr const char* kDandlewickButton = "Canvas/CreditsPanel/Card/DandlewickButton";
inline constexpr const char* kCreditsBackButton = "Canvas/CreditsPanel/BackButton";

inline constexpr const char* kSplash = "Canvas/Splash";

// The release notes the What's New dialog shows.
inline constexpr const char* kWhatsNewTextPath = "Text/WhatsNewText";

}  // namespace game::ScenePaths
