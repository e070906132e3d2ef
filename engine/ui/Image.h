// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A filled shape of the interface: its sprite stretched over its RectTransform's rectangle,
// tinted by colour × tint and faded by the alpha of the groups above it. With no sprite (or a
// sprite with no texture) it is plain colour. A shape other than the rectangle is drawn inside
// the rectangle (one with rounded corners, the ellipse touching its sides, a triangle pointing
// right, a five-pointed star, a gear wheel with a hole in its middle that shows what lies
// behind) in plain colour with smooth edges; pointers stop at the whole rectangle.
#include <optional>

#include "engine/core/Component.h"
#include "engine/base/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class ImageShape { Rectangle, RoundedRectangle, Ellipse, Triangle, Star, Gear };

class Image : public Component {
public:
    Color color = Color::white();
    std::optional<Sprite> sprite;
    // Whether pointers stop at this image (an image that does not is only drawn).
    bool raycastTarget = true;
    // Multiplied into the colour when drawn; set by the control that owns the image (a button's
    // pressed and disabled looks), so the image's own colour is kept.
    Color tint = Color::white();
    // Above 0: only a frame this many canvas units wide along the rectangle's edges is drawn
    // (a border that leaves what lies behind it to be seen).
    float frameWidth = 0;
    ImageShape shape = ImageShape::Rectangle;
    // A rounded rectangle's corner radius in canvas units (scaled with the canvas); at most
    // half the shorter side is used.
    float cornerRadius = 0;
};

}  // namespace engine
