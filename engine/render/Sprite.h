// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sprite: a region of a texture, drawn stretched over a rectangle and tinted by a colour (an
// interface Image, a SpriteRenderer in the world). A sprite with no texture draws as plain
// white, so tinted it is a rectangle of its colour.
//
// Textures are image files under the assets folder, loaded once per path by
// Resources::LoadSprite and decoded by the decoder the backend registers (SDL_image); the engine
// keeps the decoded pixels, so every backend and every screenshot draws the same picture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    float width = 0;   // pixels of the region
    float height = 0;  // pixels of the region
    float pixelsPerUnit = 100;
    // The image; none draws plain white.
    std::shared_ptr<const Texture> texture;
    // The region's top-left corner in the texture, in pixels from the texture's top-left.
    float x = 0, y = 0;

    // Width and height in world units at scale 1 (zero with no pixels per unit).
    Vector2 worldSize() const;
};

}  // namespace engine
