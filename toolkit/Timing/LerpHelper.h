// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Easing curves: a progress in 0..1 in, a shaped progress out.
namespace toolkit::LerpHelper {

// Rises fast, then slowly: exactly 0 at p <= 0 and exactly 1 at p >= 1; the larger steepness,
// the sharper the early rise (2 gives 0.75 at p = 0.5). Steepness below 0.001 counts as 0.001,
// which is almost a straight line.
float CurveToOneFastSlow(float percentProgress, float steepness);
// From 1 down to 0, slowly at first, fast at the end.
float CurveToZeroSlowFast(float percentProgress, float steepness);
// 1 - p, clamped to 0..1.
float Reverse(float percentProgress);
// x*x*(3 - 2x), not clamped: outside 0..1 it runs on (1.5 gives 0, -0.5 gives 1).
float SmoothStep(float x);
float SmoothStep2(float x);

}  // namespace toolkit::LerpHelper
