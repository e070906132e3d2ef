// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Extensions/Vector2Extensions.h"

#include "engine/base/Random.h"

namespace toolkit::Vector2Extensions {

// Passes x as the lower bound and y as the upper one.
float RandomRange(engine::Vector2 range) { return engine::Random::Range(range.x, range.y); }

}  // namespace toolkit::Vector2Extensions
