// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web pages the menu and the credits open in the browser. Only the paths' forms are fixed
// (the privacy page's path, "/channel/" and an identifier); the hosts and identifiers are ours
// and live here alone.
namespace game::WebAddresses {

inline constexpr const char* kPrivacyPolicy =
    "https://www.lanternfield-games.example/p/privacy-policy-for-childrens-games.html";
inline constexpr const char* kMerrowbellChannel = "https://video.lanternfield-games.example/channel/UCmerrowbell0skylark7";
inline constexpr const char* kDandlewickChannel = "https://video.lanternfield-games.example/channel/UCdandlewick0emberfox3";

}  // namespace game::WebAddresses
