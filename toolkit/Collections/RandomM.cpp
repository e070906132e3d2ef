// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Collections/RandomM.h"

#include <algorithm>

#include "engine/base/Random.h"

namespace toolkit {

// Each method compares one fresh unit draw with a threshold: Chance(0.25) hits on 0.2 but not on
// 0.25.
bool RandomM::Bool() { return engine::Random::Value() > 0.5f; }

bool RandomM::Chance(float percentChanceZeroToOne) {
    const float chance = std::clamp(percentChanceZeroToOne, 0.0f, 1.0f);
    return engine::Random::Value() < chance;
}

}  // namespace toolkit
