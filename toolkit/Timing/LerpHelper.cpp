// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Timing/LerpHelper.h"

#include <algorithm>

namespace toolkit::LerpHelper {

float CurveToOneFastSlow(float percentProgress, float steepness) {
    // In double: for a small steepness the bracket is a difference of two numbers close to 1.
    const double s = std::max(steepness, 0.001f);
    const double p = std::clamp(percentProgress, 0.0f, 1.0f);
    // The formula meets 1 at p = 1 only up to rounding; callers test "finished" by equality.
    if (p >= 1.0) return 1.0f;
    return static_cast<float>((1.0 / s + 1.0) * (1.0 - 1.0 / (s * p + 1.0)));
}

float CurveToZeroSlowFast(float percentProgress, float steepness) {
    return CurveToOneFastSlow(Reverse(percentProgress), steepness);
}

float Reverse(float percentProgress) { return std::clamp(1.0f - percentProgress, 0.0f, 1.0f); }

float SmoothStep(float x) { return x * x * (3.0f - 2.0f * x); }

float SmoothStep2(float x) { return SmoothStep(SmoothStep(x)); }

}  // namespace toolkit::LerpHelper
