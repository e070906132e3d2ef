// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which neighbouring cells of a wall piece hold walls.
#include <optional>

#include "engine/render/SpriteRenderer.h"

namespace toolkit {

struct WallDirection {
    bool Up = false;
    bool Right = false;
    bool Down = false;
    bool Left = false;

    bool operator==(const WallDirection&) const = default;
    // 17 * 23^4 + 23^3 * Up + 23^2 * Right + 23 * Down + Left, each flag counting 1 or 0.
    int GetHashCode() const { return 17 * 23 * 23 * 23 * 23 + 23 * 23 * 23 * Up + 23 * 23 * Right + 23 * Down + Left; }
};

// The sprite to show for one arrangement of neighbours.
struct WallSprite {
    std::optional<engine::Sprite> Sprite;
    toolkit::WallDirection WallDirection;
};

}  // namespace toolkit
