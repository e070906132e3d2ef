// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "engine/base/Math.h"

namespace toolkit::ColorExtension {

// A copy of color with its alpha replaced.
constexpr engine::Color SetA(engine::Color color, float a) {
    color.a = a;
    return color;
}

}  // namespace toolkit::ColorExtension
