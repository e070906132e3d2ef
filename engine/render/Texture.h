// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture: decoded pixels, RGBA, 8 bits a channel in that byte order, straight alpha, rows from
// the top. Shared and never changed once loaded (Resources::LoadSprite decodes image files from
// the assets folder). The engine has a white and a black one of one pixel: plain colours for the
// immediate-mode pass (Gui.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

struct Texture {
    std::string name;  // the resource path it was loaded from
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    // Its first pixel as a colour; white for a texture without pixels.
    Color firstPixelColor() const;

    static const std::shared_ptr<const Texture>& whiteTexture();
    static const std::shared_ptr<const Texture>& blackTexture();
};

}  // namespace engine
