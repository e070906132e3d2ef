// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kinds of platform a build can be made for.
#include <cstdint>

namespace toolkit {

enum class PlatformType : std::int32_t { NOTSET = 0, Standalone = 1, WebGL = 2, WebPlayer = 3, Android = 4, iOS = 5 };

}  // namespace toolkit
