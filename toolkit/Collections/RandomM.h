// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Coin tosses on the shared generator.

namespace toolkit {

struct RandomM {
    // True when the unit draw is above 0.5 (0.5 itself is false).
    static bool Bool();
    // The chance is clamped to [0, 1]; true when the unit draw is strictly below it, so 0 never
    // hits and 1 misses only on a draw of exactly 1.
    static bool Chance(float percentChanceZeroToOne);
};

}  // namespace toolkit
