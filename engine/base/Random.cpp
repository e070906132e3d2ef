// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/base/Random.h"

#include <random>

namespace engine {
namespace {
// Supplies random integers and floats from one shared generator, seeded from the random device on
// first use. The draw counter sits beside it, and Seed resets both together.
struct RandomState {
    std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t draws = 0;
};
RandomState& State() {
    static RandomState state;
    return state;
}
// 24 random bits spread over [0, 2^24] so that both 0 and 1 are reachable exactly.
float UnitInclusive() {
    auto& state = State();
    state.draws++;
    constexpr std::uint64_t kSteps = 1u << 24;
    // The extra step lets the remainder reach 16777216 itself, which divides to exactly 1.
    const std::uint64_t value = state.generator() % (kSteps + 1);
    return static_cast<float>(static_cast<double>(value) / static_cast<double>(kSteps));
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range leaves the generator and the draw count untouched.
    if (maxExclusive <= minInclusive) return minInclusive;
    auto& state = State();
    state.draws++;
    std::uniform_int_distribution<std::int64_t> dist(minInclusive, static_cast<std::int64_t>(maxExclusive) - 1);
    return static_cast<int>(dist(state.generator));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = UnitInclusive();
    // Returned directly because the formula below can round to a value slightly off maxInclusive.
    if (t >= 1.0f) return maxInclusive;
    return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::Value() { return UnitInclusive(); }

void Random::Seed(std::uint64_t seed) {
    auto& state = State();
    state.generator.seed(seed);
    state.draws = 0;
}

std::uint64_t Random::DrawCount() { return State().draws; }

}  // namespace engine
