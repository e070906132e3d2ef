// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one shared random generator, with the three draws the game uses.
// The game never seeds it; tests may, to make a run repeatable.
#include <cstdint>

namespace engine {

class Random {
public:
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive], both ends reachable.
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1], both ends reachable.
    static float Value();

    static void Seed(std::uint64_t seed);
    // Draws made since start or the last Seed(); lets tests check that a path draws nothing.
    static std::uint64_t DrawCount();
};

}  // namespace engine
