// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Component setters that return a changed copy.
#include "engine/base/Math.h"

namespace toolkit::Vector3Extensions {

inline engine::Vector3 SetX(engine::Vector3 position, float x) { return {x, position.y, position.z}; }
inline engine::Vector3 SetY(engine::Vector3 position, float y) { return {position.x, y, position.z}; }
inline engine::Vector3 SetZ(engine::Vector3 position, float z) { return {position.x, position.y, z}; }

}  // namespace toolkit::Vector3Extensions
