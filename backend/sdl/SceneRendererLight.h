// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the scene renderer's files share: the faintest light worth drawing and the step from a
// light to an 8-bit channel.
#include <SDL.h>

namespace sdlbackend::scene_drawing {

// Fainter than this adds nothing visible to an 8-bit channel.
constexpr float kMinLight = 1.0f / 512.0f;

inline float Clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }
inline Uint8 Level(float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); }

}  // namespace sdlbackend::scene_drawing
