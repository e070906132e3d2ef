// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sprite drawn in the world: a rectangle centred on the object's position, as large as the
// sprite's pixels at its pixels per unit times the object's world scale, its texture region
// stretched over it and tinted by colour (alpha blended over what the camera sees before it); a
// sprite with no texture fills the rectangle with the colour. With no sprite nothing is drawn.
#include <optional>

#include "engine/core/Component.h"
#include "engine/base/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    Color color = Color::white();
    std::optional<Sprite> sprite;

    // The sprite's world size times the transform's world scale in x and y; z 0. Zero with no sprite.
    Vector3 WorldSize() const;
};

}  // namespace engine
