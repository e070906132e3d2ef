// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Component setters that return a changed copy, and a random pick within a range.
#include "engine/base/Math.h"

namespace toolkit::Vector2Extensions {

inline engine::Vector2 SetX(engine::Vector2 position, float x) { return {x, position.y}; }
inline engine::Vector2 SetY(engine::Vector2 position, float y) { return {position.x, y}; }
// A float in [range.x, range.y], both ends included.
float RandomRange(engine::Vector2 range);

}  // namespace toolkit::Vector2Extensions
