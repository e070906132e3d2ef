// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toy's look in one place: colours and sizes of panels, buttons, toggles and text, in
// canvas units. The screen's shorter side is 720 units (two a dp, a dp being the shorter side
// / 360 px), or the longer side 960 on a screen squarer than 4:3: every layout fits 960 x 720
// and 720 x 960 and spreads out on longer canvases. Text on a button or a panel keeps at least
// 4.5:1 against it.
#include "engine/base/Math.h"
#include "engine/ui/Canvas.h"

namespace game::Look {

inline constexpr engine::Vector2 kReferenceResolution{960, 720};
inline constexpr engine::ScreenMatchMode kScreenMatchMode = engine::ScreenMatchMode::ShorterSide;
// Sets a canvas to the toy's scale.
inline void Scale(engine::Canvas& canvas) {
    canvas.referenceResolution = kReferenceResolution;
    canvas.screenMatchMode = kScreenMatchMode;
}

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

// Two units a sp: button labels at least 44 (22 sp), body text and hints at least 36 (18 sp).
// A line of Andika takes 1.62 of its size, so a label's box is at least that tall.
inline constexpr int kTitleSize = 84;
inline constexpr int kHeadingSize = 64;
inline constexpr int kButtonTextSize = 48;
inline constexpr int kBigButtonTextSize = 80;
inline constexpr int kSwitchTextSize = 44;
inline constexpr int kBodySize = 40;
inline constexpr int kSmallBodySize = 36;
inline constexpr float kLineHeight = 1.62f;

// A finger's target is at least 108 units: 54 dp, and 48 px even where a unit is under half a
// pixel (a 320 px short side). Targets keep 32 units (16 dp) apart; 24 from the screen's edge.
inline constexpr float kMinTarget = 108;
inline constexpr float kGap = 32;
inline constexpr float kMargin = 24;

}  // namespace game::Look
