#pragma once
// The toy's look in one place: colours and sizes of panels, buttons, toggles and text, in
// canvas units of the 1280 x 720 reference (the canvas scales with the screen, matching width
// and height half and half, so a phone held either way and a desktop window read the same).
// Text on a button or a panel keeps at least 4.5:1 against it.
#include "engine/Math.h"

namespace game::Look {

inline constexpr engine::Vector2 kReferenceResolution{1280, 720};
inline constexpr float kMatchWidthOrHeight = 0.5f;

// Dark glass: the sky shows through.
inline constexpr engine::Color kGlass{0.03f, 0.03f, 0.10f, 0.78f};
inline constexpr engine::Color kGlassEdge{0.75f, 0.78f, 1.0f, 0.35f};
inline constexpr engine::Color kText{1, 1, 1, 1};
inline constexpr engine::Color kSoftText{0.86f, 0.88f, 1.0f, 1};
inline constexpr engine::Color kTitle{1.0f, 0.86f, 0.45f, 1};

// The primary button is warm; the others are calmer. White bold text reads on each.
inline constexpr engine::Color kWarm{0.78f, 0.30f, 0.02f, 1};
inline constexpr engine::Color kViolet{0.42f, 0.26f, 0.78f, 1};
inline constexpr engine::Color kTeal{0.04f, 0.43f, 0.48f, 1};
inline constexpr engine::Color kSlate{0.20f, 0.24f, 0.40f, 1};
inline constexpr engine::Color kOff{0.42f, 0.43f, 0.50f, 1};
inline constexpr engine::Color kKnob{0.98f, 0.98f, 1.0f, 1};

inline constexpr int kTitleSize = 96;
inline constexpr int kHeadingSize = 64;
inline constexpr int kButtonTextSize = 48;
inline constexpr int kBigButtonTextSize = 80;
inline constexpr int kSwitchTextSize = 44;
inline constexpr int kBodySize = 40;

// A finger's target is at least 96 units (48 dp on a phone); targets keep 32 units apart.
inline constexpr float kMinTarget = 96;
inline constexpr float kGap = 32;
inline constexpr float kMargin = 24;

}  // namespace game::Look
