// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One-sided clamps.

namespace toolkit {

struct MathM {
    // The greater of the two.
    static constexpr int MinimumClamped(int value, int minimum) { return value > minimum ? value : minimum; }
    static constexpr float MinimumClamped(float value, float minimum) { return value > minimum ? value : minimum; }
    // The smaller of the two.
    static constexpr int MaximumClamped(int value, int maximum) { return value < maximum ? value : maximum; }
    static constexpr float MaximumClamped(float value, float maximum) { return value < maximum ? value : maximum; }
};

}  // namespace toolkit
