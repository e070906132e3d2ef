// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/WindowPlacement.h"

#include <algorithm>

namespace sdlbackend {

WindowArea PlaceWindow(const WindowArea& usable, const WindowFrame& frame, int wantedWidth, int wantedHeight) {
    const int roomWidth = std::max(1, usable.width - frame.left - frame.right);
    const int roomHeight = std::max(1, usable.height - frame.top - frame.bottom);
    int width = wantedWidth, height = wantedHeight;
    if (width <= 0 || height <= 0) {
        const bool upright = usable.height > usable.width;
        const long long shapeWidth = upright ? kDesignHeight : kDesignWidth;
        const long long shapeHeight = upright ? kDesignWidth : kDesignHeight;
        // The larger of the two that fits: as wide as the room, or as high, in whole pixels.
        width = static_cast<int>(std::min<long long>(shapeWidth, roomWidth));
        height = static_cast<int>(width * shapeHeight / shapeWidth);
        if (height > roomHeight) {
            height = roomHeight;
            width = static_cast<int>(height * shapeWidth / shapeHeight);
        }
        width = std::max(1, width);
        height = std::max(1, height);
    }
    // Centred in the room; one larger than the room starts at its top-left, so its title bar
    // stays within reach.
    const int x = usable.x + frame.left + std::max(0, (roomWidth - width) / 2);
    const int y = usable.y + frame.top + std::max(0, (roomHeight - height) / 2);
    return {x, y, width, height};
}

}  // namespace sdlbackend
