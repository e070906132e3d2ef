#pragma once
// Where the screens find their panels and widgets: the scene builds them at these paths and the
// states look them up there, so both name each one through the same constant.
namespace game::ScenePaths {

inline constexpr const char* kGamePlayScene = "GamePlayScene";
inline constexpr const char* kCanvas = "Canvas";

inline constexpr const char* kMenuPanel = "Canvas/MenuPanel";
inline constexpr const char* kPlayButton = "Canvas/MenuPanel/PlayButton";
inline constexpr const char* kSettingsButton = "Canvas/MenuPanel/SettingsButton";
inline constexpr const char* kCreditsButton = "Canvas/MenuPanel/CreditsButton";
inline constexpr const char* kWhatsNewButton = "Canvas/MenuPanel/WhatsNewButton";
inline constexpr const char* kPrivacyPolicyButton = "Canvas/MenuPanel/PrivacyPolicyButton";

inline constexpr const char* kPlayPanel = "Canvas/PlayPanel";
inline constexpr const char* kDirections = "Canvas/PlayPanel/Directions";

inline constexpr const char* kSettingsPanel = "Canvas/SettingsPanel";
inline constexpr const char* kTogglePanel = "Canvas/SettingsPanel/TogglePanel";
inline constexpr const char* kVibrateToggle = "Canvas/SettingsPanel/TogglePanel/VibrateToggle";
inline constexpr const char* kSoundToggle = "Canvas/SettingsPanel/TogglePanel/SoundToggle";
inline constexpr const char* kFireworksShowGroup = "Canvas/SettingsPanel/TogglePanel/FireworksShowGroup";
inline constexpr const char* kFireworksShowToggle =
    "Canvas/SettingsPanel/TogglePanel/FireworksShowGroup/FireworksShowToggle";
inline constexpr const char* kFireworksShowInfoButton =
    "Canvas/SettingsPanel/TogglePanel/FireworksShowGroup/FireworksShowInfoButton";
inline constexpr const char* kScreenPinningGroup = "Canvas/SettingsPanel/TogglePanel/ScreenPinningGroup";
inline constexpr const char* kScreenPinningToggle =
    "Canvas/SettingsPanel/TogglePanel/ScreenPinningGroup/ScreenPinningToggle";
inline constexpr const char* kScreenPinningInfoButton =
    "Canvas/SettingsPanel/TogglePanel/ScreenPinningGroup/ScreenPinningInfoButton";
inline constexpr const char* kSettingsBackButton = "Canvas/SettingsPanel/BackButton";

inline constexpr const char* kCreditsPanel = "Canvas/CreditsPanel";
inline constexpr const char* kMerrowbellButton = "Canvas/CreditsPanel/Card/MerrowbellButton";
inline constexpr const char* kDandlewickButton = "Canvas/CreditsPanel/Card/DandlewickButton";
inline constexpr const char* kCreditsBackButton = "Canvas/CreditsPanel/BackButton";

inline constexpr const char* kSplash = "Canvas/Splash";

// The release notes the What's New dialog shows.
inline constexpr const char* kWhatsNewTextPath = "Text/WhatsNewText";

}  // namespace game::ScenePaths
