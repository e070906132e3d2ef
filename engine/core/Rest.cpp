// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Rest.h"

#include <algorithm>
#include <cmath>

#include "engine/core/WorldState.h"

namespace engine {

void Rest::KeepAwake() {
    auto& rest = CurrentState().rest;
    (rest.inFixedStep ? rest.keepAwakeFixed : rest.keepAwake) = true;
}

void Rest::WakeAt(double gameTime) {
    // Not a number would never be due; count it as due now rather than sleep through it.
    auto& rest = CurrentState().rest;
    if (std::isnan(gameTime)) {
        rest.keepAwake = true;
        return;
    }
    rest.wakeAt = std::min(rest.wakeAt, gameTime);
}

}  // namespace engine
